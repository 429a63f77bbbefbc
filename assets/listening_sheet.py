#!/usr/bin/python3
"""Draw one listening sheet per screen: every sound the screen uses, one a row, with its
kind, duration, loudness and true peak, what a small speaker loses of it and (a voice line)
its pitch, beside a small spectrogram, so a reviewer sees at a glance what each sound is.
Missing sounds get a red row.

usage: listening_sheet.py --assets DIR --out DIR2 [SCREEN ...]
Writes DIR2/<screen>.png for each screen named in the manifest (or only the given ones).
"""
import argparse
import pathlib
import subprocess
import sys
import tempfile

import cairo

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE / "sounds"))
from build import read_manifest  # noqa: E402
from contact_sheet import FONT, files_by_screen  # noqa: E402
import analysis  # noqa: E402
import soundgen  # noqa: E402

ROW_H = 84
TEXT_W = 380
SPEC_W, SPEC_H = 600, 64
MARGIN, HEADER = 16, 56


def describe(path, blocks):
    """(lines of text, spectrogram surface or None) for one sound."""
    if not path.is_file():
        return [path.name, "missing"], None
    (lufs, peak), seconds = soundgen.measure_file(path)
    r = blocks.get(path.name)
    kind = r.get("kind") if r else "no recipe"
    level = f"{lufs:.1f} LUFS" if lufs is not None else "silent"
    rate = int(subprocess.run(["soxi", "-r", str(path)], capture_output=True, text=True).stdout)
    samples = soundgen.decode(path, rate)
    heard = f"small speaker -{analysis.small_speaker_loss(samples, rate):.1f} LU"
    if r and r.get("kind") == "voice":
        track = analysis.f0_track(samples, rate)
        voiced = track[track > 0]
        if len(voiced):
            heard += (f", F0 {float(analysis.np.median(voiced)):.0f} Hz, "
                      f"melody {analysis.intonation_span(track):.1f} half tones")
    extra = ""
    if r and r.get("level"):
        extra = f", levelled as an {r.get('level')}"
    if r and r.get("loop"):
        extra += ", loops"
    if r and r.get("say"):
        extra = f', says "{r.get("say")}"'
    with tempfile.TemporaryDirectory(prefix="lh-sheet-") as tmp:
        png = pathlib.Path(tmp) / "spectrogram.png"
        subprocess.run(["sox", str(path), "-n", "remix", "1", "spectrogram", "-r", "-x", str(SPEC_W),
                        "-y", str(SPEC_H), "-z", "90", "-o", str(png)], capture_output=True)
        try:
            image = cairo.ImageSurface.create_from_png(str(png))
        except (cairo.Error, OSError):
            image = None
    return [path.name, f"{kind}{extra}", f"{seconds:.2f} s, {level}, peak {peak:.1f} dBTP",
            heard], image


def draw_sheet(screen, names, assets, out_path, blocks):
    width = MARGIN * 2 + TEXT_W + SPEC_W
    height = HEADER + MARGIN + len(names) * ROW_H
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    cr = cairo.Context(surface)
    cr.set_source_rgb(1, 1, 1)
    cr.paint()
    missing = 0
    for i, name in enumerate(names):
        y = HEADER + i * ROW_H
        lines, image = describe(assets / name, blocks)
        if image is None:
            missing += not (assets / name).is_file()
            cr.set_source_rgb(1.0, 0.88, 0.88)
            cr.rectangle(MARGIN + TEXT_W, y, SPEC_W, SPEC_H)
            cr.fill()
        else:
            cr.set_source_surface(image, MARGIN + TEXT_W, y)
            cr.paint()
        cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        cr.set_font_size(13)
        cr.set_source_rgb(0.15, 0.12, 0.2)
        for j, line in enumerate(lines):
            if j == 1:
                cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
                cr.set_font_size(11)
                cr.set_source_rgb(0.35, 0.35, 0.45)
            cr.move_to(MARGIN, y + 16 + 16 * j)
            cr.show_text(line[:62])
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(24)
    cr.set_source_rgb(0.15, 0.12, 0.2)
    cr.move_to(MARGIN, 36)
    cr.show_text(f"{screen}: {len(names)} sounds" + (f", {missing} missing" if missing else ""))
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(11)
    cr.set_source_rgb(0.35, 0.35, 0.45)
    cr.move_to(MARGIN + TEXT_W, 36)
    cr.show_text("spectrograms from 0 Hz up to half the sample rate, each sound over the full width")
    surface.write_to_png(str(out_path))
    return missing


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", required=True, help="the built asset folder")
    ap.add_argument("--out", required=True, help="where the sheets go")
    ap.add_argument("screens", nargs="*")
    args = ap.parse_args(argv)
    sheets = files_by_screen(read_manifest(), ".ogg")
    unknown = sorted(set(args.screens) - set(sheets))
    if unknown:
        ap.error(f"no sounds for screen(s) {', '.join(unknown)}; screens: {', '.join(sheets)}")
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    blocks = soundgen.load()
    for screen in args.screens or sheets:
        missing = draw_sheet(screen, sheets[screen], pathlib.Path(args.assets),
                             out / f"{screen}.png", blocks)
        print(f"{out / (screen + '.png')}: {len(sheets[screen])} sounds, {missing} missing")
    return 0


if __name__ == "__main__":
    sys.exit(main())
