#!/usr/bin/python3
"""Draw one contact sheet per screen: every picture the screen uses, on a checkerboard so that
transparency shows, labelled with its name and pixel size. Missing or unreadable pictures get a
red cell, so a sheet also shows what is still to be drawn.

usage: contact_sheet.py --assets DIR --out DIR2 [SCREEN ...]
Writes DIR2/<screen>.png for each screen named in the manifest (or only the given ones).
"""
import argparse
import math
import pathlib
import re
import sys

import cairo

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from build import read_manifest  # noqa: E402

COLUMNS = 8
CELL_W, CELL_H = 200, 210          # one picture with its label
THUMB_W, THUMB_H = 184, 150        # the picture area; pictures shrink to fit, never grow
HEADER = 56
MARGIN = 16
FONT = "Sans"


SCREEN_ORDER = ["app", "title", "select", "bath", "bed", "care", "dressup", "food", "treatment"]


def files_by_screen(entries, suffix=".png"):
    """{screen: its file names with the suffix, in natural order}, screens in game order."""
    screens = {}
    for name, users in entries:
        if name.lower().endswith(suffix):
            for screen in users:
                screens.setdefault(screen, []).append(name)
    order = sorted(screens, key=lambda s: (SCREEN_ORDER.index(s) if s in SCREEN_ORDER else 99, s))
    return {s: sorted(screens[s], key=natural) for s in order}


def natural(name):
    """cap2 before cap10."""
    return [int(part) if part.isdigit() else part.lower() for part in re.split(r"(\d+)", name)]


def checkerboard(cr, x, y, w, h, square=8):
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    for row in range(math.ceil(h / square)):
        for col in range(math.ceil(w / square)):
            shade = 0.93 if (row + col) % 2 == 0 else 0.78
            cr.set_source_rgb(shade, shade, shade)
            cr.rectangle(x + col * square, y + row * square, square, square)
            cr.fill()
    cr.restore()


def wrap(cr, text, width):
    """Break a name into lines that fit the cell, at spaces and underscores where possible."""
    lines, line = [], ""
    for ch in text:
        if cr.text_extents(line + ch).x_advance > width and line:
            cut = max(line.rfind(" "), line.rfind("_"))
            if cut > 0:
                lines.append(line[:cut + 1])
                line = line[cut + 1:]
            else:
                lines.append(line)
                line = ""
        line += ch
    return lines + [line]


def draw_cell(cr, x, y, path):
    label_y = y + THUMB_H + 16
    try:
        image = cairo.ImageSurface.create_from_png(str(path))
        size = f"{image.get_width()} x {image.get_height()}"
    except (cairo.Error, OSError, MemoryError) as error:
        image = None
        size = "missing" if not path.exists() else f"unreadable ({error})"
    if image is not None:
        checkerboard(cr, x, y, THUMB_W, THUMB_H)
        w, h = image.get_width(), image.get_height()
        scale = min(1.0, THUMB_W / max(1, w), THUMB_H / max(1, h))
        cr.save()
        cr.translate(x + (THUMB_W - w * scale) / 2, y + (THUMB_H - h * scale) / 2)
        cr.scale(scale, scale)
        cr.set_source_surface(image, 0, 0)
        cr.get_source().set_filter(cairo.FILTER_GOOD)
        cr.paint()
        cr.restore()
        cr.set_source_rgb(0.55, 0.55, 0.6)
    else:
        cr.set_source_rgb(1.0, 0.88, 0.88)
        cr.rectangle(x, y, THUMB_W, THUMB_H)
        cr.fill()
        cr.set_source_rgb(0.85, 0.2, 0.2)
        cr.set_line_width(3)
        cr.move_to(x + 10, y + 10)
        cr.line_to(x + THUMB_W - 10, y + THUMB_H - 10)
        cr.move_to(x + THUMB_W - 10, y + 10)
        cr.line_to(x + 10, y + THUMB_H - 10)
        cr.stroke()
    cr.set_line_width(1)
    cr.rectangle(x + 0.5, y + 0.5, THUMB_W - 1, THUMB_H - 1)
    cr.stroke()
    cr.set_font_size(11)
    cr.set_source_rgb(0.15, 0.12, 0.2)
    lines = wrap(cr, path.name, THUMB_W)[:3]
    for i, line in enumerate(lines):
        cr.move_to(x, label_y + 13 * i)
        cr.show_text(line)
    cr.set_source_rgb(0.8, 0.15, 0.15) if image is None else cr.set_source_rgb(0.35, 0.35, 0.45)
    cr.move_to(x, label_y + 13 * len(lines))
    cr.show_text(size[:40])
    return image is not None


def draw_sheet(screen, names, assets, out_path):
    rows = max(1, math.ceil(len(names) / COLUMNS))
    width = MARGIN * 2 + COLUMNS * CELL_W
    height = HEADER + MARGIN + rows * CELL_H
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    cr = cairo.Context(surface)
    cr.set_source_rgb(1, 1, 1)
    cr.paint()
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    present = 0
    for i, name in enumerate(names):
        x = MARGIN + (i % COLUMNS) * CELL_W
        y = HEADER + (i // COLUMNS) * CELL_H
        present += draw_cell(cr, x, y, assets / name)
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(24)
    cr.set_source_rgb(0.15, 0.12, 0.2)
    cr.move_to(MARGIN, 36)
    missing = len(names) - present
    cr.show_text(f"{screen}: {len(names)} pictures" + (f", {missing} missing" if missing else ""))
    surface.write_to_png(str(out_path))
    return missing


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", required=True, help="the built asset folder")
    ap.add_argument("--out", required=True, help="where the sheets go")
    ap.add_argument("--manifest", default=None)
    ap.add_argument("screens", nargs="*")
    args = ap.parse_args(argv)
    entries = read_manifest(args.manifest) if args.manifest else read_manifest()
    sheets = files_by_screen(entries)
    unknown = sorted(set(args.screens) - set(sheets))
    if unknown:
        ap.error(f"no pictures for screen(s) {', '.join(unknown)}; screens: {', '.join(sheets)}")
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for screen in args.screens or sheets:
        missing = draw_sheet(screen, sheets[screen], pathlib.Path(args.assets), out / f"{screen}.png")
        print(f"{out / (screen + '.png')}: {len(sheets[screen])} pictures, {missing} missing")
    return 0


if __name__ == "__main__":
    sys.exit(main())
