#!/usr/bin/python3
"""The game's particle systems: property lists in the engine's keys, and their textures.

Each system is a table of keys below, written as an XML plist. Its texture is drawn here with
cairo and either written beside it as a PNG named by `texture` or embedded in the plist as
`textureData` (base64 of the gzipped PNG): the engine reads both, so both are used.

Sizes and speeds are in the units of the node that shows the system: the title's bubbles and
the dress-up stars are scaled to the 1024 by 768 reference space (one unit is about one
reference pixel), every other system draws in the unscaled 480 by 320 window (one unit is
about two reference pixels).

usage: particles.py --out DIR
"""
import argparse
import base64
import gzip
import io
import math
import os
import pathlib
import plistlib

import cairo


# ---------------------------------------------------------------------------------------------
# Textures: white or near-white shapes, tinted by the systems' colours
# ---------------------------------------------------------------------------------------------

def _surface(size, draw):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    cr = cairo.Context(s)
    draw(cr, size)
    s.flush()
    out = io.BytesIO()
    s.write_to_png(out)
    return out.getvalue()


def _soft_disc(cr, size):
    """A puff of powder: white, opaque in the middle, fading out to the edge."""
    c = size / 2
    g = cairo.RadialGradient(c, c, 0, c, c, c)
    g.add_color_stop_rgba(0.0, 1, 1, 1, 1.0)
    g.add_color_stop_rgba(0.45, 1, 1, 1, 0.7)
    g.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
    cr.set_source(g)
    cr.paint()


def _bubble(cr, size):
    """A soap bubble: a clear middle, a tinted rim and a bright highlight at the top left."""
    c = size / 2
    r = c - 2
    g = cairo.RadialGradient(c, c, r * 0.55, c, c, r)
    g.add_color_stop_rgba(0.0, 0.85, 0.95, 1.0, 0.12)
    g.add_color_stop_rgba(0.8, 0.80, 0.90, 1.0, 0.45)
    g.add_color_stop_rgba(1.0, 0.95, 0.85, 1.0, 0.9)
    cr.arc(c, c, r, 0, 2 * math.pi)
    cr.set_source(g)
    cr.fill()
    cr.set_line_width(max(1.5, size / 32))
    cr.set_source_rgba(0.70, 0.85, 1.0, 0.9)
    cr.arc(c, c, r - 0.5, 0, 2 * math.pi)
    cr.stroke()
    cr.set_source_rgba(1, 1, 1, 0.95)
    cr.save()
    cr.translate(c - r * 0.38, c - r * 0.42)
    cr.rotate(-0.7)
    cr.scale(r * 0.28, r * 0.14)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    cr.fill()


def _drop(cr, size):
    """A falling water drop: round at the bottom, pointed at the top, light blue with a shine."""
    c = size / 2
    r = size * 0.30
    cy = size * 0.64
    cr.move_to(c, size * 0.06)
    cr.curve_to(c + r * 0.35, cy - r * 1.2, c + r, cy - r * 0.6, c + r, cy)
    cr.arc(c, cy, r, 0, math.pi)
    cr.curve_to(c - r, cy - r * 0.6, c - r * 0.35, cy - r * 1.2, c, size * 0.06)
    cr.close_path()
    g = cairo.LinearGradient(0, 0, 0, size)
    g.add_color_stop_rgba(0, 0.92, 0.97, 1.0, 0.85)
    g.add_color_stop_rgba(1, 0.70, 0.86, 1.0, 1.0)
    cr.set_source(g)
    cr.fill_preserve()
    cr.set_line_width(max(1.0, size / 24))
    cr.set_source_rgba(0.55, 0.75, 0.95, 0.9)
    cr.stroke()
    cr.set_source_rgba(1, 1, 1, 0.9)
    cr.arc(c - r * 0.4, cy - r * 0.25, r * 0.22, 0, 2 * math.pi)
    cr.fill()


def _star_path(cr, cx, cy, points, outer, inner, turn=-math.pi / 2):
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        (cr.move_to if i == 0 else cr.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    cr.close_path()


def _sparkle(cr, size):
    """A four-pointed twinkle with a soft glow, for the additive sparkle."""
    c = size / 2
    g = cairo.RadialGradient(c, c, 0, c, c, c)
    g.add_color_stop_rgba(0.0, 1, 1, 1, 0.8)
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.2)
    g.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
    cr.set_source(g)
    cr.paint()
    _star_path(cr, c, c, 4, c * 0.98, c * 0.18)
    cr.set_source_rgba(1, 1, 1, 1)
    cr.fill()


def _star(cr, size):
    """A rounded five-pointed star with a soft rim: stays clear on any background."""
    c = size / 2
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    _star_path(cr, c, c * 1.06, 5, c * 0.88, c * 0.42)
    cr.set_source_rgba(1, 1, 1, 1)
    cr.fill_preserve()
    cr.set_line_width(size / 16)
    cr.set_source_rgba(0.93, 0.88, 0.80, 1)
    cr.stroke()


def embedded(png):
    """The textureData form: base64 of the gzip of the PNG (no time stamp in the gzip header,
    so the plist is the same bytes on every build)."""
    return base64.b64encode(gzip.compress(png, compresslevel=9, mtime=0)).decode("ascii")


# ---------------------------------------------------------------------------------------------
# Systems
# ---------------------------------------------------------------------------------------------

def colour(r, g, b, a):
    return f"{r:g} {g:g} {b:g} {a:g}"


TEXTURES = {
    # file name -> (pixel size, drawing); written as PNGs beside the plists
    "fx_bubble.png": (64, _bubble),
    "fx_water_drop.png": (32, _drop),
}
EMBEDDED = {
    "sparkle": (64, _sparkle),
    "puff": (64, _soft_disc),
    "star": (64, _star),
}

