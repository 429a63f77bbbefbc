#!/usr/bin/python3
"""Write the application's icon for the desktop's hicolor theme.

usage: icons.py --out DIR --name ID
       icons.py --web DIR
DIR/hicolor/NxN/apps/ID.png for every size in SIZES and DIR/hicolor/scalable/apps/ID.svg,
or with --web the web app manifest's icons (WEB: plain and maskable), all from the drawing in
pictures/icon.py, the same bytes for the same sources.
"""
import argparse
import pathlib
import sys

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE / "pictures"))

import cairo       # noqa: E402
import icon        # noqa: E402
import picture     # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
# file name, size, maskable: what the web app manifest lists
WEB = (("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True))


def write_web(folder):
    folder.mkdir(parents=True, exist_ok=True)
    for name, size, maskable in WEB:
        picture.render(size, size, lambda cr, n=size, m=maskable: icon.draw(cr, n, m)).write_to_png(
            str(folder / name))
    print(f"icons: {len(WEB)} web icons in {folder}")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out")
    ap.add_argument("--name")
    ap.add_argument("--web", help="write the web app manifest's icons into this folder instead")
    args = ap.parse_args(argv)
    if args.web:
        write_web(pathlib.Path(args.web))
        return 0
    if not args.out or not args.name:
        ap.error("--out and --name are needed (or --web)")
    theme = pathlib.Path(args.out) / "hicolor"
    for size in SIZES:
        folder = theme / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        picture.render(size, size, lambda cr, n=size: icon.draw(cr, n)).write_to_png(
            str(folder / f"{args.name}.png"))
    folder = theme / "scalable" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    svg = folder / f"{args.name}.svg"
    surface = cairo.SVGSurface(str(svg), icon.DESIGN, icon.DESIGN)
    surface.set_document_unit(cairo.SVGUnit.PX)
    cr = cairo.Context(surface)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    icon.draw(cr, icon.DESIGN)
    surface.finish()
    print(f"icons: {len(SIZES)} sizes and {svg.name} in {theme}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
