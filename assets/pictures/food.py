"""Food room: the baby's layers, the foods with their bite frames, the wish bubble, the food
strip thumbnails and the music player.

The baby's head (hair, face, eye whites, pupils, eyelids, lips) is shared with the treatment
room, where the same face sits on the expecting mother's body (treatment.py imports the
geometry from here). Every layer placed at (512, 480) uses one canvas, so the layers stack
into one pony; the head leans a little to the left, so its features are drawn in a tilted frame.

Sections
  geometry   canvases, the tilted head frame
  baby       hair, face, eye whites, pupils, eyelids, lips, body, headphones
  foods      the thirteen foods, their bite frames, glasses and juices, thumbnails
  wish       thought bubble
  buttons    food and music buttons
  player     music player body, its buttons and song pictures
"""
import math
import sys

import cairo

import kit
import style
from mother import BABY_AT, BABY_SIZE, COAT, MANE, fill_path, to_canvas
from picture import picture
from style import darker, lighter

# --------------------------------------------------------------------------------------------
# [SECTION] geometry

EYE_L = (326.0, 608.0)        # pupil rest points
EYE_R = (400.0, 619.0)
EYELID_AT = (373, 619)
EYELID_SIZE = (180, 120)       # both eyes with their outer lashes
PUPIL_SIZE = (46, 50)

EYE_MID = ((EYE_L[0] + EYE_R[0]) / 2, (EYE_L[1] + EYE_R[1]) / 2)
TILT = math.atan2(EYE_R[1] - EYE_L[1], EYE_R[0] - EYE_L[0])    # the head leans left
EYE_DX = math.hypot(EYE_R[0] - EYE_L[0], EYE_R[1] - EYE_L[1]) / 2
HEAD_R = 104.0
HEAD_CY = 0.05 * HEAD_R       # kit.head centre in the head frame, so its eye line is y = 0
EYE_RX, EYE_RY = 0.25 * HEAD_R, 0.31 * HEAD_R
IRIS_R = 0.17 * HEAD_R
MOUTH_Y = 85.0                # lips, in the head frame: over the pill and thermometer target
MOUTH_W = 42.0

def head_to_ref(x, y):
    """Reference point of a point of the tilted head frame (x right, y down, eye line y = 0)."""
    c, s = math.cos(TILT), math.sin(TILT)
    return (EYE_MID[0] + x * c + y * s, EYE_MID[1] + x * s - y * c)


def enter_head_frame(cr, at, size):
    """Move the origin to the point between the eyes and lean the axes with the head."""
    cr.translate(*to_canvas(EYE_MID, at, size))
    cr.rotate(-TILT)


def baby_layer(name, draw):
    """A layer of the pony at (512, 480), drawn in the head frame."""
    def paint(cr):
        enter_head_frame(cr, BABY_AT, BABY_SIZE)
        draw(cr)
    picture(name, *BABY_SIZE)(paint)


def ink_extents(draw, size):
    """(x, y, w, h) of the pixels that draw(cr) covers on a canvas of `size`."""
    w, h = size
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    draw(cairo.Context(surface))
    surface.flush()
    data, stride = surface.get_data(), surface.get_stride()
    a = 3 if sys.byteorder == "little" else 0      # alpha byte of a native-endian pixel
    rows = [y for y in range(h) if any(data[y * stride + a:y * stride + 4 * w:4])]
    cols = [x for x in range(w) if any(data[y * stride + 4 * x + a] for y in rows)]
    return (cols[0], rows[0], cols[-1] + 1 - cols[0], rows[-1] + 1 - rows[0])


# --------------------------------------------------------------------------------------------
# [SECTION] baby


def _hair(cr):
    kit.mane(cr, 0, HEAD_CY, HEAD_R, MANE, forelock=False)


def _face(cr):
    kit.head(cr, 0, HEAD_CY, HEAD_R, COAT)
    for sx in (-1, 1):
        kit.cheek(cr, sx * 70, 42, 15)
    kit.mane(cr, 0, HEAD_CY, HEAD_R, MANE, sides=False)


def _eye_whites(cr):
    for sx in (-1, 1):
        kit.eye_white(cr, sx * EYE_DX, 0, EYE_RX, EYE_RY)


baby_layer("food_hair.png", _hair)
baby_layer("food_face.png", _face)
baby_layer("whitepart.png", _eye_whites)
for _mood in ("happy", "sad", "normal", "weird"):
    baby_layer(f"food_lips_{_mood}.png",
               lambda cr, m=_mood: kit.lips(cr, 0, MOUTH_Y, MOUTH_W, m))


def _pupil(cr):
    cr.translate(PUPIL_SIZE[0] / 2, PUPIL_SIZE[1] / 2)
    cr.rotate(-TILT)
    kit.pupil(cr, 0, 0, IRIS_R)


picture("food_eye_L.png", *PUPIL_SIZE)(_pupil)
picture("food_eye_R.png", *PUPIL_SIZE)(_pupil)


def _eyelids(frame):
    def draw(cr):
        enter_head_frame(cr, EYELID_AT, EYELID_SIZE)
        for sx in (-1, 1):
            # painted with the face (muzzle, cheeks, fringe) where the lid lies over it
            kit.eyelid(cr, sx * EYE_DX, 0, EYE_RX, EYE_RY, frame, COAT, side=sx, skin=_face)
    return draw


for _f in range(1, 6):
    picture(f"food_eyeani_{_f}.png", *EYELID_SIZE)(_eyelids(_f))


