#!/usr/bin/python3
"""Checks of the asset set against the manifest and against the game's code.

usage: check_assets.py built  --assets DIR     every manifest name built and readable
       check_assets.py code   --source DIR     every asset name in the code is in the manifest
       check_assets.py sounds --assets DIR     even levels, loops without a click at the seam
Each prints its problems one a line and exits 1 if there are any.
"""
import argparse
import base64
import gzip
import math
import pathlib
import plistlib
import re
import struct
import subprocess
import sys

sys.dont_write_bytecode = True
ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "assets"))
sys.path.insert(0, str(ROOT / "assets" / "sounds"))
from build import read_manifest  # noqa: E402

ASSET_SUFFIXES = (".png", ".ogg", ".plist")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Keys of a particle system and the type the engine reads for each.
REAL_KEYS = {
    "duration", "rate", "life", "lifeVar", "angle", "angleVar", "speed", "speedVar",
    "gravityX", "gravityY", "radialAccel", "radialAccelVar", "tangentAccel", "tangentAccelVar",
    "spreadX", "spreadY", "sizeStart", "sizeStartVar", "sizeEnd", "sizeEndVar",
    "spinStart", "spinStartVar", "spinEnd", "spinEndVar", "radiusStart", "radiusStartVar",
    "radiusEnd", "radiusEndVar", "turnRate", "turnRateVar",
}
COLOUR_KEYS = {"colorStart", "colorStartVar", "colorEnd", "colorEndVar"}
OTHER_KEYS = {"capacity", "mode", "additive", "texture", "textureData"}


# ---------------------------------------------------------------------------------------------
# Built files
# ---------------------------------------------------------------------------------------------

SCENERY_WIDTH = 1024     # full-width scenery (backgrounds, the sky) may be opaque


def png_problem(data):
    """None for a PNG with an alpha channel, else what is wrong with it. cairo writes an opaque
    picture without alpha, which is right only for scenery that spans the screen: a sprite
    without transparency shows as a rectangle."""
    if not data.startswith(PNG_SIGNATURE) or data[12:16] != b"IHDR":
        return "is not a PNG"
    width, height, depth, colour_type = struct.unpack(">IIBB", data[16:26])
    if width == 0 or height == 0:
        return "is empty"
    if colour_type not in (4, 6) and b"tRNS" not in data and width < SCENERY_WIDTH:
        return "has no alpha channel (a sprite must be transparent around its shape)"
    return None


def ogg_problem(data):
    # The first page of an Ogg Vorbis stream carries the identification header.
    if not data.startswith(b"OggS"):
        return "is not an Ogg file"
    if b"\x01vorbis" not in data[:200]:
        return "is Ogg but not Vorbis"
    return None


def plist_problems(data, assets):
    try:
        keys = plistlib.loads(data)
    except Exception as error:                          # any parse failure is the finding
        return [f"does not parse ({error})"]
    if not isinstance(keys, dict):
        return ["is not a dictionary"]
    problems = []
    for key, value in keys.items():
        if key in REAL_KEYS:
            ok = isinstance(value, (int, float)) and not isinstance(value, bool)
        elif key in COLOUR_KEYS:
            parts = value.split() if isinstance(value, str) else []
            ok = len(parts) == 4 and all(re.fullmatch(r"[0-9.]+", p) and 0 <= float(p) <= 1
                                         for p in parts)
        elif key == "capacity":
            ok = isinstance(value, int) and not isinstance(value, bool) and value > 0
        elif key == "mode":
            ok = value in ("gravity", "radial")
        elif key == "additive":
            ok = isinstance(value, bool)
        elif key in ("texture", "textureData"):
            ok = isinstance(value, str)
        else:
            problems.append(f"has unknown key {key!r}")
            continue
        if not ok:
            problems.append(f"has a bad value for {key!r}: {value!r}")
    if "textureData" in keys:
        try:
            png = gzip.decompress(base64.b64decode(keys["textureData"], validate=True))
        except Exception:
            problems.append("has textureData that is not base64 of gzip")
        else:
            if png_problem(png):
                problems.append(f"has textureData that {png_problem(png)}")
    elif "texture" in keys:
        texture = pathlib.Path(assets) / str(keys["texture"])
        if not texture.is_file():
            problems.append(f"names texture {keys['texture']!r}, which was not built")
        elif png_problem(texture.read_bytes()):
            problems.append(f"names texture {keys['texture']!r}, which {png_problem(texture.read_bytes())}")
    else:
        problems.append("has neither texture nor textureData")
    return problems


def check_built(assets, entries):
    assets = pathlib.Path(assets)
    problems = []
    for name, _ in entries:
        path = assets / name
        if not path.is_file():
            problems.append(f"{name}: not built")
            continue
        data = path.read_bytes()
        if name.endswith(".png"):
            found = [png_problem(data)]
        elif name.endswith(".ogg"):
            found = [ogg_problem(data)]
        elif name.endswith(".plist"):
            found = plist_problems(data, assets)
        else:
            found = ["has a suffix the game does not load"]
        problems += [f"{name}: {p}" for p in found if p]
    return problems


