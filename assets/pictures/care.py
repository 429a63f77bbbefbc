"""Pictures of the care room: its tool row, the tools in the hand, the cream, the talc, the stray
hairs and the nappies. The room reuses the bed room's nursery, bed, baby and toys (bed.py);
what both draw (the nappy, the teddy) comes from the kit, so neither module imports the other.

Sections
  [SECTION] tool row     eight buttons of one size, as the row lays them out side by side
  [SECTION] tools        what follows the finger, drawn so the part that acts is where the room
                         tests for it
  [SECTION] effects      cream, talc and the stray hairs the comb takes away
  [SECTION] nappies      three nappies, worn and in the strip
"""
import math

import cairo

import kit
import style
from picture import picture
from style import darker, lighter

MANE = style.BABY_MANE
NAPPY_SIZE = (104, 84)       # the bed room draws nappy 1 at this size on the baby too

# (body, tabs, print) of nappies 1..3; the first is the kit's plain nappy
NAPPIES = [
    (style.WHITE, style.ACCENT_BLUE, "dots"),
    (lighter(style.ACCENT_PINK, 0.55), style.ACCENT_PINK, "hearts"),
    (lighter(style.ACCENT_YELLOW, 0.35), style.ACCENT_GREEN, "stars"),
]


def draw_nappy(cr, number, cx, cy):
    kit.nappy(cr, cx, cy, NAPPY_SIZE[0] - 6, NAPPY_SIZE[1] - 6, *NAPPIES[number - 1])


# --------------------------------------------------------------------------------------------
# [SECTION] tool row
#
# The row spaces its items by their own widths plus 20 window units (about 43 reference
# units). At 100 by 110 the six tools (with the bath room's wider towel button) fit between
# x 25 and 891 when the row is in, and when it slides back to x -600 only the milk, powder,
# nappy and toy buttons are left on screen. Like the bath room's shelf tools they are the
# objects themselves, without a frame.
BUTTON = (100, 110)


def cream_jar(cr, cx, cy, s, open_lid=False):
    """A round jar of baby cream, s wide; open it shows the cream's swirl, the lid beside it."""
    jar = style.rgb("#fbd38a")
    kit.box(cr, cx - s * 0.45, cy - s * 0.1, s * 0.9, s * 0.55, s * 0.12, jar, True,
            max(2.0, s * 0.05))
    kit.box(cr, cx - s * 0.3, cy + 0.02 * s, s * 0.6, s * 0.3, s * 0.08, style.WHITE, True,
            max(1.5, s * 0.035), shine=False)
    kit.heart(cr, cx, cy + s * 0.17, s * 0.18, style.ACCENT_PINK, False)
    if open_lid:
        kit.fill_ellipse(cr, cx, cy - s * 0.1, s * 0.45, s * 0.12, lighter(jar, 0.6), True,
                         max(2.0, s * 0.04))
        _cream_swirl(cr, cx, cy - s * 0.14, s * 0.36)
    else:
        kit.box(cr, cx - s * 0.5, cy - s * 0.3, s, s * 0.24, s * 0.1, style.ACCENT_PINK, True,
                max(2.0, s * 0.05))


def _cream_swirl(cr, cx, cy, s):
    cream = style.rgb("#fff6d8")
    cr.save()
    cr.new_path()
    cr.move_to(cx - s * 0.9, cy + s * 0.05)
    cr.curve_to(cx - s * 0.9, cy - s * 0.45, cx - s * 0.2, cy - s * 0.5, cx, cy - s * 0.95)
    cr.curve_to(cx + s * 0.15, cy - s * 0.5, cx + s * 0.9, cy - s * 0.45, cx + s * 0.9,
                cy + s * 0.05)
    cr.close_path()
    kit._paint(cr, cream, True, max(1.5, s * 0.08), line=darker(style.ACCENT_YELLOW, 0.2))
    cr.restore()


def comb(cr, cx, cy, length, angle, colour=style.ACCENT_PINK, lw=style.OUTLINE_WIDTH):
    """A comb with a handle, its toothed head centred at (cx, cy), `length` long, turned by
    `angle` degrees (0: head on the left, handle to the right, teeth down)."""
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(math.radians(angle))
    L = length
    # teeth under the head's spine
    n = 9
    head_w = L * 0.5
    for i in range(n):
        x = -head_w / 2 + (i + 0.5) * head_w / n
        kit.box(cr, x - L * 0.018, 0, L * 0.036, L * 0.2, L * 0.018, lighter(colour, 0.2), True,
                lw * 0.5, shine=False)
    kit.box(cr, -head_w / 2 - L * 0.02, -L * 0.09, head_w + L * 0.1, L * 0.12, L * 0.05, colour,
            True, lw, shine=False)
    # handle
    kit.box(cr, head_w / 2, -L * 0.1, L * 0.48, L * 0.13, L * 0.065, colour, True, lw)
    kit.heart(cr, head_w / 2 + L * 0.27, -L * 0.035, L * 0.08, style.WHITE, False)
    cr.restore()