def _baby_body(cr):
    # The body sits upright under the leaning head, so it is drawn in canvas axes.
    cx, top = to_canvas((420, 522), BABY_AT, BABY_SIZE)
    s = 145
    kit.body(cr, cx, top + 0.7 * s, s, COAT, pose="sit", tail_colour=MANE)
    # a bib: this is where the baby eats
    bx, by = cx, top + 0.12 * s
    cr.save()
    cr.new_path()
    cr.move_to(bx - 62, by)
    cr.curve_to(bx - 66, by + 70, bx - 30, by + 96, bx, by + 96)
    cr.curve_to(bx + 30, by + 96, bx + 66, by + 70, bx + 62, by)
    cr.curve_to(bx + 30, by + 18, bx - 30, by + 18, bx - 62, by)
    cr.close_path()
    fill_path(cr, style.WHITE, style.THIN_OUTLINE, line=darker(style.ACCENT_BLUE, 0.2))
    cr.new_path()
    cr.move_to(bx - 52, by + 14)
    cr.curve_to(bx - 54, by + 64, bx - 24, by + 84, bx, by + 84)
    cr.curve_to(bx + 24, by + 84, bx + 54, by + 64, bx + 52, by + 14)
    cr.set_source_rgb(*style.ACCENT_BLUE)
    cr.set_line_width(3)
    cr.set_dash([7, 6])
    cr.stroke()
    cr.restore()
    kit.heart(cr, bx, by + 52, 30, style.ACCENT_PINK, width=style.THIN_OUTLINE)


picture("food_body.png", *BABY_SIZE)(_baby_body)

# Headphones: both pictures sit at (643, 559) in the body layer, under the head, so the cups
# and band are drawn where they stick out beside and above the mane.
PHONES_AT = (643, 559)
PHONES_UP_SIZE = (940, 410)
PHONES_DOWN_SIZE = (340, 400)
CUP_X = 146.0
PLAYER_AT = (875, 505)
PLAYER_SIZE = (190, 300)


def _headset(cr):
    cx, cy = to_canvas(EYE_MID, PHONES_AT, PHONES_UP_SIZE)
    cr.translate(cx, cy)
    cr.rotate(-TILT)
    band = style.ACCENT_PURPLE
    cr.new_path()
    cr.save()
    cr.scale(CUP_X, 128)
    cr.arc(0, 0, 1, math.pi * 1.02, math.pi * 1.98)
    cr.restore()
    cr.set_source_rgb(*darker(band))
    cr.set_line_width(22)
    cr.stroke_preserve()
    cr.set_source_rgb(*band)
    cr.set_line_width(15)
    cr.stroke()
    for sx in (-1, 1):
        x = sx * CUP_X
        kit.fill_ellipse(cr, x, 4, 22, 44, darker(band, 0.15))
        kit.fill_ellipse(cr, x + sx * 10, 4, 26, 40, style.ACCENT_PINK)
        kit.fill_ellipse(cr, x + sx * 12, 4, 13, 21, lighter(style.ACCENT_PINK, 0.4),
                         width=style.THIN_OUTLINE)
        kit.star(cr, x + sx * 12, 4, 9, style.ACCENT_YELLOW, width=1.5)


def _headphone_cord(cr):
    # from the right cup, down behind the body and across to the player's bottom-left
    start = head_to_ref(CUP_X + 12, 44)
    pts = [start, (520, 500), (560, 400), (700, 395), (790, 420)]
    c = [to_canvas(p, PHONES_AT, PHONES_DOWN_SIZE) for p in pts]
    cr.new_path()
    cr.move_to(*c[0])
    cr.curve_to(c[0][0] + 10, c[0][1] + 60, c[1][0] - 20, c[1][1] - 10, *c[1])
    cr.curve_to(c[1][0] + 30, c[1][1] + 40, c[2][0] - 30, c[2][1] - 20, *c[2])
    cr.curve_to(c[2][0] + 40, c[2][1] + 40, c[3][0] - 50, c[3][1] + 20, *c[3])
    cr.curve_to(c[3][0] + 40, c[3][1] - 10, c[4][0] - 30, c[4][1] + 10, *c[4])
    cr.set_source_rgb(*darker(style.ACCENT_PURPLE))
    cr.set_line_width(9)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.ACCENT_PURPLE)
    cr.set_line_width(5)
    cr.stroke()


picture("headphone_up.png", *PHONES_UP_SIZE)(_headset)
picture("headphone_down.png", *PHONES_DOWN_SIZE)(_headphone_cord)

# --------------------------------------------------------------------------------------------
# [SECTION] foods
#
# Every food, bite frame, glass and juice is shown by the same sprite (it keeps the rectangle of
# the first food when its image changes), so they all share one canvas, centred at the mouth.
# The mouth is a little above the canvas centre: bites are taken from the top.

FOOD_SIZE = (140, 160)
W, H = FOOD_SIZE

RED = style.rgb("#f0706a")
GREEN_APPLE = style.rgb("#a8dc6e")
LEAF = style.rgb("#7cc576")
STEM = style.rgb("#9a6b4f")
APPLE_FLESH = style.rgb("#fff6dc")
BUN = style.rgb("#f3bd73")
PATTY = style.rgb("#9b6248")
CHEESE = style.rgb("#fcd34d")
LETTUCE = style.rgb("#8fd47c")
TOMATO = style.rgb("#f47c6c")
BREAD_INSIDE = style.rgb("#fde9c3")
FRY = style.rgb("#fcd96b")
GRAPE_PURPLE = style.rgb("#b68be0")
GRAPE_GREEN = style.rgb("#b9e48a")
SAUSAGE = style.rgb("#e07a5f")
MUSTARD = style.rgb("#fbd24e")
CONE = style.rgb("#f1b878")
STRAWBERRY = style.rgb("#f9a8c9")
MINT = style.rgb("#a6e6c8")
CHOCOLATE = style.rgb("#b07a5a")
CHERRY = style.rgb("#e8556b")
ORANGE = style.rgb("#fba94c")
ORANGE_FLESH = style.rgb("#ffd08a")
JUICES = [style.rgb("#fdb54e"), style.rgb("#f98bb0"), style.rgb("#a9dd6f")]
JUICE_FRUIT = [ORANGE, style.rgb("#f06b86"), style.rgb("#8cc95b")]


