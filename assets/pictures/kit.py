"""Shared drawing helpers so that every screen draws the same ponies in the same style.

All coordinates are canvas pixels (origin top-left, y downwards), one pixel per reference unit.
Colours are (r, g, b) tuples from style.py. Every helper draws at once and leaves the cairo
context as it found it (save/restore); none needs a separate stroke or fill call.

Contents
  shapes   ellipse, paint, fill_ellipse, rounded_box, box, star, heart, bubble, cloud, sparkle
  text     label
  pony     head, mane, body, tail, wings, horn
  face     face_points, eye_white, pupil, eyelid, closed_eye, lips, eyebrow, eyebrows, cheek
  buttons  round_button, speaker, gear, house, arrow_shape
  ponies   face (all features of a head at once), pony (a whole pony with optional wings, horn,
           expecting belly)

A front-facing pony head of radius r centred at (cx, cy) has its features at face_points(cx, cy, r):
draw the head, then the eye whites, pupils, lids, lips and brows at those points (or, when the
features are separate layers placed by the game, pick cx, cy, r so the points land on them).
"""
import math

import cairo

import style
from style import darker, lighter

# --------------------------------------------------------------------------------------------
# [SECTION] shapes


def fit_inside(w, h, draw=None, margin=3):
    """Wrap a picture's draw function so that its ink keeps `margin` pixels off every edge:
    if it would reach further, it is shrunk about the canvas centre (which stays where the
    game places the picture). Without draw, a decorator."""
    if draw is None:
        return lambda d: fit_inside(w, h, d, margin)

    def fitted(cr):
        rec = cairo.RecordingSurface(cairo.CONTENT_COLOR_ALPHA, None)
        rc = cairo.Context(rec)
        rc.set_line_join(cr.get_line_join())
        rc.set_line_cap(cr.get_line_cap())
        draw(rc)
        x, y, iw, ih = rec.ink_extents()
        cx, cy = w / 2, h / 2
        reach_x = max(cx - x, x + iw - cx, 1e-6)
        reach_y = max(cy - y, y + ih - cy, 1e-6)
        k = min(1.0, (cx - margin) / reach_x, (cy - margin) / reach_y)
        cr.save()
        cr.translate(cx, cy)
        cr.scale(k, k)
        cr.translate(-cx, -cy)
        draw(cr)
        cr.restore()
    fitted.__module__ = draw.__module__    # the picture still belongs to its screen module
    return fitted


def ellipse(cr, cx, cy, rx, ry):
    """Add an ellipse to the current path (no drawing)."""
    cr.save()
    cr.translate(cx, cy)
    cr.scale(max(rx, 0.01), max(ry, 0.01))
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def _paint(cr, colour, outline=True, width=style.OUTLINE_WIDTH, alpha=1.0, line=None):
    """Fill the current path flat and stroke it with a darker shade (or `line` colour)."""
    cr.set_source_rgba(*colour, alpha)
    if outline and width > 0:
        cr.fill_preserve()
        cr.set_source_rgba(*(line or darker(colour)), alpha)
        cr.set_line_width(width)
        cr.stroke()
    else:
        cr.fill()


def paint(cr, colour, outline=True, width=style.OUTLINE_WIDTH, alpha=1.0, line=None):
    """Fill the current path flat with colour and give it a soft darker outline (or `line`)."""
    _paint(cr, colour, outline, width, alpha, line)


def fill_ellipse(cr, cx, cy, rx, ry, colour, outline=True, width=style.OUTLINE_WIDTH, alpha=1.0):
    """A flat ellipse with a soft outline."""
    cr.save()
    ellipse(cr, cx, cy, rx, ry)
    _paint(cr, colour, outline, width, alpha)
    cr.restore()


def rounded_box(cr, x, y, w, h, r):
    """Add a rectangle with corners rounded by r to the current path (no drawing)."""
    r = max(0.0, min(r, w / 2, h / 2))
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def box(cr, x, y, w, h, r, colour, outline=True, width=style.OUTLINE_WIDTH, alpha=1.0,
        shine=True):
    """A filled rounded box (top-left x, y) with a soft outline and a light band on top."""
    cr.save()
    rounded_box(cr, x, y, w, h, r)
    _paint(cr, colour, outline, width, alpha)
    if shine and h > 16 and w > 16:
        inset = max(width, 3) + 2
        rounded_box(cr, x + inset + r * 0.3, y + inset, w - 2 * inset - r * 0.6, h * 0.28,
                    min(r, h * 0.14))
        cr.set_source_rgba(1, 1, 1, 0.35 * alpha)
        cr.fill()
    cr.restore()


def star(cr, cx, cy, r, colour=style.ACCENT_YELLOW, points=5, inner=0.5, angle=0.0,
         outline=True, width=style.OUTLINE_WIDTH, alpha=1.0, round_tips=True):
    """A star of `points` tips, outer radius r, inner radius r*inner, first tip up (+angle deg)."""
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(math.radians(angle))
    cr.new_path()
    for i in range(points * 2):
        rad = r if i % 2 == 0 else r * inner
        a = -math.pi / 2 + i * math.pi / points
        if i == 0:
            cr.move_to(rad * math.cos(a), rad * math.sin(a))
        else:
            cr.line_to(rad * math.cos(a), rad * math.sin(a))
    cr.close_path()
    cr.set_line_join(cairo.LINE_JOIN_ROUND if round_tips else cairo.LINE_JOIN_MITER)
    _paint(cr, colour, outline, width, alpha)
    cr.restore()


def heart(cr, cx, cy, size, colour=style.ACCENT_PINK, outline=True, width=style.OUTLINE_WIDTH,
          alpha=1.0, angle=0.0):
    """A heart about `size` wide and tall, centred at (cx, cy)."""
    s = size / 2.0
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(math.radians(angle))
    cr.new_path()
    cr.move_to(0, s * 0.95)
    cr.curve_to(-s * 0.2, s * 0.7, -s * 1.0, s * 0.25, -s * 1.0, -s * 0.3)
    cr.curve_to(-s * 1.0, -s * 0.85, -s * 0.3, -s * 1.05, 0, -s * 0.55)
    cr.curve_to(s * 0.3, -s * 1.05, s * 1.0, -s * 0.85, s * 1.0, -s * 0.3)
    cr.curve_to(s * 1.0, s * 0.25, s * 0.2, s * 0.7, 0, s * 0.95)
    cr.close_path()
    _paint(cr, colour, outline, width, alpha)
    # small highlight
    ellipse(cr, -s * 0.5, -s * 0.45, s * 0.18, s * 0.12)
    cr.set_source_rgba(1, 1, 1, 0.55 * alpha)
    cr.fill()
    cr.restore()