# ---------------------------------------------------------------------------------------------
# Names in the code
# ---------------------------------------------------------------------------------------------

def string_literals(text):
    """(line, text) of every string literal outside comments, escapes resolved."""
    literals, i, line, n = [], 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
            continue
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        elif c == "'":                                  # a character literal, e.g. '"'
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        elif c == '"':
            j, value = i + 1, []
            while j < n and text[j] != '"' and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n:
                    value.append({"n": "\n", "t": "\t"}.get(text[j + 1], text[j + 1]))
                    j += 2
                else:
                    value.append(text[j])
                    j += 1
            literals.append((line, "".join(value)))
            i = j + 1
            continue
        i += 1
    return literals


FORMAT = re.compile(r"%0?\d*d")


def scan_code(source, names):
    """Problems for asset names in Classes/**/*.cpp and *.h that the manifest lacks. A name with
    a %d format must match at least one manifest name."""
    source = pathlib.Path(source)
    if not source.is_dir():
        return []
    names = set(names)
    problems = []
    files = sorted(p for p in source.rglob("*") if p.suffix in (".cpp", ".h") and p.is_file())
    for path in files:
        for line, literal in string_literals(path.read_text(encoding="utf-8", errors="replace")):
            if not literal.endswith(ASSET_SUFFIXES):
                continue
            where = f"{path.relative_to(source)}:{line}"
            if FORMAT.search(literal):
                pattern = re.compile("".join(
                    r"\d+" if FORMAT.fullmatch(part) else re.escape(part.replace("%%", "%"))
                    for part in re.split(r"(%0?\d*d)", literal)))
                if not any(pattern.fullmatch(n) for n in names):
                    problems.append(f"{where}: no manifest name fits the format {literal!r}")
            elif literal not in names:
                problems.append(f"{where}: {literal!r} is not in the manifest")
    return problems


# ---------------------------------------------------------------------------------------------
# Sounds: levels and seams
# ---------------------------------------------------------------------------------------------

LEVEL_BELOW_DB = 6.0     # a peak-limited click may fall this far short of the target
LEVEL_ABOVE_DB = 1.5


def decode(path):
    import soundgen
    rate = subprocess.run(["soxi", "-r", str(path)], capture_output=True, text=True).stdout.strip()
    channels = subprocess.run(["soxi", "-c", str(path)], capture_output=True, text=True).stdout.strip()
    raw = subprocess.run(["sox", str(path), *soundgen.RAW, "-"], capture_output=True).stdout
    return rate, channels, soundgen.to_floats(raw)


def seam_ratio(samples):
    """The step from the last sample to the first, against the 99th percentile of the steps
    inside the sound: a loop cut mid-note steps many times further than the music ever does."""
    steps = sorted(abs(b - a) for a, b in zip(samples, samples[1:]))
    typical = steps[int(len(steps) * 0.99)] if steps else 0.0
    return abs(samples[0] - samples[-1]) / max(typical, 1e-4)


def check_sounds(assets, entries):
    import soundgen
    blocks = soundgen.load()
    problems = []
    for name, _ in entries:
        if not name.endswith(".ogg"):
            continue
        path = pathlib.Path(assets) / name
        if not path.is_file():
            problems.append(f"{name}: not built")
            continue
        rate, channels, samples = decode(path)
        if rate not in ("22050", "44100") or channels != "1":
            problems.append(f"{name}: {rate} Hz, {channels} channels (want mono, 22050 or 44100 Hz)")
        if not samples:
            problems.append(f"{name}: no samples")
            continue
        level = soundgen.gated_loudness_db(samples)
        if not (soundgen.TARGET_DB - LEVEL_BELOW_DB <= level <= soundgen.TARGET_DB + LEVEL_ABOVE_DB):
            problems.append(f"{name}: level {level:.1f} dB, the others are at {soundgen.TARGET_DB:.0f} dB")
        if name in blocks and blocks[name].get("loop") and seam_ratio(samples) > 3.0:
            problems.append(f"{name}: loops with a click (seam step {seam_ratio(samples):.1f} times the usual)")
    return problems


# ---------------------------------------------------------------------------------------------

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("what", choices=["built", "code", "sounds"])
    ap.add_argument("--assets", help="the built asset folder")
    ap.add_argument("--source", help="the game's code folder (Classes)")
    ap.add_argument("--manifest", default=str(ROOT / "assets" / "manifest.txt"))
    args = ap.parse_args(argv)
    entries = read_manifest(args.manifest)
    if args.what == "code":
        if not args.source:
            ap.error("code needs --source")
        problems = scan_code(args.source, [n for n, _ in entries])
    else:
        if not args.assets:
            ap.error(f"{args.what} needs --assets")
        problems = (check_built if args.what == "built" else check_sounds)(args.assets, entries)
    for p in problems:
        print(p)
    print(f"{args.what}: {len(problems)} problem(s) in {len(entries)} manifest names")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