def bitten(cr, draw, bites, flesh, r=16):
    """draw(cr) with bites taken out: each bite is a scalloped notch with a band of flesh.

    bites: list of (x, y) notch centres; the notch shows `flesh` along its edge.
    """
    cr.push_group()
    draw(cr)
    if bites:
        def notches(extra):
            cr.new_path()
            for x, y in bites:
                for dx, dy, k in ((0, 0, 1.0), (-0.8, 0.35, 0.62), (0.8, 0.35, 0.62)):
                    kit.ellipse(cr, x + dx * r, y + dy * r, k * r + extra, k * r + extra)
        cr.set_operator(cairo.OPERATOR_ATOP)
        notches(7)
        cr.set_source_rgb(*flesh)
        cr.fill()
        cr.set_operator(cairo.OPERATOR_CLEAR)
        notches(0)
        cr.fill()
        cr.set_operator(cairo.OPERATOR_ATOP)
        notches(0)
        cr.set_source_rgb(*darker(flesh, 0.3))
        cr.set_line_width(3)
        cr.stroke()
        cr.set_operator(cairo.OPERATOR_OVER)
    cr.pop_group_to_source()
    cr.paint()


def _apple_body(colour):
    def draw(cr):
        cr.new_path()
        kit.ellipse(cr, 54, 96, 44, 50)
        kit.ellipse(cr, 86, 96, 44, 50)
        cr.set_source_rgb(*darker(colour))
        cr.set_line_width(style.OUTLINE_WIDTH * 2)
        cr.stroke_preserve()
        cr.set_source_rgb(*colour)
        cr.fill()
        kit.ellipse(cr, 42, 80, 10, 16)
        cr.set_source_rgba(1, 1, 1, 0.55)
        cr.fill()
        cr.new_path()
        cr.move_to(70, 50)
        cr.curve_to(70, 38, 73, 30, 78, 24)
        cr.set_source_rgb(*STEM)
        cr.set_line_width(6)
        cr.stroke()
        cr.new_path()
        cr.move_to(76, 34)
        cr.curve_to(86, 18, 104, 18, 110, 26)
        cr.curve_to(100, 38, 86, 40, 76, 34)
        cr.close_path()
        fill_path(cr, LEAF, style.THIN_OUTLINE)
    return draw


def _apple_core(cr, colour):
    cr.new_path()
    cr.move_to(50, 56)
    cr.curve_to(70, 50, 92, 56, 90, 58)
    cr.curve_to(76, 80, 76, 112, 92, 136)
    cr.curve_to(80, 146, 60, 146, 48, 136)
    cr.curve_to(64, 112, 64, 80, 50, 58)
    cr.close_path()
    fill_path(cr, APPLE_FLESH, line=darker(APPLE_FLESH, 0.3))
    for x, y in ((52, 57), (88, 57), (48, 138), (92, 138)):
        kit.fill_ellipse(cr, x, y, 10, 5, colour, width=style.THIN_OUTLINE)
    for y in (92, 104):
        kit.fill_ellipse(cr, 70, y, 3.5, 6, STEM, outline=False)
    cr.new_path()
    cr.move_to(70, 54)
    cr.curve_to(70, 44, 73, 36, 78, 30)
    cr.set_source_rgb(*STEM)
    cr.set_line_width(6)
    cr.stroke()


APPLE_BITES = [(112, 56), (30, 52), (124, 100), (90, 44)]


def apple(colour):
    def draw(cr, stage):
        if stage >= 5:
            _apple_core(cr, colour)
        else:
            bitten(cr, _apple_body(colour), APPLE_BITES[:stage - 1], APPLE_FLESH, 17)
    return draw


def _burger(cr):
    # bottom bun, patty, cheese, tomato, lettuce, top bun with sesame
    kit.box(cr, 18, 116, 104, 28, 12, BUN, shine=False)
    kit.box(cr, 14, 100, 112, 22, 11, PATTY, shine=False)
    cr.new_path()
    cr.move_to(14, 96)
    for i, x in enumerate(range(14, 127, 14)):
        cr.line_to(x + 7, 108 if i % 2 == 0 else 98)
    cr.line_to(126, 96)
    cr.close_path()
    fill_path(cr, CHEESE, style.THIN_OUTLINE)
    kit.box(cr, 20, 86, 100, 12, 6, TOMATO, width=style.THIN_OUTLINE, shine=False)
    cr.new_path()
    cr.move_to(10, 86)
    for i in range(8):
        x = 10 + i * 15
        cr.curve_to(x + 4, 94, x + 11, 94, x + 15, 86)
    cr.line_to(130, 80)
    cr.line_to(10, 80)
    cr.close_path()
    fill_path(cr, LETTUCE, style.THIN_OUTLINE)
    cr.new_path()
    cr.move_to(14, 82)
    cr.curve_to(14, 30, 126, 30, 126, 82)
    cr.close_path()
    fill_path(cr, BUN)
    for x, y in ((44, 54), (62, 46), (82, 48), (100, 58), (70, 62), (52, 68), (90, 68)):
        kit.fill_ellipse(cr, x, y, 4, 2.5, style.WHITE, width=1.2)


BURGER_BITES = [(124, 50), (128, 92), (100, 36), (126, 128)]


def burger(cr, stage):
    bites = list(BURGER_BITES[:stage - 1])
    if stage >= 5:
        bites += [(104, 70), (104, 110), (80, 40)]
    bitten(cr, _burger, bites, BREAD_INSIDE, 18)