def baby_bottle(cr, cx, top, h, milk=1.0, bubbles=False, lw=style.OUTLINE_WIDTH):
    """A feeding bottle standing teat up, its teat tip at (cx, top), h tall; milk 0..1 full."""
    w = h * 0.52
    teat = style.rgb("#f7c9a6")
    # teat, collar, body
    cr.new_path()
    cr.move_to(cx - w * 0.22, top + h * 0.22)
    cr.curve_to(cx - w * 0.22, top + h * 0.1, cx - w * 0.1, top, cx, top)
    cr.curve_to(cx + w * 0.1, top, cx + w * 0.22, top + h * 0.1, cx + w * 0.22, top + h * 0.22)
    cr.close_path()
    kit._paint(cr, teat, True, lw * 0.7)
    body_top = top + h * 0.3
    body_h = h * 0.68
    kit.box(cr, cx - w / 2, body_top, w, body_h, w * 0.3, lighter(style.ACCENT_BLUE, 0.7), True,
            lw)
    cr.save()
    cr.new_path()
    kit.rounded_box(cr, cx - w / 2 + lw, body_top + lw, w - 2 * lw, body_h - 2 * lw, w * 0.26)
    cr.clip()
    level = body_top + body_h * (1 - 0.9 * milk)
    cr.rectangle(cx - w, level, 2 * w, body_h * 2)
    cr.set_source_rgb(*style.WHITE)
    cr.fill()
    if bubbles:
        for bx, by, br in ((-0.15, 0.72, 0.06), (0.12, 0.82, 0.045), (0.05, 0.62, 0.035)):
            kit.fill_ellipse(cr, cx + bx * w * 2, body_top + by * body_h, br * w * 2,
                             br * w * 2, lighter(style.ACCENT_BLUE, 0.85), True, 1.5)
    cr.restore()
    for k in (0.35, 0.55, 0.75):
        cr.move_to(cx + w * 0.18, body_top + body_h * k)
        cr.line_to(cx + w * 0.38, body_top + body_h * k)
    cr.set_source_rgb(*darker(style.ACCENT_BLUE, 0.2))
    cr.set_line_width(max(1.5, lw * 0.5))
    cr.stroke()
    kit.box(cr, cx - w * 0.36, top + h * 0.19, w * 0.72, h * 0.13, h * 0.04, style.ACCENT_BLUE,
            True, lw * 0.8, shine=False)


def powder_tin(cr, cx, cy, h, lw=style.OUTLINE_WIDTH):
    """A tin of talc standing up, its shaker cap on top, centred at (cx, cy), h tall."""
    w = h * 0.62
    tin = style.rgb("#cfe6fb")
    top = cy - h / 2
    kit.box(cr, cx - w / 2, top + h * 0.2, w, h * 0.8, w * 0.18, tin, True, lw)
    kit.fill_ellipse(cr, cx, top + h * 0.16, w * 0.44, h * 0.08, style.ACCENT_PURPLE, True, lw)
    kit.box(cr, cx - w * 0.46, top + h * 0.14, w * 0.92, h * 0.1, h * 0.04, style.ACCENT_PURPLE,
            True, lw * 0.8, shine=False)
    for dx in (-0.18, 0.0, 0.18):
        kit.fill_ellipse(cr, cx + dx * w, top + h * 0.15, w * 0.035, w * 0.03,
                         darker(style.ACCENT_PURPLE, 0.4), False)
    kit.box(cr, cx - w * 0.36, top + h * 0.42, w * 0.72, h * 0.34, w * 0.1, style.WHITE, True,
            lw * 0.6, shine=False)
    kit.star(cr, cx, top + h * 0.59, w * 0.18, style.ACCENT_YELLOW, width=lw * 0.5)


@picture("cream_button.png", *BUTTON)
def _(cr):
    cream_jar(cr, 50, 62, 84)


@picture("cream_bottle.png", *BUTTON)
def _(cr):
    # the button while the cream is in the hand: the jar stands open
    cream_jar(cr, 50, 66, 84, open_lid=True)


@picture("hair_brush_button.png", *BUTTON)
def _(cr):
    comb(cr, 30, 74, 100, -40, style.ACCENT_PURPLE)


@picture("milk_button.png", *BUTTON)
def _(cr):
    cr.save()
    cr.translate(50, 56)
    cr.rotate(math.radians(18))
    baby_bottle(cr, 0, -50, 100)
    cr.restore()


@picture("powder_button.png", *BUTTON)
def _(cr):
    powder_tin(cr, 50, 56, 100)


@picture("Pamper_button.png", *BUTTON)
def _(cr):
    # the nappy is wider than the button; shrink it so its side tabs stay inside
    cr.save()
    cr.translate(50, 56)
    cr.scale(0.88, 0.88)
    draw_nappy(cr, 1, 0, 0)
    cr.restore()


@picture("toy-button.png", *BUTTON)
def _(cr):
    kit.teddy(cr, 50, 56, 92)