SYSTEMS = {
    # Title, bottom centre, scaled to reference units: bubbles drift up across the middle of
    # the screen and fade out before they reach the title.
    "Bubbles.plist": dict(
        capacity=40, duration=-1.0, rate=7.0, mode="gravity",
        life=4.5, lifeVar=1.0, angle=90.0, angleVar=12.0, speed=110.0, speedVar=40.0,
        gravityX=0.0, gravityY=8.0, tangentAccel=0.0, tangentAccelVar=12.0,
        spreadX=380.0, spreadY=10.0,
        sizeStart=56.0, sizeStartVar=22.0, sizeEnd=68.0, sizeEndVar=22.0,
        colorStart=colour(1, 1, 1, 0.85), colorStartVar=colour(0, 0.05, 0.05, 0.1),
        colorEnd=colour(0.85, 0.95, 1, 0), colorEndVar=colour(0, 0, 0, 0),
        additive=False, texture="fx_bubble.png"),
    # A finished job, on the baby (window units): one short burst of golden twinkles that
    # spreads over the head and falls a little.
    "ToolFinish_phase1.plist": dict(
        capacity=50, duration=0.25, rate=200.0, mode="gravity",
        life=0.9, lifeVar=0.3, angle=90.0, angleVar=180.0, speed=90.0, speedVar=35.0,
        gravityX=0.0, gravityY=-80.0, radialAccel=-30.0, radialAccelVar=10.0,
        spreadX=25.0, spreadY=25.0,
        sizeStart=16.0, sizeStartVar=8.0, sizeEnd=4.0, sizeEndVar=2.0,
        spinStart=0.0, spinStartVar=90.0, spinEnd=180.0, spinEndVar=90.0,
        colorStart=colour(1, 0.95, 0.6, 1), colorStartVar=colour(0, 0.05, 0.3, 0),
        colorEnd=colour(1, 0.7, 0.9, 0), colorEndVar=colour(0, 0.2, 0.1, 0),
        additive=True, textureData="sparkle"),
    # The bath shower, under the finger (window units): the system sits below the shower head
    # and rains down onto the baby for as long as the shower is held.
    "shower_view1_particle.plist": dict(
        capacity=120, duration=-1.0, rate=150.0, mode="gravity",
        life=0.55, lifeVar=0.15, angle=270.0, angleVar=10.0, speed=140.0, speedVar=30.0,
        gravityX=0.0, gravityY=-150.0,
        spreadX=18.0, spreadY=24.0,
        sizeStart=10.0, sizeStartVar=3.0, sizeEnd=6.0, sizeEndVar=2.0,
        colorStart=colour(0.75, 0.9, 1, 0.9), colorStartVar=colour(0.1, 0.05, 0, 0.1),
        colorEnd=colour(0.6, 0.85, 1, 0.15), colorEndVar=colour(0, 0, 0, 0),
        additive=False, texture="fx_water_drop.png"),
    # Talc from the tin, just below it (window units): a soft puff that sinks towards the baby
    # and grows as it thins out; the room hides it after 0.8 s.
    "PowderParticles.plist": dict(
        capacity=40, duration=0.35, rate=90.0, mode="gravity",
        life=1.1, lifeVar=0.3, angle=270.0, angleVar=60.0, speed=45.0, speedVar=20.0,
        gravityX=0.0, gravityY=-25.0,
        spreadX=10.0, spreadY=6.0,
        sizeStart=18.0, sizeStartVar=6.0, sizeEnd=42.0, sizeEndVar=10.0,
        spinStart=0.0, spinStartVar=180.0, spinEnd=0.0, spinEndVar=180.0,
        colorStart=colour(1, 1, 1, 0.75), colorStartVar=colour(0, 0.05, 0.05, 0.1),
        colorEnd=colour(1, 0.95, 0.97, 0), colorEndVar=colour(0, 0, 0, 0),
        additive=False, textureData="puff"),
    # Dress-up, on the piece just put on, scaled to reference units: stars fly out in a ring,
    # curling as they go, and shrink away.
    "Exploding_Stars.plist": dict(
        capacity=36, duration=0.12, rate=300.0, mode="radial",
        life=0.9, lifeVar=0.25, angle=90.0, angleVar=180.0,
        radiusStart=10.0, radiusStartVar=5.0, radiusEnd=150.0, radiusEndVar=40.0,
        turnRate=60.0, turnRateVar=40.0,
        sizeStart=46.0, sizeStartVar=14.0, sizeEnd=14.0, sizeEndVar=6.0,
        spinStart=0.0, spinStartVar=180.0, spinEnd=360.0, spinEndVar=180.0,
        colorStart=colour(1, 0.9, 0.3, 1), colorStartVar=colour(0, 0.1, 0.4, 0),
        colorEnd=colour(1, 0.5, 0.8, 0), colorEndVar=colour(0, 0.2, 0.2, 0),
        additive=False, textureData="star"),
}


def outputs():
    return sorted(SYSTEMS) + sorted(TEXTURES)


def _write(path, data):
    partial = path.with_name(path.name + ".part")
    partial.write_bytes(data)
    os.replace(partial, path)


def build(out_dir):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for name, (size, draw) in TEXTURES.items():
        _write(out / name, _surface(size, draw))
    for name, keys in SYSTEMS.items():
        keys = dict(keys)
        if "textureData" in keys:
            size, draw = EMBEDDED[keys["textureData"]]
            keys["textureData"] = embedded(_surface(size, draw))
        _write(out / name, plistlib.dumps(keys, fmt=plistlib.FMT_XML, sort_keys=True))
    return outputs()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    for name in build(ap.parse_args().out):
        print(name)


if __name__ == "__main__":
    main()