FRIES = [(30, -8), (44, 4), (58, -12), (72, 2), (86, -10), (100, 6), (52, -2), (80, -4),
         (66, -14), (38, -4)]
FRIES_LEFT = {1: 10, 2: 7, 3: 4, 4: 1}


def fries(cr, stage):
    for x, tilt in FRIES[:FRIES_LEFT[stage]]:
        cr.save()
        cr.translate(x, 96)
        cr.rotate(math.radians(tilt))
        kit.box(cr, -7, -62, 14, 70, 4, FRY, width=style.THIN_OUTLINE, shine=False)
        cr.restore()
    cr.new_path()
    cr.move_to(18, 80)
    cr.curve_to(44, 92, 96, 92, 122, 80)
    cr.line_to(110, 150)
    cr.line_to(30, 150)
    cr.close_path()
    fill_path(cr, style.ACCENT_RED)
    kit.star(cr, 70, 116, 16, style.ACCENT_YELLOW, width=style.THIN_OUTLINE)


GRAPE_SPOTS = [(48, 56), (70, 54), (92, 56), (38, 78), (60, 78), (82, 78), (104, 78),
               (50, 100), (72, 100), (94, 100), (60, 122), (82, 122), (71, 142)]
GRAPES_LEFT = {1: 13, 2: 9, 3: 5, 4: 2}


def grapes(colour):
    def draw(cr, stage):
        cr.new_path()
        cr.move_to(70, 56)
        cr.curve_to(70, 40, 74, 30, 80, 22)
        cr.set_source_rgb(*STEM)
        cr.set_line_width(6)
        cr.stroke()
        cr.new_path()
        cr.move_to(74, 36)
        cr.curve_to(60, 16, 36, 20, 30, 30)
        cr.curve_to(44, 44, 62, 44, 74, 36)
        cr.close_path()
        fill_path(cr, LEAF, style.THIN_OUTLINE)
        # the lowest grapes are eaten last, so the bunch empties from the top
        left = GRAPE_SPOTS[len(GRAPE_SPOTS) - GRAPES_LEFT[stage]:]
        for x, y in left:
            kit.fill_ellipse(cr, x, y, 13, 13, colour)
            kit.fill_ellipse(cr, x - 4, y - 5, 4, 3, style.WHITE, outline=False, alpha=0.7)
    return draw


def _hotdog(cr):
    cr.save()
    cr.translate(70, 92)
    cr.rotate(math.radians(-18))
    kit.box(cr, -56, -4, 112, 30, 15, BUN, shine=False)
    kit.box(cr, -66, -16, 132, 24, 12, SAUSAGE, shine=True)
    cr.new_path()
    cr.move_to(-50, -4)
    for i in range(10):
        cr.line_to(-50 + (i + 0.5) * 10, -10 if i % 2 == 0 else 0)
    cr.set_source_rgb(*MUSTARD)
    cr.set_line_width(4)
    cr.stroke()
    kit.box(cr, -58, -28, 116, 20, 10, BUN, shine=True)
    cr.restore()


HOTDOG_BITES = [(128, 56), (110, 62), (92, 70), (76, 76)]


def hotdog(cr, stage):
    bitten(cr, _hotdog, HOTDOG_BITES[:stage - 1], BREAD_INSIDE, 19)


def _cone(cr, bites=()):
    def draw(cr):
        cr.new_path()
        cr.move_to(38, 84)
        cr.line_to(102, 84)
        cr.line_to(72, 154)
        cr.line_to(68, 154)
        cr.close_path()
        fill_path(cr, CONE)
        cr.save()
        cr.move_to(38, 84)
        cr.line_to(102, 84)
        cr.line_to(70, 154)
        cr.close_path()
        cr.clip()
        cr.set_source_rgb(*darker(CONE, 0.2))
        cr.set_line_width(2.5)
        for k in range(-4, 6):
            cr.move_to(30 + k * 16, 80)
            cr.line_to(70 + k * 16, 160)
            cr.move_to(110 - k * 16, 80)
            cr.line_to(70 - k * 16, 160)
        cr.stroke()
        cr.restore()
    bitten(cr, draw, list(bites), lighter(CONE, 0.4), 20)


def _scoop(cr, x, y, r, colour, licks=0):
    """A scoop with a wavy drip edge; each lick leaves a smooth groove on top."""
    cr.new_path()
    cr.move_to(x - r, y + r * 0.25)
    cr.curve_to(x - r * 1.05, y - r * 1.1, x + r * 1.05, y - r * 1.1, x + r, y + r * 0.25)
    for i in range(4):
        x0 = x + r - i * r / 2
        cr.curve_to(x0 - r * 0.1, y + r * 0.55, x0 - r * 0.4, y + r * 0.55, x0 - r / 2,
                    y + r * 0.25)
    cr.close_path()
    fill_path(cr, colour)
    for i in range(licks):
        cr.new_path()
        ly = y - r * 0.55 + i * r * 0.3
        cr.move_to(x - r * 0.55, ly)
        cr.curve_to(x - r * 0.2, ly + r * 0.25, x + r * 0.25, ly + r * 0.25, x + r * 0.6, ly)
        cr.set_source_rgb(*darker(colour, 0.18))
        cr.set_line_width(4)
        cr.stroke()
    kit.fill_ellipse(cr, x - r * 0.45, y - r * 0.45, r * 0.16, r * 0.12, style.WHITE,
                     outline=False, alpha=0.6)