def bubble(cr, cx, cy, r, tint=style.WATER, alpha=1.0, width=None):
    """A soap bubble: see-through tinted disc, soft rim and a bright highlight."""
    width = width if width is not None else max(1.5, r * 0.08)
    cr.save()
    ellipse(cr, cx, cy, r, r)
    cr.set_source_rgba(*lighter(tint, 0.55), 0.35 * alpha)
    cr.fill_preserve()
    cr.set_source_rgba(*darker(tint, 0.15), 0.85 * alpha)
    cr.set_line_width(width)
    cr.stroke()
    # crescent reflection on the lower right and a highlight on the upper left
    cr.new_path()
    cr.arc(cx, cy, r * 0.72, math.radians(10), math.radians(80))
    cr.set_source_rgba(1, 1, 1, 0.7 * alpha)
    cr.set_line_width(max(1.0, r * 0.09))
    cr.stroke()
    ellipse(cr, cx - r * 0.38, cy - r * 0.40, r * 0.22, r * 0.14)
    cr.set_source_rgba(1, 1, 1, 0.95 * alpha)
    cr.fill()
    cr.restore()


def cloud(cr, cx, cy, w, h, colour=style.CLOUD, outline=True, width=style.THIN_OUTLINE,
          alpha=1.0):
    """A puffy cloud about w by h centred at (cx, cy), flat bottom."""
    cr.save()
    cr.translate(cx, cy)
    hw, hh = w / 2.0, h / 2.0
    puffs = [(-0.55, 0.22, 0.42), (-0.2, -0.12, 0.55), (0.25, -0.22, 0.62), (0.6, 0.18, 0.42),
             (0.05, 0.25, 0.5)]
    cr.new_path()
    for px, py, pr in puffs:
        ellipse(cr, px * hw, py * hh, pr * hw * 0.8, pr * hh * 1.15)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    if outline:
        # stroke the union's outline: draw the outline wide first, then the fill on top
        cr.set_source_rgba(*darker(colour, 0.15), alpha)
        cr.set_line_width(width * 2)
        cr.stroke_preserve()
    cr.set_source_rgba(*colour, alpha)
    cr.fill()
    cr.restore()


def sparkle(cr, cx, cy, r, colour=style.WHITE, alpha=1.0):
    """A four-pointed twinkle (no outline), for shine and magic."""
    cr.save()
    cr.translate(cx, cy)
    cr.new_path()
    k = r * 0.18
    cr.move_to(0, -r)
    cr.curve_to(k, -k, k, -k, r, 0)
    cr.curve_to(k, k, k, k, 0, r)
    cr.curve_to(-k, k, -k, k, -r, 0)
    cr.curve_to(-k, -k, -k, -k, 0, -r)
    cr.close_path()
    cr.set_source_rgba(*colour, alpha)
    cr.fill()
    cr.restore()


# --------------------------------------------------------------------------------------------
# [SECTION] text

LATIN_FONT = "Comfortaa"      # rounded, with Cyrillic (fonts-comfortaa)
CJK_FONT = "IPAGothic"


def _font_for(text):
    if any(ord(ch) >= 0x2E80 for ch in text):
        return CJK_FONT
    return LATIN_FONT