# --------------------------------------------------------------------------------------------
# [SECTION] tools
#
# The room puts a tool's centre under the finger. The comb's teeth sit up and to the left of
# the finger, where the room keeps the comb's hidden tip; the bottle's teat tip is near the top
# edge so that the bottle, placed at (525, 415) while feeding, has it at the mouth (517, 465).


@picture("cream_tool.png", 96, 90)
def _(cr):
    cream_jar(cr, 48, 50, 78, open_lid=True)


@picture("hair_brush_tool.png", 170, 130)
def _(cr):
    # head centred 50 left of and 34 above the centre, handle down to the right
    comb(cr, 46, 36, 140, 30, style.ACCENT_PURPLE)


MILK = (76, 112)


@picture("milk_tool.png", *MILK)
def _(cr):
    baby_bottle(cr, MILK[0] / 2, 4, MILK[1] - 8, 1.0)


@picture("milk_tool copy.png", *MILK)
def _(cr):
    # the bottle while the baby drinks: half empty, bubbles rising
    baby_bottle(cr, MILK[0] / 2, 4, MILK[1] - 8, 0.45, True)


@picture("powder_tool.png", 80, 124)
def _(cr):
    powder_tin(cr, 40, 62, 116)


# --------------------------------------------------------------------------------------------
# [SECTION] effects


def smooth_blob(cr, pts):
    """A closed smooth path through the points (Catmull-Rom turned into Bezier curves)."""
    n = len(pts)
    cr.new_path()
    cr.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        cr.curve_to(*c1, *c2, *p2)
    cr.close_path()


@picture("cream_mask_yellow.png", 190, 140)
def _(cr):
    # shown at 1.2 at (516, 368): the cream covers the tummy from y 284 to 452
    cream = style.rgb("#fff0b8")
    pts = []
    for i in range(12):
        t = i * 2 * math.pi / 12
        r = 1.0 + 0.06 * math.sin(3 * t) + 0.05 * math.cos(5 * t)
        pts.append((95 + 86 * r * math.cos(t), 70 + 60 * r * math.sin(t)))
    smooth_blob(cr, pts)
    kit._paint(cr, cream, True, style.THIN_OUTLINE, line=darker(cream, 0.15))
    cr.set_source_rgba(1, 1, 1, 0.8)
    cr.set_line_width(5)
    for x, y, r, a0, a1 in ((60, 50, 22, 200, 330), (120, 82, 26, 20, 160),
                            (130, 40, 16, 190, 320), (70, 95, 16, 30, 150)):
        cr.new_path()
        cr.arc(x, y, r, math.radians(a0), math.radians(a1))
        cr.stroke()


@picture("powder_talc.png", 80, 52)
def _(cr):
    # a soft white dusting: a hazy patch and a sprinkle of grains
    cr.save()
    for k, a in ((1.0, 0.35), (0.75, 0.45), (0.5, 0.55)):
        kit.ellipse(cr, 40, 26, 36 * k, 22 * k)
        cr.set_source_rgba(1, 1, 1, a)
        cr.fill()
    for i in range(22):
        t = i * 2.399
        r = 4 + 30 * ((i * 0.618) % 1.0)
        kit.fill_ellipse(cr, 40 + r * math.cos(t), 26 + r * 0.6 * math.sin(t), 2.2, 2.2,
                         style.WHITE, False)
    cr.restore()


def _hair_lock(cr, curl):
    """A stray lock of the baby's mane: a wavy tuft, curled at the tip when curl is set."""
    # drawn on a 40 box and shrunk about its middle so the thick stroke stays inside
    cr.save()
    cr.translate(20, 20)
    cr.scale(0.74, 0.74)
    cr.translate(-20, -20)
    cr.new_path()
    cr.move_to(10, 36)
    if curl:
        cr.curve_to(4, 24, 18, 10, 28, 14)
        cr.curve_to(38, 18, 34, 30, 26, 28)
        cr.curve_to(22, 27, 22, 22, 27, 21)
    else:
        cr.curve_to(6, 22, 24, 22, 18, 10)
        cr.curve_to(28, 16, 34, 8, 32, 4)
    # a shade darker than the mane, so the tangles stand out on it
    cr.set_source_rgb(*darker(MANE, 0.45))
    cr.set_line_width(10)
    cr.stroke_preserve()
    cr.set_source_rgb(*darker(MANE, 0.12))
    cr.set_line_width(5.5)
    cr.stroke()
    cr.restore()


@picture("hair1.png", 40, 40)
def _(cr):
    _hair_lock(cr, False)


@picture("hair2.png", 40, 40)
def _(cr):
    _hair_lock(cr, True)


# --------------------------------------------------------------------------------------------
# [SECTION] nappies
#
# The same picture is the thumbnail in the strip and the nappy the baby wears at (512, 319).

for _n in range(1, 4):
    def _nappy(cr, n=_n):
        draw_nappy(cr, n, NAPPY_SIZE[0] / 2, NAPPY_SIZE[1] / 2)
    picture(f"pampers{_n}.png", *NAPPY_SIZE)(_nappy)