def _sprinkles(cr, x, y, r):
    colours = [style.ACCENT_BLUE, style.ACCENT_YELLOW, style.ACCENT_GREEN, style.WHITE]
    for i, (dx, dy) in enumerate(((-0.5, -0.3), (0.1, -0.55), (0.45, -0.2), (-0.15, 0.0),
                                  (0.3, 0.1))):
        cr.save()
        cr.translate(x + dx * r, y + dy * r)
        cr.rotate(i * 1.3)
        kit.box(cr, -5, -2, 10, 4, 2, colours[i % 4], outline=False, shine=False)
        cr.restore()


def icecream1(cr, stage):
    # one strawberry scoop with a cherry: licked smaller, then the cone is eaten
    if stage <= 4:
        _cone(cr)
        r = {1: 40, 2: 38, 3: 31, 4: 24}[stage]
        y = 88 - r * 0.25
        _scoop(cr, 70, y, r, STRAWBERRY, licks=0 if stage == 1 else 1)
        if stage == 1:
            _sprinkles(cr, 70, y, r)
            kit.fill_ellipse(cr, 70, y - r * 0.8 - 8, 10, 10, CHERRY)
            cr.new_path()
            cr.move_to(70, y - r * 0.8 - 17)
            cr.curve_to(72, y - r * 0.8 - 26, 78, y - r * 0.8 - 30, 84, y - r * 0.8 - 32)
            cr.set_source_rgb(*STEM)
            cr.set_line_width(3)
            cr.stroke()
    elif stage == 5:
        _cone(cr, [(50, 80), (90, 80), (70, 74)])
    else:
        _cone(cr, [(50, 80), (90, 80), (70, 74), (54, 104), (86, 104), (70, 100)])


def icecream2(cr, stage):
    # mint under chocolate: the top scoop goes first, then the lower one, then the cone
    if stage <= 4:
        _cone(cr)
        _scoop(cr, 70, 76, {1: 40, 2: 40, 3: 40, 4: 32}[stage], MINT,
               licks=1 if stage == 4 else 0)
        if stage <= 2:
            _scoop(cr, 70, 42, 34 if stage == 1 else 27, CHOCOLATE, licks=0 if stage == 1 else 2)
        if stage == 1:
            _sprinkles(cr, 70, 42, 34)
    elif stage == 5:
        _cone(cr, [(50, 80), (90, 80), (70, 74)])
    else:
        _cone(cr, [(50, 80), (90, 80), (70, 74), (54, 104), (86, 104), (70, 100)])


def _orange_body(cr):
    kit.fill_ellipse(cr, 70, 96, 52, 52, ORANGE)
    cr.set_source_rgba(*darker(ORANGE, 0.12), 1)
    for x, y in ((50, 80), (84, 76), (96, 108), (60, 118), (74, 98), (44, 102), (88, 128)):
        kit.ellipse(cr, x, y, 2.2, 2.2)
        cr.fill()
    kit.fill_ellipse(cr, 50, 74, 10, 14, style.WHITE, outline=False, alpha=0.45)
    kit.fill_ellipse(cr, 70, 46, 5, 4, STEM, width=1.5)
    cr.new_path()
    cr.move_to(72, 46)
    cr.curve_to(82, 28, 100, 28, 106, 36)
    cr.curve_to(96, 48, 82, 50, 72, 46)
    cr.close_path()
    fill_path(cr, LEAF, style.THIN_OUTLINE)


ORANGE_BITES = [(114, 60), (28, 60), (122, 104), (20, 104), (108, 146)]


def orange(cr, stage):
    bitten(cr, _orange_body, ORANGE_BITES[:stage - 1], ORANGE_FLESH, 19)


# A juice: a glass low on the canvas with its straw reaching up to the lips; the juice level is
# drained from the top of the canvas down, so the juice reaches as high as the rim allows.
GLASS_TOP, GLASS_BOTTOM = 74, 154
GLASS_TOP_W, GLASS_BOTTOM_W = 90, 70
JUICE_TOP = GLASS_TOP + 8


def _glass_outline(cr, top, inset=0):
    y_bot = GLASS_BOTTOM - inset
    t = (top - GLASS_TOP) / (GLASS_BOTTOM - GLASS_TOP)
    half = (GLASS_TOP_W + (GLASS_BOTTOM_W - GLASS_TOP_W) * t) / 2 - inset
    cr.new_path()
    cr.move_to(W / 2 - half, top)
    cr.line_to(W / 2 + half, top)
    cr.line_to(W / 2 + GLASS_BOTTOM_W / 2 - inset, y_bot - 8)
    cr.curve_to(W / 2 + GLASS_BOTTOM_W / 2 - inset, y_bot, W / 2 + GLASS_BOTTOM_W / 2 - 8,
                y_bot, W / 2 + GLASS_BOTTOM_W / 2 - 12, y_bot)
    cr.line_to(W / 2 - GLASS_BOTTOM_W / 2 + 12, y_bot)
    cr.curve_to(W / 2 - GLASS_BOTTOM_W / 2 + 8, y_bot, W / 2 - GLASS_BOTTOM_W / 2 + inset,
                y_bot, W / 2 - GLASS_BOTTOM_W / 2 + inset, y_bot - 8)
    cr.close_path()


def juice_level(k):
    def draw(cr):
        _glass_outline(cr, JUICE_TOP, inset=5)
        cr.set_source_rgb(*JUICES[k])
        cr.fill()
        kit.ellipse(cr, W / 2, JUICE_TOP + 1, GLASS_TOP_W / 2 - 8, 4)
        cr.set_source_rgb(*lighter(JUICES[k], 0.35))
        cr.fill()
        for x, y, r in ((54, 118, 4), (82, 132, 3), (66, 100, 3)):
            kit.fill_ellipse(cr, x, y, r, r, style.WHITE, outline=False, alpha=0.5)
    return draw