def label(cr, text, cx, cy, size, colour=style.WHITE, outline=None, outline_width=None,
          max_width=None, font=None, bold=True, angle=0.0):
    """Text centred at (cx, cy): `size` px high, shrunk to fit max_width, with a soft outline.

    outline defaults to a darker shade of colour (or INK for white); pass False for none.
    The font is picked for the script (Japanese gets a CJK font) unless given.
    """
    cr.save()
    face = font or _font_for(text)
    cr.select_font_face(face, cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    ext = cr.text_extents(text)
    if max_width and ext.width > max_width:
        cr.set_font_size(size * max_width / ext.width)
        ext = cr.text_extents(text)
    cr.translate(cx, cy)
    cr.rotate(math.radians(angle))
    x = -ext.x_bearing - ext.width / 2
    y = -ext.y_bearing - ext.height / 2
    cr.new_path()
    cr.move_to(x, y)
    cr.text_path(text)
    if outline is not False:
        line = outline or (style.INK if colour == style.WHITE else darker(colour, 0.45))
        cr.set_source_rgb(*line)
        cr.set_line_width(outline_width or max(2.0, size * 0.14))
        cr.stroke_preserve()
    cr.set_source_rgb(*colour)
    cr.fill()
    cr.restore()


# --------------------------------------------------------------------------------------------
# [SECTION] pony


class FacePoints:
    """Where the features of a head of radius r at (cx, cy) go (canvas pixels)."""

    def __init__(self, cx, cy, r, turn=0.0):
        self.r = r
        mx = cx + turn * 0.15 * r      # a turned head shifts its muzzle
        self.left_eye = (cx - 0.40 * r, cy - 0.05 * r)    # the pony's right eye, seen on the left
        self.right_eye = (cx + 0.40 * r, cy - 0.05 * r)
        self.eye_rx = 0.25 * r
        self.eye_ry = 0.31 * r
        self.pupil_r = 0.17 * r
        self.left_brow = (cx - 0.42 * r, cy - 0.48 * r)
        self.right_brow = (cx + 0.42 * r, cy - 0.48 * r)
        self.brow_w = 0.34 * r
        self.muzzle = (mx, cy + 0.52 * r)
        self.mouth = (mx, cy + 0.66 * r)
        self.mouth_w = 0.42 * r
        self.left_cheek = (cx - 0.66 * r, cy + 0.32 * r)
        self.right_cheek = (cx + 0.66 * r, cy + 0.32 * r)
        self.horn_base = (cx, cy - 0.86 * r)
        self.crown = (cx, cy - r)


def face_points(cx, cy, r, turn=0.0):
    """FacePoints of a head drawn by head(cr, cx, cy, r, ..., turn=turn)."""
    return FacePoints(cx, cy, r, turn)


def _ear(cr, x, y, size, tilt, coat, width):
    cr.save()
    cr.translate(x, y)
    cr.rotate(math.radians(tilt))
    cr.new_path()
    cr.move_to(-size * 0.45, 0)
    cr.curve_to(-size * 0.5, -size * 0.6, -size * 0.15, -size * 1.05, 0, -size * 1.1)
    cr.curve_to(size * 0.15, -size * 1.05, size * 0.5, -size * 0.6, size * 0.45, 0)
    cr.close_path()
    _paint(cr, coat, True, width)
    cr.new_path()
    cr.move_to(-size * 0.22, -size * 0.1)
    cr.curve_to(-size * 0.25, -size * 0.5, -size * 0.08, -size * 0.8, 0, -size * 0.85)
    cr.curve_to(size * 0.08, -size * 0.8, size * 0.25, -size * 0.5, size * 0.22, -size * 0.1)
    cr.close_path()
    cr.set_source_rgb(*style.CHEEK)
    cr.fill()
    cr.restore()


def head(cr, cx, cy, r, coat=style.BABY_COAT, muzzle=None, ears=True, nostrils=True,
         width=style.OUTLINE_WIDTH, turn=0.0):
    """A front-facing pony head of radius r: ears, round skull, wide muzzle with nostrils.

    The head is a little wider than tall (about 2.1r by 2r, the muzzle reaching to cy + 0.95r).
    Eyes, mouth, brows and mane are drawn separately at face_points(cx, cy, r).
    turn (-1 .. 1) gives a three-quarter look: the muzzle shifts by turn * 0.15 r and the ears
    follow a little. Returns those FacePoints.
    """
    muzzle = muzzle or lighter(coat, 0.45)
    mx = cx + turn * 0.15 * r
    ex = turn * 0.06 * r
    cr.save()
    if ears:
        _ear(cr, cx - 0.55 * r + ex, cy - 0.62 * r, 0.62 * r, -22, coat, width)
        _ear(cr, cx + 0.55 * r + ex, cy - 0.62 * r, 0.62 * r, 22, coat, width)
    # skull and muzzle drawn as one outline so no seam shows
    cr.new_path()
    ellipse(cr, cx, cy - 0.05 * r, 1.0 * r, 0.9 * r)
    ellipse(cr, mx, cy + 0.5 * r, 0.72 * r, 0.45 * r)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    cr.set_source_rgb(*darker(coat))
    cr.set_line_width(width * 2)
    cr.stroke_preserve()
    cr.set_source_rgb(*coat)
    cr.fill()
    ellipse(cr, mx, cy + 0.52 * r, 0.64 * r, 0.38 * r)
    _paint(cr, muzzle, True, width * 0.6, line=darker(coat, 0.15))
    if nostrils:
        for sx in (-1, 1):
            ellipse(cr, mx + sx * 0.24 * r, cy + 0.44 * r, 0.055 * r, 0.04 * r)
            cr.set_source_rgb(*darker(coat, 0.3))
            cr.fill()
    cr.restore()
    return FacePoints(cx, cy, r, turn)


def mane(cr, cx, cy, r, colour=style.BABY_MANE, style_no=0, width=style.OUTLINE_WIDTH,
         forelock=True, sides=True):
    """The mane of a head(cx, cy, r): a curly forelock over the brow and locks down the sides.

    style_no 0 curly, 1 straight fringe, 2 bun on top with a fringe. Drawn as its own layer so it
    can go on top of the head (and be swapped for other hair).
    """
    line = darker(colour)
    cr.save()
    cr.set_line_width(width)
    if sides:
        for sx in (-1, 1):
            cr.new_path()
            cr.move_to(cx + sx * 0.55 * r, cy - 0.85 * r)
            cr.curve_to(cx + sx * 1.25 * r, cy - 0.7 * r, cx + sx * 1.2 * r, cy + 0.1 * r,
                        cx + sx * 1.05 * r, cy + 0.45 * r)
            cr.curve_to(cx + sx * 1.25 * r, cy + 0.55 * r, cx + sx * 1.2 * r, cy + 0.8 * r,
                        cx + sx * 1.0 * r, cy + 0.85 * r)
            cr.curve_to(cx + sx * 1.0 * r, cy + 0.5 * r, cx + sx * 0.92 * r, cy - 0.2 * r,
                        cx + sx * 0.75 * r, cy - 0.45 * r)
            cr.close_path()
            _paint(cr, colour, True, width, line=line)
    if forelock:
        cr.new_path()
        if style_no == 1:
            cr.move_to(cx - 0.85 * r, cy - 0.45 * r)
            cr.curve_to(cx - 0.8 * r, cy - 1.05 * r, cx + 0.8 * r, cy - 1.05 * r,
                        cx + 0.85 * r, cy - 0.45 * r)
            for i in range(6, -1, -1):
                x = cx - 0.85 * r + i * (1.7 * r / 6)
                cr.line_to(x + 0.12 * r, cy - 0.55 * r)
                cr.line_to(x, cy - 0.42 * r)
        else:
            cr.move_to(cx - 0.8 * r, cy - 0.4 * r)
            cr.curve_to(cx - 0.9 * r, cy - 1.0 * r, cx - 0.2 * r, cy - 1.2 * r,
                        cx + 0.2 * r, cy - 1.05 * r)
            cr.curve_to(cx + 0.7 * r, cy - 1.05 * r, cx + 0.9 * r, cy - 0.75 * r,
                        cx + 0.75 * r, cy - 0.5 * r)
            # curls along the lower edge of the fringe
            cr.curve_to(cx + 0.55 * r, cy - 0.3 * r, cx + 0.3 * r, cy - 0.45 * r,
                        cx + 0.3 * r, cy - 0.6 * r)
            cr.curve_to(cx + 0.15 * r, cy - 0.35 * r, cx - 0.15 * r, cy - 0.45 * r,
                        cx - 0.1 * r, cy - 0.65 * r)
            cr.curve_to(cx - 0.3 * r, cy - 0.4 * r, cx - 0.6 * r, cy - 0.35 * r,
                        cx - 0.8 * r, cy - 0.4 * r)
        cr.close_path()
        _paint(cr, colour, True, width, line=line)
        # a light streak for shine
        cr.new_path()
        cr.move_to(cx - 0.45 * r, cy - 0.8 * r)
        cr.curve_to(cx - 0.2 * r, cy - 0.98 * r, cx + 0.15 * r, cy - 0.98 * r,
                    cx + 0.35 * r, cy - 0.9 * r)
        cr.set_source_rgba(1, 1, 1, 0.5)
        cr.set_line_width(max(2, 0.06 * r))
        cr.stroke()
        if style_no == 2:
            fill_ellipse(cr, cx, cy - 1.12 * r, 0.32 * r, 0.26 * r, colour, True, width)
    cr.restore()


def tail(cr, x, y, size, colour=style.BABY_MANE, direction=1, width=style.OUTLINE_WIDTH):
    """A wavy tail growing from (x, y) outwards (direction 1 right, -1 left), about size long."""
    d = direction
    s = size
    cr.save()
    cr.new_path()
    cr.move_to(x, y - 0.12 * s)
    cr.curve_to(x + d * 0.5 * s, y - 0.45 * s, x + d * 1.05 * s, y - 0.2 * s,
                x + d * 0.85 * s, y + 0.35 * s)
    cr.curve_to(x + d * 0.8 * s, y + 0.6 * s, x + d * 1.05 * s, y + 0.8 * s,
                x + d * 1.0 * s, y + 0.95 * s)
    cr.curve_to(x + d * 0.55 * s, y + 0.85 * s, x + d * 0.45 * s, y + 0.5 * s,
                x + d * 0.5 * s, y + 0.25 * s)
    cr.curve_to(x + d * 0.5 * s, y + 0.05 * s, x + d * 0.25 * s, y + 0.1 * s,
                x, y + 0.12 * s)
    cr.close_path()
    _paint(cr, colour, True, width)
    cr.new_path()
    cr.move_to(x + d * 0.3 * s, y - 0.15 * s)
    cr.curve_to(x + d * 0.6 * s, y - 0.25 * s, x + d * 0.8 * s, y - 0.05 * s,
                x + d * 0.75 * s, y + 0.25 * s)
    cr.set_source_rgba(1, 1, 1, 0.45)
    cr.set_line_width(max(2, 0.05 * s))
    cr.stroke()
    cr.restore()


def _leg(cr, x, top, bottom, w, coat, hoof, width):
    hoof_h = max(6, w * 0.55)
    cr.new_path()
    rounded_box(cr, x - w / 2, top, w, bottom - top - hoof_h * 0.5, w * 0.45)
    _paint(cr, coat, True, width)
    cr.new_path()
    rounded_box(cr, x - w * 0.58, bottom - hoof_h, w * 1.16, hoof_h, hoof_h * 0.4)
    _paint(cr, hoof, True, width)


def body(cr, cx, cy, s, coat=style.BABY_COAT, hoof=style.HOOF, tail_colour=style.BABY_MANE,
         pose="stand", tail_side=1, belly=None, width=style.OUTLINE_WIDTH):
    """A chubby pony body centred at (cx, cy), about 2s wide, with legs, hooves and tail.

    pose "stand": four legs down to cy + 1.15s (front pair in front, hind pair a little apart);
    pose "sit": hind legs folded to the sides, front legs straight down to cy + 0.95s.
    The neck joins at (cx, cy - 0.6s), where head() goes a little above. tail_side 1 puts the tail
    on the right, -1 left, 0 none. belly: optional colour of a round belly patch (an expecting
    mother gets a rounder belly when belly is given).
    """
    cr.save()
    if tail_side:
        tail(cr, cx + tail_side * 0.8 * s, cy - 0.05 * s, 0.9 * s, tail_colour, tail_side, width)
    if pose == "sit":
        for sx in (-1, 1):
            fill_ellipse(cr, cx + sx * 0.7 * s, cy + 0.55 * s, 0.42 * s, 0.35 * s, coat, True,
                         width)
            fill_ellipse(cr, cx + sx * 0.95 * s, cy + 0.82 * s, 0.25 * s, 0.13 * s, hoof,
                         True, width)
        cr.new_path()
        ellipse(cr, cx, cy + 0.1 * s, 0.75 * s, 0.8 * s)
        _paint(cr, coat, True, width)
        for sx in (-1, 1):
            _leg(cr, cx + sx * 0.27 * s, cy + 0.1 * s, cy + 0.95 * s, 0.3 * s, coat, hoof, width)
    else:
        for sx in (-1, 1):   # hind legs, behind the body
            _leg(cr, cx + sx * 0.62 * s, cy + 0.1 * s, cy + 1.05 * s, 0.3 * s,
                 darker(coat, 0.06), hoof, width)
        cr.new_path()
        ellipse(cr, cx, cy + 0.1 * s, 0.95 * s, 0.68 * s)
        _paint(cr, coat, True, width)
        for sx in (-1, 1):
            _leg(cr, cx + sx * 0.3 * s, cy + 0.25 * s, cy + 1.15 * s, 0.32 * s, coat, hoof, width)
    if belly:
        fill_ellipse(cr, cx, cy + 0.15 * s, 0.5 * s, 0.42 * s, belly, True, width * 0.6)
    cr.restore()


def wings(cr, cx, cy, size, colour=style.WHITE, sides=(-1, 1), width=style.OUTLINE_WIDTH,
          spread=1.0):
    """Feathered wings growing from (cx, cy) to the left (-1) and/or right (1), size long."""
    cr.save()
    for sd in sides:
        cr.save()
        cr.translate(cx, cy)
        cr.scale(sd, 1)
        cr.rotate(math.radians(-20 * spread))
        s = size
        cr.new_path()
        cr.move_to(0, 0)
        cr.curve_to(0.3 * s, -0.55 * s, 0.8 * s, -0.7 * s, 1.0 * s, -0.55 * s)
        # three scalloped feather tips along the lower edge
        cr.curve_to(1.05 * s, -0.35 * s, 0.95 * s, -0.2 * s, 0.82 * s, -0.2 * s)
        cr.curve_to(0.85 * s, -0.05 * s, 0.72 * s, 0.08 * s, 0.58 * s, 0.02 * s)
        cr.curve_to(0.58 * s, 0.18 * s, 0.42 * s, 0.25 * s, 0.3 * s, 0.15 * s)
        cr.curve_to(0.22 * s, 0.25 * s, 0.05 * s, 0.2 * s, 0, 0)
        cr.close_path()
        _paint(cr, colour, True, width, line=darker(colour, 0.25))
        cr.set_source_rgb(*darker(colour, 0.18))
        cr.set_line_width(width * 0.6)
        for fx, fy in ((0.62, -0.38), (0.42, -0.22)):
            cr.new_path()
            cr.move_to(0.12 * s, -0.05 * s)
            cr.curve_to(0.3 * s, fy * s, fx * s, fy * s, (fx + 0.15) * s, (fy + 0.05) * s)
            cr.stroke()
        cr.restore()
    cr.restore()


def horn(cr, x, y, length, colour=style.ACCENT_YELLOW, angle=0.0, width=style.OUTLINE_WIDTH):
    """A spiral unicorn horn with its base centred at (x, y), tip `length` up (+angle deg)."""
    w = length * 0.36
    cr.save()
    cr.translate(x, y)
    cr.rotate(math.radians(angle))
    cr.new_path()
    cr.move_to(-w / 2, 0)
    cr.curve_to(-w / 2, -length * 0.3, -w * 0.1, -length * 0.8, 0, -length)
    cr.curve_to(w * 0.1, -length * 0.8, w / 2, -length * 0.3, w / 2, 0)
    cr.curve_to(w / 4, w * 0.15, -w / 4, w * 0.15, -w / 2, 0)
    cr.close_path()
    _paint(cr, colour, True, width)
    cr.set_source_rgb(*darker(colour, 0.25))
    cr.set_line_width(width * 0.6)
    for i in (1, 2, 3):
        t = i / 4.0
        hw = w / 2 * (1 - t) * 0.95
        cr.new_path()
        cr.move_to(-hw, -length * t + length * 0.06)
        cr.line_to(hw, -length * t - length * 0.04)
        cr.stroke()
    cr.restore()


# --------------------------------------------------------------------------------------------
# [SECTION] face


def eye_white(cr, cx, cy, rx, ry, width=style.THIN_OUTLINE, line=None):
    """The white of an eye: an upright oval with a soft outline."""
    cr.save()
    ellipse(cr, cx, cy, rx, ry)
    _paint(cr, style.EYE_WHITE, True, width, line=line or darker(style.BABY_COAT, 0.45))
    cr.restore()


def pupil(cr, cx, cy, r, iris=style.IRIS, dark=style.PUPIL):
    """Iris, pupil and two catch-lights, r is the iris radius (ovals a little taller than wide)."""
    cr.save()
    ellipse(cr, cx, cy, r * 0.9, r)
    cr.set_source_rgb(*iris)
    cr.fill()
    ellipse(cr, cx, cy + r * 0.1, r * 0.55, r * 0.62)
    cr.set_source_rgb(*dark)
    cr.fill()
    ellipse(cr, cx - r * 0.3, cy - r * 0.35, r * 0.28, r * 0.24)
    cr.set_source_rgb(1, 1, 1)
    cr.fill()
    ellipse(cr, cx + r * 0.32, cy + r * 0.38, r * 0.12, r * 0.1)
    cr.fill()
    cr.restore()


def _lashes(cr, cx, cy, rx, ry, y_line, curve, side, colour, width):
    """Lash line across the eye at y_line with a couple of lashes at the outer corner."""
    cr.new_path()
    cr.move_to(cx - rx * 1.05, y_line)
    cr.curve_to(cx - rx * 0.5, y_line - curve, cx + rx * 0.5, y_line - curve, cx + rx * 1.05,
                y_line)
    cr.set_source_rgb(*colour)
    cr.set_line_width(width)
    cr.stroke()
    outer = cx + side * rx * 1.0
    for k in (0, 1):
        cr.new_path()
        cr.move_to(outer - side * k * rx * 0.35, y_line - curve * (0.1 + 0.45 * k))
        cr.line_to(outer + side * rx * (0.35 - 0.1 * k), y_line - curve * (0.1 + 0.45 * k) - ry * 0.3)
        cr.stroke()


def _rim_lash_path(cr, cx, cy, rx, ry, side):
    """Path of the open eye's lash line: along the upper rim of the eye (where a closing lid
    starts), ending a little above each corner, with two short lashes flicking outwards and up
    from the outer corner, so they stay clear of a brow above the eye."""
    cr.save()
    cr.translate(cx, cy)
    cr.scale(-side, 1)          # the outer corner on the left
    cr.new_path()
    cr.save()
    cr.scale(rx, ry)
    cr.arc(0, 0, 1, math.pi + 0.18, 2 * math.pi - 0.38)
    cr.restore()
    for a, k in ((math.pi + 0.26, 0.30), (math.pi + 0.62, 0.24)):
        x, y = rx * math.cos(a), ry * math.sin(a)
        nx, ny = math.cos(a) / rx, math.sin(a) / ry - 0.6 / ry
        n = math.hypot(nx, ny)
        cr.move_to(x, y)
        cr.line_to(x + nx / n * k * ry, y + ny / n * k * ry)
    cr.restore()


def eyelid(cr, cx, cy, rx, ry, frame, coat=style.BABY_COAT, side=-1, lash=style.INK,
           width=None, skin=None):
    """Eyelid over an eye (rx, ry) at (cx, cy) for blink frame 1 (open) .. 5 (closed).

    Frame 1 is only the lash line along the eye's upper rim; frames 2-4 lower a coat-coloured
    lid to a quarter, half and three quarters; frame 5 covers the whole eye and shows a closed
    lash curve.
    side -1 for the eye seen on the left (lashes flick left), 1 for the right one.
    The lid reaches a little beyond the eye so a pupil peeking out is covered too.
    skin(cr), if given, draws the face under the eye: the lid shows it instead of flat coat,
    for eyes that overlap a muzzle or a cheek.
    """
    width = width or max(2.5, ry * 0.12)
    f = max(1, min(5, int(frame)))
    cover = (f - 1) / 4.0
    top = cy - ry * 1.06
    cr.save()
    if f > 1:
        y_edge = top + cover * ry * 2.12
        cr.new_path()
        # everything above the lid edge inside a slightly enlarged eye outline
        cr.save()
        ellipse(cr, cx, cy, rx * 1.12, ry * 1.12)
        if skin:
            # skin over the same skin: a hard edge shows no seam, a soft one would
            cr.set_antialias(cairo.ANTIALIAS_NONE)
        cr.clip()
        cr.set_antialias(cairo.ANTIALIAS_DEFAULT)
        cr.new_path()
        bulge = ry * 0.25 * (1 - abs(cover - 0.5))
        cr.move_to(cx - rx * 1.3, top - ry)
        cr.line_to(cx + rx * 1.3, top - ry)
        cr.line_to(cx + rx * 1.3, y_edge)
        cr.curve_to(cx + rx * 0.5, y_edge + bulge, cx - rx * 0.5, y_edge + bulge,
                    cx - rx * 1.3, y_edge)
        cr.close_path()
        if skin:
            cr.clip()
            skin(cr)
        else:
            cr.set_source_rgb(*coat)
            cr.fill()
        cr.restore()
        if f < 5:
            _lashes(cr, cx, cy, rx, ry, y_edge + bulge * 0.5, -ry * 0.15 * (1 - cover), side,
                    lash, width)
    if f == 5:
        # closed: a lash curve smiling downwards across the lower half
        y_line = cy + ry * 0.2
        cr.new_path()
        cr.move_to(cx - rx * 1.0, y_line - ry * 0.1)
        cr.curve_to(cx - rx * 0.45, y_line + ry * 0.35, cx + rx * 0.45, y_line + ry * 0.35,
                    cx + rx * 1.0, y_line - ry * 0.1)
        cr.set_source_rgb(*lash)
        cr.set_line_width(width)
        cr.stroke()
        outer = cx + side * rx * 0.95
        for k in (0, 1):
            cr.new_path()
            cr.move_to(outer - side * k * rx * 0.35, y_line + ry * 0.02 + k * ry * 0.15)
            cr.line_to(outer + side * rx * (0.25 - 0.05 * k), y_line + ry * 0.3 + k * ry * 0.12)
            cr.stroke()
    elif f == 1:
        _rim_lash_path(cr, cx, cy, rx, ry, side)
        cr.set_source_rgb(*lash)
        cr.set_line_width(width)
        cr.stroke()
    cr.restore()


def closed_eye(cr, cx, cy, rx, ry, coat=style.BABY_COAT, kind="sleep", side=-1, lash=style.INK,
               width=None, cover_lashes=False, skin=None):
    """An overlay that hides an eye (rx, ry) under coat colour and draws it shut.

    kind "sleep": a lashed curve (peaceful); "happy": an upward arc ^; "squint": a > or < mark
    pointing to the nose (the weird, scrunched face). cover_lashes also hides the open lid's
    lash line (eyelid frame 1), for an overlay shown on top of it. skin(cr), if given, draws
    the face under the eye, painted in place of the flat coat so that a muzzle or a cheek the
    overlay reaches keeps its colours.
    """
    width = width or max(3.0, ry * 0.14)
    cr.save()
    cr.push_group()
    if skin:
        cr.set_antialias(cairo.ANTIALIAS_NONE)     # as in eyelid(): no seam
    ellipse(cr, cx, cy, rx * 1.15, ry * 1.15)
    cr.set_source_rgb(0, 0, 0)
    cr.fill()
    if cover_lashes:
        _rim_lash_path(cr, cx, cy, rx, ry, side)
        cr.set_line_width(max(2.5, ry * 0.12) + 4)
        cr.stroke()
    cr.set_antialias(cairo.ANTIALIAS_DEFAULT)
    shape = cr.pop_group()
    if skin:
        cr.push_group()
        skin(cr)
        cr.set_source(cr.pop_group())
    else:
        cr.set_source_rgb(*coat)
    cr.mask(shape)
    cr.set_source_rgb(*lash)
    cr.set_line_width(width)
    cr.new_path()
    if kind == "happy":
        cr.move_to(cx - rx * 0.9, cy + ry * 0.2)
        cr.curve_to(cx - rx * 0.4, cy - ry * 0.6, cx + rx * 0.4, cy - ry * 0.6, cx + rx * 0.9,
                    cy + ry * 0.2)
        cr.stroke()
    elif kind == "squint":
        tip = -side   # the point faces the nose
        cr.move_to(cx - tip * rx * 0.7, cy - ry * 0.55)
        cr.line_to(cx + tip * rx * 0.6, cy)
        cr.line_to(cx - tip * rx * 0.7, cy + ry * 0.55)
        cr.stroke()
    else:
        eyelid(cr, cx, cy, rx, ry, 5, coat, side, lash, width)
    cr.restore()


def lips(cr, cx, cy, w, mood="normal", colour=style.LIP, width=None):
    """A mouth centred at (cx, cy), about w wide: mood happy, sad, normal or weird.

    happy: open laughing mouth with a tongue; sad: downturned arc; normal: small gentle smile;
    weird: a wobbly zigzag line with the tongue poking out at one side.
    """
    width = width or max(3.0, w * 0.07)
    h = w / 2.0
    cr.save()
    cr.set_line_width(width)
    line = darker(colour, 0.2)
    cr.new_path()
    if mood == "happy":
        cr.move_to(cx - h, cy - h * 0.25)
        cr.curve_to(cx - h * 0.5, cy - h * 0.1, cx + h * 0.5, cy - h * 0.1, cx + h, cy - h * 0.25)
        cr.curve_to(cx + h * 0.8, cy + h * 0.85, cx - h * 0.8, cy + h * 0.85, cx - h, cy - h * 0.25)
        cr.close_path()
        _paint(cr, darker(colour, 0.35), True, width, line=line)
        cr.save()
        cr.move_to(cx - h, cy - h * 0.25)
        cr.curve_to(cx - h * 0.5, cy - h * 0.1, cx + h * 0.5, cy - h * 0.1, cx + h, cy - h * 0.25)
        cr.curve_to(cx + h * 0.8, cy + h * 0.85, cx - h * 0.8, cy + h * 0.85, cx - h, cy - h * 0.25)
        cr.clip()
        ellipse(cr, cx, cy + h * 0.55, h * 0.55, h * 0.32)
        cr.set_source_rgb(*lighter(style.ACCENT_PINK, 0.1))
        cr.fill()
        cr.restore()
    elif mood == "sad":
        cr.move_to(cx - h * 0.85, cy + h * 0.3)
        cr.curve_to(cx - h * 0.4, cy - h * 0.35, cx + h * 0.4, cy - h * 0.35, cx + h * 0.85,
                    cy + h * 0.3)
        cr.set_source_rgb(*line)
        cr.stroke()
        # a wobble of the lower lip
        cr.new_path()
        cr.move_to(cx - h * 0.25, cy + h * 0.05)
        cr.curve_to(cx - h * 0.1, cy + h * 0.15, cx + h * 0.1, cy + h * 0.15, cx + h * 0.25,
                    cy + h * 0.05)
        cr.set_line_width(width * 0.6)
        cr.stroke()
    elif mood == "weird":
        pts = [(-0.9, 0.0), (-0.55, -0.22), (-0.2, 0.2), (0.15, -0.2), (0.5, 0.18), (0.9, -0.05)]
        cr.move_to(cx + pts[0][0] * h, cy + pts[0][1] * h)
        for px, py in pts[1:]:
            cr.line_to(cx + px * h, cy + py * h)
        cr.set_source_rgb(*line)
        cr.stroke()
        cr.new_path()
        cr.move_to(cx + h * 0.25, cy + h * 0.02)
        cr.curve_to(cx + h * 0.25, cy + h * 0.7, cx + h * 0.7, cy + h * 0.7, cx + h * 0.68,
                    cy + h * 0.05)
        _paint(cr, lighter(style.ACCENT_PINK, 0.05), True, width * 0.7, line=line)
    else:
        cr.move_to(cx - h * 0.8, cy - h * 0.12)
        cr.curve_to(cx - h * 0.35, cy + h * 0.35, cx + h * 0.35, cy + h * 0.35, cx + h * 0.8,
                    cy - h * 0.12)
        cr.set_source_rgb(*line)
        cr.stroke()
    cr.restore()


def eyebrow(cr, cx, cy, w, mood="normal", side=-1, colour=None, width=None):
    """One eyebrow centred at (cx, cy), w long; side -1 for the brow seen on the left.

    normal: a soft arch; happy: a high round arch; sad: inner end raised (worried slope);
    weird: one brow up and one crooked down (side decides which).
    """
    colour = colour or darker(style.BABY_MANE, 0.3)
    width = width or max(4.0, w * 0.2)
    h = w / 2.0
    inner = -side   # +1 means the inner end is on the right
    cr.save()
    cr.set_source_rgb(*colour)
    cr.set_line_width(width)
    cr.new_path()
    if mood == "happy":
        cr.move_to(cx - h, cy + h * 0.15)
        cr.curve_to(cx - h * 0.5, cy - h * 0.6, cx + h * 0.5, cy - h * 0.6, cx + h, cy + h * 0.15)
    elif mood == "sad":
        yi, yo = cy - h * 0.45, cy + h * 0.3
        cr.move_to(cx + inner * h, yi)
        cr.curve_to(cx + inner * h * 0.3, yi + h * 0.05, cx - inner * h * 0.4, yo - h * 0.1,
                    cx - inner * h, yo)
    elif mood == "weird":
        if side < 0:
            cr.move_to(cx - h, cy - h * 0.3)
            cr.curve_to(cx - h * 0.4, cy - h * 0.9, cx + h * 0.4, cy - h * 0.9, cx + h, cy - h * 0.2)
        else:
            cr.move_to(cx - h, cy + h * 0.25)
            cr.line_to(cx - h * 0.3, cy - h * 0.1)
            cr.line_to(cx + h * 0.3, cy + h * 0.2)
            cr.line_to(cx + h, cy - h * 0.15)
    else:
        cr.move_to(cx - h, cy + h * 0.1)
        cr.curve_to(cx - h * 0.5, cy - h * 0.3, cx + h * 0.5, cy - h * 0.3, cx + h, cy + h * 0.1)
    cr.stroke()
    cr.restore()


def eyebrows(cr, left, right, w, mood="normal", colour=None, width=None):
    """Both eyebrows: left and right are (x, y) centres of the brows seen on the left/right."""
    eyebrow(cr, left[0], left[1], w, mood, -1, colour, width)
    eyebrow(cr, right[0], right[1], w, mood, 1, colour, width)


def cheek(cr, cx, cy, r, colour=style.CHEEK, alpha=0.6):
    """A soft blush: a flat pink oval, half see-through, with three tiny freckle marks."""
    cr.save()
    ellipse(cr, cx, cy, r, r * 0.65)
    cr.set_source_rgba(*colour, alpha)
    cr.fill()
    cr.set_source_rgba(1, 1, 1, 0.5 * alpha)
    for dx in (-0.35, 0.0, 0.35):
        ellipse(cr, cx + dx * r, cy - 0.1 * r, r * 0.07, r * 0.07)
        cr.fill()
    cr.restore()


# --------------------------------------------------------------------------------------------
# [SECTION] buttons and icons (added after the first release of the kit)


def round_button(cr, cx, cy, r, colour=style.ACCENT_BLUE, ring=style.WHITE):
    """A round pastel button face: white ring, flat disc, soft outline, shine on top.

    Draw the icon on top afterwards, within about 0.6 r of the centre.
    """
    cr.save()
    fill_ellipse(cr, cx, cy + r * 0.06, r, r, darker(colour, 0.25), False)     # thickness below
    fill_ellipse(cr, cx, cy, r * 0.97, r * 0.97, ring, True, style.OUTLINE_WIDTH * 0.8,)
    cr.restore()
    cr.save()
    ellipse(cr, cx, cy, r * 0.82, r * 0.82)
    _paint(cr, colour, True, style.THIN_OUTLINE)
    cr.new_path()
    cr.arc(cx, cy, r * 0.66, math.radians(200), math.radians(290))
    cr.set_source_rgba(1, 1, 1, 0.6)
    cr.set_line_width(max(2.0, r * 0.1))
    cr.stroke()
    cr.restore()


def speaker(cr, cx, cy, size, colour=style.WHITE, on=True, line=style.INK):
    """A loudspeaker icon about `size` wide: with sound waves when on, crossed out when off."""
    s = size / 2.0
    cr.save()
    cr.new_path()
    cr.move_to(cx - s * 0.9, cy - s * 0.3)
    cr.line_to(cx - s * 0.45, cy - s * 0.3)
    cr.line_to(cx + s * 0.05, cy - s * 0.75)
    cr.line_to(cx + s * 0.05, cy + s * 0.75)
    cr.line_to(cx - s * 0.45, cy + s * 0.3)
    cr.line_to(cx - s * 0.9, cy + s * 0.3)
    cr.close_path()
    _paint(cr, colour, True, max(2.0, size * 0.05), line=line)
    cr.set_line_width(max(2.5, size * 0.08))
    if on:
        cr.set_source_rgb(*colour)
        for k in (0.35, 0.65):
            cr.new_path()
            cr.arc(cx + s * 0.1, cy, s * k + s * 0.15, math.radians(-45), math.radians(45))
            cr.stroke()
    else:
        cr.set_source_rgb(*line)
        cr.new_path()
        cr.move_to(cx + s * 0.3, cy - s * 0.35)
        cr.line_to(cx + s * 0.9, cy + s * 0.35)
        cr.move_to(cx + s * 0.9, cy - s * 0.35)
        cr.line_to(cx + s * 0.3, cy + s * 0.35)
        cr.stroke()
    cr.restore()


def gear(cr, cx, cy, r, colour=style.WHITE, teeth=8, line=style.INK):
    """A rounded cog wheel of radius r with a hole (the settings icon)."""
    cr.save()
    cr.new_path()
    n = teeth * 2
    for i in range(n * 4):
        a = 2 * math.pi * i / (n * 4)
        tooth = (i // 4) % 2 == 0
        rad = r if tooth else r * 0.78
        x, y = cx + rad * math.cos(a), cy + rad * math.sin(a)
        cr.line_to(x, y)
    cr.close_path()
    ellipse(cr, cx, cy, r * 0.33, r * 0.33)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    _paint(cr, colour, True, max(2.0, r * 0.08), line=line)
    cr.restore()


def house(cr, cx, cy, size, colour=style.WHITE, door=style.ACCENT_PINK, line=style.INK):
    """A little house icon about `size` wide (the way back to the room choice)."""
    s = size / 2.0
    cr.save()
    cr.new_path()
    cr.move_to(cx, cy - s)
    cr.line_to(cx + s, cy - s * 0.05)
    cr.line_to(cx + s * 0.72, cy - s * 0.05)
    cr.line_to(cx + s * 0.72, cy + s * 0.8)
    cr.line_to(cx - s * 0.72, cy + s * 0.8)
    cr.line_to(cx - s * 0.72, cy - s * 0.05)
    cr.line_to(cx - s, cy - s * 0.05)
    cr.close_path()
    _paint(cr, colour, True, max(2.0, size * 0.05), line=line)
    cr.new_path()
    rounded_box(cr, cx - s * 0.22, cy + s * 0.2, s * 0.44, s * 0.6, s * 0.15)
    _paint(cr, door, True, max(1.5, size * 0.035), line=line)
    cr.restore()


def arrow_shape(cr, cx, cy, w, h, direction=0.0):
    """Add a fat rounded arrow to the path, w wide, h long, pointing down (+direction deg)."""
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(math.radians(direction))
    hw, hh = w / 2.0, h / 2.0
    shaft = hw * 0.48
    neck = hh - h * 0.5
    cr.new_path()
    cr.move_to(-shaft, -hh + shaft)
    cr.curve_to(-shaft, -hh, shaft, -hh, shaft, -hh + shaft)
    cr.line_to(shaft, neck)
    cr.line_to(hw, neck)
    cr.line_to(0, hh)
    cr.line_to(-hw, neck)
    cr.line_to(-shaft, neck)
    cr.close_path()
    cr.restore()


# --------------------------------------------------------------------------------------------
# [SECTION] whole ponies (for thumbnails, previews and scenes that need no separate layers)


def face(cr, fp, mood="happy", coat=style.BABY_COAT, eyes="open", brows=True, cheeks=True,
         look=(0.0, 0.0), iris=style.IRIS, brow_colour=None, width=None):
    """Eyes, brows, mouth and cheeks of a head at FacePoints fp, in one go.

    eyes "open", "closed" (sleeping lids) or "happy" (^ ^); look (-1..1, -1..1) shifts the
    pupils towards a side; mood is that of lips() and eyebrow().
    """
    r = fp.r
    w = width or max(1.5, r * 0.035)
    for (ex, ey), side in ((fp.left_eye, -1), (fp.right_eye, 1)):
        if eyes == "open":
            eye_white(cr, ex, ey, fp.eye_rx, fp.eye_ry, w)
            pupil(cr, ex + look[0] * fp.eye_rx * 0.35, ey + look[1] * fp.eye_ry * 0.3 + r * 0.02,
                  fp.pupil_r, iris)
            eyelid(cr, ex, ey, fp.eye_rx, fp.eye_ry, 1, coat, side, width=w * 1.3)
        elif eyes == "happy":
            closed_eye(cr, ex, ey, fp.eye_rx, fp.eye_ry, coat, "happy", side, width=w * 1.5)
        else:
            closed_eye(cr, ex, ey, fp.eye_rx, fp.eye_ry, coat, "sleep", side, width=w * 1.3)
    if brows:
        eyebrows(cr, fp.left_brow, fp.right_brow, fp.brow_w, mood, brow_colour,
                 max(1.5, r * 0.06))
    lips(cr, *fp.mouth, fp.mouth_w, mood, width=max(1.5, r * 0.05))
    if cheeks:
        cheek(cr, *fp.left_cheek, r * 0.2)
        cheek(cr, *fp.right_cheek, r * 0.2)


def pony(cr, cx, cy, r, coat=style.BABY_COAT, mane_colour=style.BABY_MANE, hoof=style.HOOF,
         pose="sit", mood="happy", eyes="open", wings_colour=None, horn_colour=None,
         belly=None, tail_side=1, mane_style=0, look=(0.0, 0.0), iris=style.IRIS, width=None):
    """A whole pony whose head (radius r) is centred at (cx, cy), body below it.

    The body is centred at (cx, cy + 1.35 r) with size 0.85 r (sit) or 0.95 r (stand), hooves
    reach about cy + 2.35 r. wings_colour / horn_colour add wings and a horn; belly gives the
    round belly of an expecting mother. Returns the head's FacePoints.
    """
    w = width or max(1.5, r * 0.05)
    s = 0.85 * r if pose == "sit" else 0.95 * r
    by = cy + 1.35 * r
    if wings_colour:
        for sd in (-1, 1):
            wings(cr, cx + sd * 0.5 * s, by - 0.1 * s, 1.7 * r, wings_colour, (sd,), w, 1.4)
    body(cr, cx, by, s, coat, hoof, mane_colour, pose, tail_side, belly, w)
    fp = head(cr, cx, cy, r, coat, width=w)
    mane(cr, cx, cy, r, mane_colour, mane_style, w)
    if horn_colour:
        horn(cr, fp.horn_base[0], fp.horn_base[1] + 0.1 * r, 0.8 * r, horn_colour, width=w)
    face(cr, fp, mood, coat, eyes, True, True, look, iris, width=w * 0.7)
    return fp


# --------------------------------------------------------------------------------------------
# [SECTION] baby things (added for the bed and care rooms)


def _nappy_print(cr, kind, cx, cy, w, h):
    if kind == "dots":
        for i in range(-2, 3):
            for j in range(-1, 3):
                fill_ellipse(cr, cx + i * w * 0.2 + (j % 2) * w * 0.1, cy + j * h * 0.22,
                             w * 0.035, w * 0.035, style.ACCENT_BLUE, False)
    elif kind == "hearts":
        for dx, dy in ((-0.22, 0.02), (0.18, 0.05), (-0.02, 0.3)):
            heart(cr, cx + dx * w, cy + dy * h, w * 0.16, style.ACCENT_RED, False)
    elif kind == "stars":
        for dx, dy in ((-0.24, 0.05), (0.2, 0.0), (0.0, 0.3)):
            star(cr, cx + dx * w, cy + dy * h, w * 0.09, style.ACCENT_ORANGE, outline=False)


def nappy(cr, cx, cy, w, h, colour=style.WHITE, tab=style.ACCENT_BLUE, print_kind="dots"):
    """A baby's nappy seen from the front, centred at (cx, cy), w by h: waistband, two tabs and
    a print ("dots", "hearts", "stars" or None)."""
    cr.save()
    hw, hh = w / 2.0, h / 2.0
    cr.new_path()
    cr.move_to(cx - hw, cy - hh)
    cr.line_to(cx + hw, cy - hh)
    cr.curve_to(cx + hw, cy, cx + hw * 0.55, cy + hh * 0.6, cx + hw * 0.3, cy + hh)
    cr.line_to(cx - hw * 0.3, cy + hh)
    cr.curve_to(cx - hw * 0.55, cy + hh * 0.6, cx - hw, cy, cx - hw, cy - hh)
    cr.close_path()
    shape = cr.copy_path()
    _paint(cr, colour)
    if print_kind:
        cr.save()
        cr.append_path(shape)
        cr.clip()
        _nappy_print(cr, print_kind, cx, cy, w, h)
        cr.restore()
    box(cr, cx - hw, cy - hh, w, h * 0.2, h * 0.1, lighter(colour, 0.5), True, style.THIN_OUTLINE,
        shine=False)
    for sx in (-1, 1):
        fill_ellipse(cr, cx + sx * hw * 0.78, cy - hh * 0.55, w * 0.11, h * 0.1, tab, True,
                     style.THIN_OUTLINE)
    cr.restore()


def teddy(cr, cx, cy, size, fur=None):
    """A sitting teddy bear with a red bow, about size wide and tall, centred at (cx, cy)."""
    fur = fur or style.rgb("#e2b07f")
    k = size / 84.0
    cr.save()
    cr.translate(cx - 42 * k, cy - 42 * k)
    cr.scale(k, k)
    fill_ellipse(cr, 42, 62, 24, 20, fur)
    for sx in (-1, 1):
        fill_ellipse(cr, 42 + sx * 22, 70, 9, 9, fur)
        fill_ellipse(cr, 42 + sx * 19, 18, 10, 10, fur)
        fill_ellipse(cr, 42 + sx * 19, 18, 5, 5, style.CHEEK, False)
    fill_ellipse(cr, 42, 34, 23, 21, fur)
    fill_ellipse(cr, 42, 42, 10, 8, lighter(fur, 0.5), True, style.THIN_OUTLINE)
    fill_ellipse(cr, 42, 39, 4, 3, style.INK, False)
    for sx in (-1, 1):
        fill_ellipse(cr, 42 + sx * 9, 30, 3, 3.5, style.INK, False)
    box(cr, 30, 50, 24, 8, 4, style.ACCENT_RED, True, style.THIN_OUTLINE, shine=False)
    cr.restore()
