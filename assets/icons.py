#!/usr/bin/python3
"""Write the application's icon for the desktop's hicolor theme.

usage: icons.py --out DIR --name ID
DIR/hicolor/NxN/apps/ID.png for every size in SIZES and DIR/hicolor/scalable/apps/ID.svg,
all from the drawing in pictures/icon.py, the same bytes for the same sources.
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


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--name", required=True)
    args = ap.parse_args(argv)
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