def glass(k):
    def draw(cr):
        # striped straw first: it stands in the juice, seen through the glass
        cr.save()
        cr.new_path()
        cr.move_to(62, 140)
        cr.line_to(80, 62)
        cr.set_source_rgb(*darker(style.ACCENT_PINK, 0.25))
        cr.set_line_width(11)
        cr.stroke_preserve()
        cr.set_source_rgb(*style.WHITE)
        cr.set_line_width(7)
        cr.stroke_preserve()
        cr.set_source_rgb(*JUICE_FRUIT[k])
        cr.set_dash([6, 6])
        cr.stroke()
        cr.restore()
        _glass_outline(cr, GLASS_TOP)
        cr.set_source_rgba(*lighter(style.WATER, 0.5), 0.35)
        cr.fill_preserve()
        cr.set_source_rgb(*darker(style.WATER, 0.3))
        cr.set_line_width(style.OUTLINE_WIDTH)
        cr.stroke()
        kit.ellipse(cr, W / 2, GLASS_TOP, GLASS_TOP_W / 2, 5)
        cr.set_source_rgb(*darker(style.WATER, 0.3))
        cr.set_line_width(style.THIN_OUTLINE)
        cr.stroke()
        cr.new_path()
        cr.move_to(38, 86)
        cr.line_to(44, 140)
        cr.set_source_rgba(1, 1, 1, 0.8)
        cr.set_line_width(5)
        cr.stroke()
    return draw


def _fruit_slice(cr, k):
    x, y, r = 104, GLASS_TOP + 2, 20
    cr.new_path()
    cr.arc(x, y, r, math.pi, 2 * math.pi)
    cr.close_path()
    fill_path(cr, JUICE_FRUIT[k], style.THIN_OUTLINE)
    cr.new_path()
    cr.arc(x, y, r - 6, math.pi, 2 * math.pi)
    cr.close_path()
    cr.set_source_rgb(*lighter(JUICE_FRUIT[k], 0.45))
    cr.fill()
    cr.set_source_rgb(*lighter(JUICE_FRUIT[k], 0.8))
    cr.set_line_width(2)
    for a in (1.25, 1.5, 1.75):
        cr.move_to(x, y)
        cr.line_to(x + (r - 6) * math.cos(a * math.pi), y + (r - 6) * math.sin(a * math.pi))
    cr.stroke()


def full_juice(k):
    def draw(cr, stage):
        juice_level(k)(cr)
        glass(k)(cr)
        _fruit_slice(cr, k)
    return draw


# tag: (draw(cr, stage), bite frame format, last frame)
FOODS = {
    1: (apple(RED), "apple%d.png", 5),
    2: (burger, "burger%d.png", 5),
    3: (fries, "fries%d.png", 4),
    4: (grapes(GRAPE_PURPLE), "grapes1_%d.png", 4),
    5: (grapes(GRAPE_GREEN), "grapes2_%d.png", 4),
    6: (apple(GREEN_APPLE), "green_apple_%d.png", 5),
    7: (hotdog, "hotdog_%d.png", 5),
    8: (icecream1, "icecream1_%d.png", 6),
    9: (icecream2, "icecream2_%d.png", 6),
    10: (full_juice(0), None, 0),
    11: (full_juice(1), None, 0),
    12: (full_juice(2), None, 0),
    13: (orange, "orange_%d.png", 6),
}

for _tag, (_draw, _fmt, _last) in FOODS.items():
    picture(f"food{_tag}.png", *FOOD_SIZE)(lambda cr, d=_draw: d(cr, 1))
    if _fmt:
        for _stage in range(2, _last + 1):
            picture(_fmt % _stage, *FOOD_SIZE)(lambda cr, d=_draw, s=_stage: d(cr, s))
for _k in range(3):
    picture(f"glass{_k + 1}.png", *FOOD_SIZE)(glass(_k))
    picture(f"juice{_k + 1}.png", *FOOD_SIZE)(juice_level(_k))

THUMB_SIZE = (90, 90)
THUMB_TINTS = [style.WALL_FOOD, lighter(style.ACCENT_PINK, 0.6), lighter(style.ACCENT_BLUE, 0.6),
               lighter(style.ACCENT_GREEN, 0.6)]


def thumbnail(tag):
    def draw(cr):
        kit.box(cr, 3, 3, THUMB_SIZE[0] - 6, THUMB_SIZE[1] - 6, 18, THUMB_TINTS[tag % 4],
                width=style.THIN_OUTLINE)
        food = FOODS[tag][0]
        x, y, w, h = ink_extents(lambda c: food(c, 1), FOOD_SIZE)
        k = min(70 / w, 70 / h)
        cr.translate(THUMB_SIZE[0] / 2, THUMB_SIZE[1] / 2)
        cr.scale(k, k)
        cr.translate(-(x + w / 2), -(y + h / 2))
        food(cr, 1)
    return draw


for _tag in FOODS:
    picture(f"food_thumb{_tag}.png", *THUMB_SIZE)(thumbnail(_tag))

# --------------------------------------------------------------------------------------------
# [SECTION] wish
#
# The bubble grows from its bottom-right corner at (309, 517), beside the baby's cheek; the
# wished food is shown at (200, 609) at full size, so the cloud is drawn around that point.

BUBBLE_SIZE = (236, 200)
BUBBLE_CORNER = (309, 517)


@picture("pop.png", *BUBBLE_SIZE)
def _(cr):
    at = (BUBBLE_CORNER[0] - BUBBLE_SIZE[0] / 2, BUBBLE_CORNER[1] + BUBBLE_SIZE[1] / 2)
    cx, cy = to_canvas((194, 616), at, BUBBLE_SIZE)
    rx, ry = 80, 70
    cr.new_path()
    puffs = 11
    for i in range(puffs):
        a = 2 * math.pi * i / puffs
        kit.ellipse(cr, cx + rx * math.cos(a), cy + ry * math.sin(a), 22, 22)
    kit.ellipse(cr, cx, cy, rx, ry)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    line = darker(style.ACCENT_BLUE, 0.15)
    cr.set_source_rgb(*line)
    cr.set_line_width(style.OUTLINE_WIDTH * 2)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.WHITE)
    cr.fill()
    for p, r in (((294, 534), 7), ((301, 525), 4)):
        x, y = to_canvas(p, at, BUBBLE_SIZE)
        kit.fill_ellipse(cr, x, y, r, r, style.WHITE, width=style.THIN_OUTLINE)


# --------------------------------------------------------------------------------------------
# [SECTION] buttons

BUTTON_SIZE = (130, 110)


def _round_button(colour, icon):
    def draw(cr):
        w, h = BUTTON_SIZE
        kit.box(cr, 4, 4, w - 8, h - 8, 30, colour)
        icon(cr, w / 2, h / 2 + 2)
    return draw


def _plate_icon(cr, x, y):
    kit.fill_ellipse(cr, x, y + 8, 40, 28, style.WHITE)
    kit.fill_ellipse(cr, x, y + 8, 28, 18, lighter(style.ACCENT_BLUE, 0.5),
                     width=style.THIN_OUTLINE)
    cr.save()
    cr.translate(x - 4, y - 6)
    cr.scale(0.42, 0.42)
    cr.translate(-70, -96)
    apple(RED)(cr, 1)
    cr.restore()
    for sx in (-1, 1):
        kit.box(cr, x + sx * 50 - 4, y - 24, 8, 56, 4, lighter(style.INK, 0.7),
                width=style.THIN_OUTLINE, shine=False)
    for dx in (-3, 0, 3):
        cr.move_to(x - 50 + dx, y - 30)
        cr.line_to(x - 50 + dx, y - 14)
    cr.set_source_rgb(*darker(lighter(style.INK, 0.7)))
    cr.set_line_width(2)
    cr.stroke()


def _note(cr, x, y, size, colour):
    """A pair of quavers joined by a beam."""
    s = size
    for dx in (0, 0.9):
        kit.fill_ellipse(cr, x + (dx - 0.45) * s, y + 0.38 * s, 0.2 * s, 0.15 * s, colour)
    cr.new_path()
    cr.move_to(x - 0.27 * s, y + 0.36 * s)
    cr.line_to(x - 0.27 * s, y - 0.42 * s)
    cr.line_to(x + 0.63 * s, y - 0.52 * s)
    cr.line_to(x + 0.63 * s, y + 0.26 * s)
    cr.set_source_rgb(*darker(colour))
    cr.set_line_width(max(3, 0.09 * s))
    cr.stroke()
    cr.new_path()
    cr.move_to(x - 0.27 * s, y - 0.42 * s)
    cr.line_to(x + 0.63 * s, y - 0.52 * s)
    cr.set_line_width(max(6, 0.16 * s))
    cr.stroke()


def _music_icon(cr, x, y):
    _note(cr, x - 4, y, 64, style.ACCENT_PURPLE)
    kit.sparkle(cr, x + 40, y - 30, 9, style.ACCENT_YELLOW)


picture("food_button.png", *BUTTON_SIZE)(_round_button(style.ACCENT_ORANGE, _plate_icon))
picture("music_button.png", *BUTTON_SIZE)(_round_button(style.ACCENT_BLUE, _music_icon))

# --------------------------------------------------------------------------------------------
# [SECTION] player
#
# The body at (875, 505) has a screen for the song picture at (874, 501) and a pad for the
# buttons: previous (854, 407), next (904, 407), pause (877, 442). Those three are only 50 apart,
# so their pictures are small and kept from overlapping.

SONG_AT = (874, 501)
SONG_SIZE = (148, 76)
PAD_AT = (879, 420)
PREV_AT, NEXT_AT, PAUSE_AT = (854, 407), (904, 407), (877, 442)
SMALL_BUTTON = (44, 38)
PAUSE_BUTTON = (46, 36)
PLAYER_COLOUR = style.rgb("#f7b8d6")


@picture("ipod.png", *PLAYER_SIZE)
def _(cr):
    w, h = PLAYER_SIZE
    kit.box(cr, 6, 6, w - 12, h - 12, 34, PLAYER_COLOUR)
    # speaker
    sx, sy = to_canvas((875, 605), PLAYER_AT, PLAYER_SIZE)
    kit.fill_ellipse(cr, sx, sy, 36, 30, lighter(PLAYER_COLOUR, 0.5))
    cr.set_source_rgb(*darker(PLAYER_COLOUR, 0.25))
    for dy in (-12, 0, 12):
        for dx in (-18, -6, 6, 18):
            if abs(dx) + abs(dy) < 30:
                kit.ellipse(cr, sx + dx, sy + dy, 3, 3)
                cr.fill()
    # screen behind the song picture
    x, y = to_canvas((SONG_AT[0] - SONG_SIZE[0] / 2 - 6, SONG_AT[1] + SONG_SIZE[1] / 2 + 6),
                     PLAYER_AT, PLAYER_SIZE)
    kit.box(cr, x, y, SONG_SIZE[0] + 12, SONG_SIZE[1] + 12, 12, style.rgb("#5b6ea8"),
            shine=False)
    # button pad
    px, py = to_canvas(PAD_AT, PLAYER_AT, PLAYER_SIZE)
    kit.fill_ellipse(cr, px, py, 62, 50, lighter(PLAYER_COLOUR, 0.6))
    kit.fill_ellipse(cr, px, py, 54, 42, lighter(PLAYER_COLOUR, 0.3), width=style.THIN_OUTLINE)


def _triangle(cr, x, y, size, direction):
    """A play-style triangle pointing right (1) or left (-1)."""
    cr.new_path()
    cr.move_to(x + direction * size * 0.55, y)
    cr.line_to(x - direction * size * 0.45, y - size * 0.55)
    cr.line_to(x - direction * size * 0.45, y + size * 0.55)
    cr.close_path()


def _pad_button(size, pressed, glyph):
    def draw(cr):
        w, h = size
        colour = style.ACCENT_PURPLE if not pressed else darker(style.ACCENT_PURPLE, 0.15)
        kit.box(cr, 2, 2, w - 4, h - 4, 12, colour, width=style.THIN_OUTLINE,
                shine=not pressed)
        cr.save()
        if pressed:
            cr.translate(0, 1.5)
        glyph(cr, w / 2, h / 2)
        cr.restore()
    return draw


def _glyph_skip(direction):
    def g(cr, x, y):
        for k in (-1, 1):
            _triangle(cr, x + direction * k * 6 - direction * 1, y, 15, direction)
            cr.set_source_rgb(*style.WHITE)
            cr.fill()
        cr.rectangle(x + direction * 11 - 1.5, y - 8, 3, 16)
        cr.fill()
    return g


def _glyph_pause(cr, x, y):
    cr.set_source_rgb(*style.WHITE)
    for dx in (-6, 6):
        kit.rounded_box(cr, x + dx - 3.5, y - 10, 7, 20, 2)
        cr.fill()


def _glyph_play(cr, x, y):
    _triangle(cr, x + 2, y, 22, 1)
    cr.set_source_rgb(*style.WHITE)
    cr.fill()


for _pressed, _suffix in ((False, ""), (True, "1")):
    picture(f"ipod_trim_next{_suffix}.png", *SMALL_BUTTON)(
        _pad_button(SMALL_BUTTON, _pressed, _glyph_skip(1)))
    picture(f"ipod_trim_pre{_suffix}.png", *SMALL_BUTTON)(
        _pad_button(SMALL_BUTTON, _pressed, _glyph_skip(-1)))
    picture(f"ipod_trim_pause{_suffix}.png", *PAUSE_BUTTON)(
        _pad_button(PAUSE_BUTTON, _pressed, _glyph_pause))
picture("ipod_trim_ply1.png", *PAUSE_BUTTON)(_pad_button(PAUSE_BUTTON, False, _glyph_play))
picture("ipod_trim_ply2.png", *PAUSE_BUTTON)(_pad_button(PAUSE_BUTTON, True, _glyph_play))


def _song_cake(cr, x, y):
    kit.box(cr, x - 24, y - 2, 48, 24, 6, style.ACCENT_PINK, width=style.THIN_OUTLINE,
            shine=False)
    kit.box(cr, x - 18, y - 16, 36, 16, 5, lighter(style.ACCENT_YELLOW, 0.3),
            width=style.THIN_OUTLINE, shine=False)
    for dx in (-9, 0, 9):
        kit.box(cr, x + dx - 2, y - 28, 4, 12, 2, style.ACCENT_BLUE, outline=False, shine=False)
        kit.fill_ellipse(cr, x + dx, y - 31, 2.5, 4, style.ACCENT_ORANGE, outline=False)


def _song_pony(cr, x, y):
    p = kit.head(cr, x, y, 19, style.BABY_COAT, width=2)
    kit.mane(cr, x, y, 19, style.BABY_MANE, sides=False, width=2)
    for e in (p.left_eye, p.right_eye):
        kit.pupil(cr, e[0], e[1], 4.5)
    kit.heart(cr, x + 26, y - 20, 14, style.ACCENT_PINK, width=1.5)


def _song_cradle(cr, x, y):
    cr.new_path()
    cr.arc(x + 4, y - 18, 14, math.radians(120), math.radians(400))
    cr.arc_negative(x + 12, y - 23, 12, math.radians(380), math.radians(130))
    cr.close_path()
    fill_path(cr, style.ACCENT_YELLOW, 1.5)
    cr.new_path()
    cr.move_to(x - 26, y + 2)
    cr.curve_to(x - 20, y + 26, x + 20, y + 26, x + 26, y + 2)
    cr.close_path()
    fill_path(cr, style.WOOD, 2)
    for sx in (-1, 1):
        kit.sparkle(cr, x + sx * 24, y - 22, 5, style.ACCENT_YELLOW)


def _song_star(cr, x, y):
    kit.star(cr, x, y, 24, style.ACCENT_YELLOW, width=2)
    for dx, dy, r in ((-28, -18, 5), (26, -16, 6), (24, 18, 4)):
        kit.sparkle(cr, x + dx, y + dy, r, style.ACCENT_YELLOW)


SONGS = [("Happy Birthday", _song_cake, style.rgb("#f9a8d4")),
         ("Pony Baby", _song_pony, style.rgb("#93c5fd")),
         ("Rock-a-bye", _song_cradle, style.rgb("#c4b5fd")),
         ("Twinkle", _song_star, style.rgb("#7dd3c0"))]


def song_picture(k):
    title, icon, colour = SONGS[k]

    def draw(cr):
        w, h = SONG_SIZE
        kit.box(cr, 1, 1, w - 2, h - 2, 10, lighter(colour, 0.55), width=2, shine=False)
        icon(cr, 36, h / 2 + 2)
        kit.label(cr, title.split()[0] if len(title) > 10 else title, 104, h / 2 - 8, 15,
                  style.INK, outline=False, max_width=80)
        if len(title) > 10:
            kit.label(cr, title.split()[1], 104, h / 2 + 12, 15, style.INK, outline=False,
                      max_width=80)
        _note(cr, 132, 14, 14, darker(colour, 0.2))
    return draw


for _k in range(4):
    picture(f"food_music{_k + 1}.png", *SONG_SIZE)(song_picture(_k))
