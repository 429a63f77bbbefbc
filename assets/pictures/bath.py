"""Bath room pictures: garden, tub, the baby in layers, toys, dirt, the tool shelf and tools.

Sections: [coords] [scenery] [tub] [baby] [eyes] [toys] [shelf] [tools] [effects] [dirt]
Reference points (1024 by 768, y up) are turned into canvas pixels by Canvas.p, so that
every layer lines up with the places the room puts its sprites.
"""
import math

import cairo

import kit
import style
from picture import picture
from style import darker, lighter

# --------------------------------------------------------------------------------------------
# [SECTION] coords


class Canvas:
    """A picture of w by h pixels that the room centres on reference point (x, y)."""

    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    def p(self, X, Y):
        return (X - self.x + self.w / 2.0, self.h / 2.0 - (Y - self.y))


SCREEN = Canvas(512, 384, 1024, 768)
BODY = Canvas(519, 450, 440, 480)   # body, lips and eye whites share this canvas
HAIR = Canvas(520, 450, 440, 480)
TUB = Canvas(519, 321, 600, 300)    # tub, tub water, rim and front water share this canvas
BASKET = Canvas(856, 288, 220, 170)

# The baby's head, in reference units: its features meet the points the room uses.
HEAD = (471, 510)
HEAD_R = 100
TURN = -0.85                        # a three-quarter look to the left: muzzle near x 458
LEFT_EYE = (431, 517)
RIGHT_EYE = (511, 512)
LEFT_EYE_R = (20, 28)               # the far eye looks narrower
RIGHT_EYE_R = (25, 30)
MOUTH = (458, 447)
RIM_Y = 374                         # front edge of the tub opening; the water line
COAT = style.BABY_COAT
MANE = style.BABY_MANE

# --------------------------------------------------------------------------------------------
# [SECTION] scenery


@picture("bath_bg.png", 1024, 768)
def _(cr):
    """A garden: hills and a hedge under a see-through sky, lawn and a stone patio."""
    H = 768
    y = lambda Y: H - Y
    # far hills
    cr.new_path()
    cr.move_to(0, y(470))
    cr.curve_to(180, y(560), 330, y(540), 470, y(480))
    cr.curve_to(620, y(560), 820, y(580), 1024, y(490))
    cr.line_to(1024, H)
    cr.line_to(0, H)
    cr.close_path()
    kit._paint(cr, lighter(style.GRASS, 0.25), True, style.THIN_OUTLINE)
    # hedge with round bushes
    for i, bx in enumerate(range(-20, 1100, 95)):
        by = 455 + (12 if i % 2 else 0)
        kit.fill_ellipse(cr, bx, y(by), 70, 50, darker(style.GRASS, 0.12), True,
                         style.THIN_OUTLINE)
    cr.rectangle(0, y(455), 1024, 40)
    cr.set_source_rgb(*darker(style.GRASS, 0.12))
    cr.fill()
    # little white fence
    for fx in range(10, 1024, 46):
        cr.new_path()
        cr.move_to(fx, y(420))
        cr.line_to(fx, y(470))
        cr.line_to(fx + 12, y(482))
        cr.line_to(fx + 24, y(470))
        cr.line_to(fx + 24, y(420))
        cr.close_path()
        kit._paint(cr, style.WHITE, True, style.THIN_OUTLINE, line=darker(style.WALL_BATH, 0.3))
    for ry in (432, 458):
        kit.box(cr, 0, y(ry) - 6, 1024, 12, 5, style.WHITE, True, style.THIN_OUTLINE,
                shine=False)
    # lawn
    cr.new_path()
    cr.move_to(0, y(430))
    cr.curve_to(300, y(420), 700, y(440), 1024, y(425))
    cr.line_to(1024, H)
    cr.line_to(0, H)
    cr.close_path()
    kit._paint(cr, style.GRASS, True, style.THIN_OUTLINE)
    # stone patio under the tub
    cr.save()
    kit.ellipse(cr, 519, y(230), 470, 150)
    cr.clip()
    cr.set_source_rgb(*lighter(style.WALL_BATH, 0.2))
    cr.paint()
    cr.set_source_rgb(*darker(style.WALL_BATH, 0.18))
    cr.set_line_width(3)
    for row, ty in enumerate(range(80, 400, 44)):
        cr.new_path()
        cr.move_to(0, y(ty))
        cr.line_to(1024, y(ty))
        cr.stroke()
        for tx in range(-40 + (row % 2) * 45, 1024, 90):
            cr.new_path()
            cr.move_to(tx, y(ty))
            cr.line_to(tx, y(ty + 44))
            cr.stroke()
    cr.restore()
    kit.ellipse(cr, 519, y(230), 470, 150)
    cr.set_source_rgb(*darker(style.WALL_BATH, 0.25))
    cr.set_line_width(4)
    cr.stroke()
    # a washing line with little towels: this garden is for bathing
    cr.set_source_rgb(*darker(style.WOOD, 0.3))
    cr.set_line_width(8)
    cr.move_to(990, y(420))
    cr.line_to(990, y(610))
    cr.stroke()
    cr.new_path()
    cr.move_to(660, y(596))
    cr.curve_to(760, y(570), 880, y(570), 990, y(600))
    cr.set_line_width(2.5)
    cr.stroke()
    for i, (tx, ty) in enumerate(((700, 588), (790, 578), (880, 580), (955, 592))):
        colour = (style.ACCENT_PINK, style.ACCENT_BLUE, style.ACCENT_YELLOW, style.ACCENT_PURPLE)[i]
        kit.box(cr, tx - 24, y(ty) - 2, 48, 52, 8, lighter(colour, 0.2), True, 2.5, shine=False)
        cr.new_path()
        cr.move_to(tx - 18, y(ty) + 38)
        cr.line_to(tx + 18, y(ty) + 38)
        cr.set_source_rgb(*style.WHITE)
        cr.set_line_width(3)
        cr.stroke()
        for px in (tx - 14, tx + 14):
            kit.box(cr, px - 3, y(ty) - 8, 6, 14, 2, style.WOOD, True, 1.5, shine=False)
    # flowers on the lawn
    for i, (fx, fy) in enumerate([(40, 380), (110, 300), (960, 390), (1000, 330), (930, 300),
                                  (70, 200), (990, 220), (300, 400), (720, 410)]):
        colour = (style.ACCENT_PINK, style.ACCENT_YELLOW, style.ACCENT_PURPLE)[i % 3]
        for k in range(5):
            a = k * 2 * math.pi / 5
            kit.fill_ellipse(cr, fx + 9 * math.cos(a), y(fy) + 9 * math.sin(a), 7, 7, colour,
                             True, 1.5)
        kit.fill_ellipse(cr, fx, y(fy), 5, 5, style.ACCENT_ORANGE, True, 1.5)


@picture("bath_tree_bg.png", 1024, 768)
def _(cr):
    """A tree at the left edge, framing the garden; it draws over the room, so it keeps clear of
    the baby and the tub."""
    H = 768
    y = lambda Y: H - Y
    trunk = style.WOOD_DARK
    cr.new_path()
    cr.move_to(20, y(300))
    cr.curve_to(40, y(420), 30, y(520), 55, y(640))
    cr.line_to(120, y(640))
    cr.curve_to(105, y(520), 100, y(420), 120, y(300))
    cr.curve_to(95, y(290), 50, y(290), 20, y(300))
    cr.close_path()
    kit._paint(cr, trunk, True, style.OUTLINE_WIDTH)
    cr.new_path()
    cr.move_to(100, y(560))
    cr.curve_to(140, y(600), 170, y(640), 200, y(650))
    cr.set_source_rgb(*darker(trunk, 0.25))
    cr.set_line_width(16)
    cr.stroke()
    cr.set_source_rgb(*trunk)
    cr.set_line_width(10)
    cr.stroke()
    # bark lines and a knot hole
    cr.set_source_rgb(*darker(trunk, 0.3))
    cr.set_line_width(3)
    for bx, by in ((60, 400), (85, 470), (55, 540)):
        cr.new_path()
        cr.move_to(bx, y(by))
        cr.curve_to(bx + 5, y(by + 20), bx - 5, y(by + 30), bx + 2, y(by + 45))
        cr.stroke()
    kit.fill_ellipse(cr, 82, y(420), 12, 16, darker(trunk, 0.45), True, 2)
    # the crown: overlapping leafy puffs
    leaf = darker(style.GRASS, 0.05)
    for px, py, pr in ((20, 660, 95), (110, 700, 95), (200, 690, 70), (60, 740, 90),
                       (170, 760, 80), (250, 750, 55), (-10, 580, 70)):
        kit.fill_ellipse(cr, px, y(py), pr, pr * 0.85, leaf, True, style.OUTLINE_WIDTH)
    for px, py, pr in ((60, 690, 60), (150, 720, 55), (10, 630, 45)):
        kit.fill_ellipse(cr, px, y(py), pr, pr * 0.8, lighter(leaf, 0.2), False)
    for ax, ay in ((70, 650), (150, 700), (30, 720), (210, 720), (110, 740)):
        kit.fill_ellipse(cr, ax, y(ay), 11, 11, style.ACCENT_RED, True, 2)
        kit.fill_ellipse(cr, ax - 3, y(ay) - 3, 3, 3, style.WHITE, False)


# --------------------------------------------------------------------------------------------
# [SECTION] tub

TUB_COLOUR = lighter(style.ACCENT_BLUE, 0.55)
TUB_RX, TUB_CY, TUB_RY = 262, 392, 18      # the opening: centre y and radii (reference)


def _tub_outline(cr):
    """Path of the tub's front wall: from the rim down to a rounded bottom."""
    c = TUB
    l, r = c.p(519 - TUB_RX, TUB_CY), c.p(519 + TUB_RX, TUB_CY)
    cr.new_path()
    cr.move_to(*l)
    cr.curve_to(l[0] + 10, c.p(0, 250)[1], l[0] + 80, c.p(0, 205)[1], c.p(330, 0)[0],
                c.p(0, 205)[1])
    cr.line_to(c.p(708, 0)[0], c.p(0, 205)[1])
    cr.curve_to(r[0] - 80, c.p(0, 205)[1], r[0] - 10, c.p(0, 250)[1], *r)
    cr.close_path()


def _tub_feet(cr):
    for fx in (330, 708):
        x, yy = TUB.p(fx, 200)
        kit.box(cr, x - 22, yy - 10, 44, 34, 14, style.ACCENT_YELLOW, True, style.THIN_OUTLINE,
                shine=False)


def _tub_front(cr):
    _tub_feet(cr)
    _tub_outline(cr)
    kit._paint(cr, TUB_COLOUR, True, style.OUTLINE_WIDTH)
    # a band of hearts along the side
    for i, hx in enumerate(range(330, 720, 64)):
        x, yy = TUB.p(hx, 300)
        kit.heart(cr, x, yy, 26, (style.ACCENT_PINK, style.ACCENT_PURPLE)[i % 2], True, 2)
    # shine on the left of the wall
    cr.new_path()
    x, yy = TUB.p(290, 360)
    cr.move_to(x, yy)
    cr.curve_to(x + 5, yy + 50, x + 25, yy + 100, x + 60, yy + 125)
    cr.set_source_rgba(1, 1, 1, 0.6)
    cr.set_line_width(10)
    cr.stroke()
    # the front half of the rim, a rounded lip
    cx, cy = TUB.p(519, TUB_CY)
    cr.save()
    cr.rectangle(0, cy, TUB.w, TUB.h)
    cr.clip()
    kit.ellipse(cr, cx, cy, TUB_RX + 8, TUB_RY + 10)
    kit.ellipse(cr, cx, cy, TUB_RX - 6, TUB_RY - 4)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    kit._paint(cr, lighter(TUB_COLOUR, 0.5), True, style.THIN_OUTLINE,
               line=darker(TUB_COLOUR, 0.3))
    cr.restore()


@picture("Bath_tub.png", TUB.w, TUB.h)
def _(cr):
    """The whole tub seen from the front; the baby sits in its opening."""
    cx, cy = TUB.p(519, TUB_CY)
    _tub_front(cr)
    # the opening with the inner back wall
    kit.ellipse(cr, cx, cy, TUB_RX + 8, TUB_RY + 10)
    kit._paint(cr, lighter(TUB_COLOUR, 0.5), True, style.THIN_OUTLINE,
               line=darker(TUB_COLOUR, 0.3))
    kit.ellipse(cr, cx, cy, TUB_RX - 6, TUB_RY - 4)
    kit._paint(cr, darker(TUB_COLOUR, 0.08), False)


@picture("Bath_tub_water.png", TUB.w, TUB.h)
def _(cr):
    """Water in the tub, behind the baby."""
    cx, cy = TUB.p(519, TUB_CY)
    kit.ellipse(cr, cx, cy + 2, TUB_RX - 8, TUB_RY - 6)
    kit._paint(cr, style.WATER, False)
    cr.set_source_rgba(1, 1, 1, 0.7)
    cr.set_line_width(3)
    for dx, w in ((-170, 40), (120, 56), (200, 30)):
        cr.new_path()
        cr.move_to(cx + dx - w / 2, cy)
        cr.curve_to(cx + dx - w / 4, cy - 4, cx + dx + w / 4, cy - 4, cx + dx + w / 2, cy)
        cr.stroke()


@picture("Bath_tub_upper_part.png", TUB.w, TUB.h)
def _(cr):
    """The front wall and rim, in front of the baby."""
    _tub_front(cr)


@picture("Bath_tub_water_front_part.png", TUB.w, TUB.h)
def _(cr):
    """Foam heaped along the front rim; toys floating in the tub sink into it."""
    cx, cy = TUB.p(519, RIM_Y)
    # a low see-through water line across, thick foam at both ends of the tub
    cr.save()
    kit.ellipse(cr, cx, cy - 4, TUB_RX - 10, 10)
    cr.set_source_rgba(*style.WATER, 0.55)
    cr.fill()
    cr.restore()
    foam = [(-250, 6, 22), (-225, -8, 26), (-195, 4, 20), (-170, -4, 16), (-140, 6, 14),
            (-110, 2, 12), (-60, 6, 10), (-15, 8, 11), (40, 7, 10), (85, 5, 12),
            (130, 4, 14), (165, -2, 18), (200, 6, 22), (232, -8, 26), (255, 4, 20),
            (-238, 18, 18), (245, 18, 18)]
    for fx, fy, fr in foam:
        kit.fill_ellipse(cr, cx + fx, cy + fy, fr, fr * 0.85, style.FOAM, True, 2.5)
        kit.fill_ellipse(cr, cx + fx - fr * 0.35, cy + fy - fr * 0.35, fr * 0.25, fr * 0.2,
                         style.WHITE, False)
    for fx, fy, fr in ((-205, -40, 10), (-175, -55, 7), (210, -45, 9), (185, -62, 6),
                       (-232, -70, 6)):
        kit.bubble(cr, cx + fx, cy + fy, fr)


# --------------------------------------------------------------------------------------------
# [SECTION] baby


def _head_on(c):
    """Head centre and radius on canvas c."""
    return c.p(*HEAD), HEAD_R


@picture("bath_body.png", BODY.w, BODY.h)
def _(cr):
    """Body in the water, the tail out of it, and the head (eyes, mouth, mane are layers)."""
    c = BODY
    bx, by = c.p(548, 372)
    kit.tail(cr, *c.p(640, 420), 95, MANE, 1)
    kit.fill_ellipse(cr, bx, by, 112, 70, COAT, True, style.OUTLINE_WIDTH)
    _face(cr, c)


def _face(cr, c):
    """The head without its layers (eyes, mouth, mane), on canvas c."""
    (hx, hy), r = _head_on(c)
    kit.head(cr, hx, hy, r, COAT, turn=TURN)
    kit.cheek(cr, *c.p(400, 470), 20)
    kit.cheek(cr, *c.p(530, 468), 20)


def _lips(mood):
    def draw(cr):
        kit.lips(cr, *BODY.p(*MOUTH), 44, mood)
    return draw


for _mood in ("happy", "sad", "normal", "weird"):
    picture(f"bath_lips_{_mood}.png", BODY.w, BODY.h)(_lips(_mood))


@picture("bath_eye_white.png", BODY.w, BODY.h)
def _(cr):
    for (X, Y), (rx, ry) in ((LEFT_EYE, LEFT_EYE_R), (RIGHT_EYE, RIGHT_EYE_R)):
        kit.eye_white(cr, *BODY.p(X, Y), rx, ry)


@picture("bath_hair.png", HAIR.w, HAIR.h)
def _(cr):
    """Curly forelock and side locks; the shampoo, foam and leaves lie on it."""
    (hx, hy), r = _head_on(HAIR)
    kit.mane(cr, hx - 4, hy, r, MANE, 0)
    # a curl on the crown
    x, yy = HAIR.p(492, 628)
    cr.new_path()
    cr.arc(x, yy, 14, math.pi * 0.1, math.pi * 1.6)
    cr.set_source_rgb(*darker(MANE))
    cr.set_line_width(12)
    cr.stroke_preserve()
    cr.set_source_rgb(*MANE)
    cr.set_line_width(7)
    cr.stroke()


# --------------------------------------------------------------------------------------------
# [SECTION] eyes

# The room shrinks the left pupil to (0.5, 0.7) and the right one to 0.75, so each picture is
# drawn stretched by the inverse and shows an even iris of about 13..15 by 17 on screen.
PUPIL_SHOWN = 17


def _pupil(sx, sy, squeeze):
    w = int(2 * (PUPIL_SHOWN * squeeze * 0.9) / sx) + 6
    h = int(2 * PUPIL_SHOWN / sy) + 6

    def draw(cr):
        cr.translate(w / 2, h / 2)
        cr.scale(squeeze / sx, 1 / sy)
        kit.pupil(cr, 0, 0, PUPIL_SHOWN)
    return w, h, draw


_w, _h, _d = _pupil(0.5, 0.7, 0.85)
picture("bath_eye_L.png", _w, _h)(_d)
_w, _h, _d = _pupil(0.75, 0.75, 1.0)
picture("bath_eye_R.png", _w, _h)(_d)

LID = 88    # eyelid canvases, centred on the eyes


def _lid(frame, eye, rx, ry, side):
    # the lid is the face itself, so the muzzle and a cheek under the eye stay as they are
    here = Canvas(*eye, LID, LID)

    def draw(cr):
        kit.eyelid(cr, LID / 2, LID / 2, rx, ry, frame, COAT, side,
                   skin=lambda cr: _face(cr, here))
    return draw


for _f in range(1, 6):
    picture(f"bath_L_eye{_f}.png", LID, LID)(_lid(_f, LEFT_EYE, *LEFT_EYE_R, -1))
    picture(f"bath_R_eye{_f}.png", LID, LID)(_lid(_f, RIGHT_EYE, *RIGHT_EYE_R, 1))


# --------------------------------------------------------------------------------------------
# [SECTION] toys

BASKET_RIM = 300


def _basket_weave(cr, top, bottom, colour):
    c = BASKET
    cr.set_source_rgb(*darker(colour, 0.25))
    cr.set_line_width(2.5)
    for wy in range(int(bottom) + 14, int(top), 16):
        cr.new_path()
        yy = c.p(0, wy)[1]
        cr.move_to(0, yy)
        for wx in range(0, c.w + 20, 20):
            cr.line_to(wx + 10, yy + (4 if (wx // 20) % 2 else -4))
        cr.stroke()


def _basket_shape(cr):
    c = BASKET
    l, r = c.p(760, BASKET_RIM), c.p(952, BASKET_RIM)
    cr.new_path()
    cr.move_to(*l)
    cr.line_to(c.p(784, 212)[0], c.p(0, 212)[1])
    cr.line_to(c.p(928, 212)[0], c.p(0, 212)[1])
    cr.line_to(*r)
    cr.close_path()


@picture("Basket.png", BASKET.w, BASKET.h)
def _(cr):
    """A wicker basket: back wall and handle (the toys sit in front of these)."""
    c = BASKET
    cx = c.p(856, 0)[0]
    # the handle is a flattened arch so that it stays below the canvas's top edge
    cr.new_path()
    cr.save()
    cr.translate(cx, c.p(0, BASKET_RIM)[1])
    cr.scale(1, 0.7)
    cr.arc(0, 0, 86, math.pi, 2 * math.pi)
    cr.restore()
    cr.set_source_rgb(*darker(style.WOOD, 0.25))
    cr.set_line_width(14)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.WOOD)
    cr.set_line_width(8)
    cr.stroke()
    kit.fill_ellipse(cr, cx, c.p(0, BASKET_RIM)[1], 96, 14, darker(style.WOOD, 0.3), True, 3)


@picture("Basket_upper_part.png", BASKET.w, BASKET.h)
def _(cr):
    """The basket's front, in front of the toys."""
    c = BASKET
    _basket_shape(cr)
    kit._paint(cr, style.WOOD, True, style.OUTLINE_WIDTH)
    cr.save()
    _basket_shape(cr)
    cr.clip()
    _basket_weave(cr, BASKET_RIM, 212, style.WOOD)
    cr.restore()
    cx, cy = c.p(856, BASKET_RIM)
    kit.box(cr, cx - 100, cy - 9, 200, 18, 9, lighter(style.WOOD, 0.2), True, 3, shine=False)
    kit.heart(cr, cx, c.p(0, 262)[1], 30, style.ACCENT_PINK, True, 2.5)


@picture("Basket_Fish.png", 110, 70)
def _(cr):
    """A rubber fish looking left."""
    cr.scale(1.06, 1.06)
    body = style.ACCENT_ORANGE
    cr.new_path()
    cr.move_to(78, 32)
    cr.line_to(98, 12)
    cr.curve_to(94, 26, 94, 38, 98, 52)
    cr.close_path()
    kit._paint(cr, darker(body, 0.05), True, 3)
    kit.fill_ellipse(cr, 44, 32, 40, 24, body, True, 3)
    cr.new_path()
    cr.move_to(40, 10)
    cr.curve_to(48, 0, 62, 2, 66, 12)
    kit._paint(cr, darker(body, 0.05), True, 3)
    for sx in (44, 58):
        cr.new_path()
        cr.arc(sx, 32, 12, -math.pi / 3, math.pi / 3)
        cr.set_source_rgb(*darker(body, 0.2))
        cr.set_line_width(3)
        cr.stroke()
    kit.fill_ellipse(cr, 22, 26, 8, 8, style.WHITE, True, 2)
    kit.fill_ellipse(cr, 20, 26, 4, 4.5, style.PUPIL, False)
    cr.new_path()
    cr.arc(12, 38, 5, 0.2, math.pi - 0.2)
    cr.set_source_rgb(*darker(body, 0.4))
    cr.set_line_width(2.5)
    cr.stroke()
    kit.bubble(cr, 8, 12, 5)


@picture("Basket_Duck.png", 99, 110)
def _(cr):
    """A yellow rubber duck looking left, head in the upper half."""
    cr.scale(1.05, 1.05)
    duck = style.ACCENT_YELLOW
    kit.fill_ellipse(cr, 50, 72, 38, 24, duck, True, 3)
    cr.new_path()
    cr.move_to(78, 60)
    cr.curve_to(90, 50, 88, 66, 84, 72)
    kit._paint(cr, duck, True, 3)
    kit.fill_ellipse(cr, 40, 36, 24, 23, duck, True, 3)
    cr.new_path()
    cr.move_to(20, 38)
    cr.curve_to(6, 36, 2, 44, 8, 48)
    cr.curve_to(14, 50, 20, 46, 24, 44)
    cr.close_path()
    kit._paint(cr, style.ACCENT_ORANGE, True, 2.5)
    kit.fill_ellipse(cr, 34, 30, 5, 6, style.PUPIL, False)
    kit.fill_ellipse(cr, 32, 28, 1.8, 1.8, style.WHITE, False)
    kit.cheek(cr, 46, 42, 7, style.ACCENT_ORANGE, 0.5)
    cr.new_path()
    cr.move_to(44, 70)
    cr.curve_to(56, 78, 68, 74, 72, 62)
    cr.set_source_rgb(*darker(duck, 0.25))
    cr.set_line_width(3)
    cr.stroke()


@picture("Ball_1.png", 96, 96)
def _(cr):
    """A beach ball with coloured segments."""
    c, r = 48, 44
    colours = (style.ACCENT_RED, style.WHITE, style.ACCENT_BLUE, style.WHITE, style.ACCENT_YELLOW,
               style.WHITE)
    for i, col in enumerate(colours):
        a0 = -math.pi / 2 + i * math.pi / 3
        cr.new_path()
        cr.move_to(c, c)
        cr.arc(c, c, r, a0, a0 + math.pi / 3)
        cr.close_path()
        cr.set_source_rgb(*col)
        cr.fill()
    kit.ellipse(cr, c, c, r, r)
    cr.set_source_rgb(*darker(style.ACCENT_BLUE, 0.3))
    cr.set_line_width(style.OUTLINE_WIDTH)
    cr.stroke()
    kit.fill_ellipse(cr, c, c, 10, 10, style.ACCENT_GREEN, True, 2.5)
    kit.fill_ellipse(cr, c - 18, c - 20, 10, 6, style.WHITE, False, alpha=0.7)


# --------------------------------------------------------------------------------------------
# [SECTION] shelf

SHELF_W, SHELF_H = 1024, 236        # at (512, 160): reference y 42 .. 278
PLANK_Y = 142                       # top of the plank the tools stand on (reference)


@picture("bed_panal.png", SHELF_W, SHELF_H)
def _(cr):
    """A long wooden shelf: a scalloped back board, a plank the buttons stand on and a front
    board with hearts and stars. Buttons between y 150 and 280 stand on it in every room."""
    c = Canvas(512, 160, SHELF_W, SHELF_H)
    top = c.p(0, 262)[1]
    plank = c.p(0, PLANK_Y)[1]
    back = lighter(style.WOOD, 0.35)
    # back board with a scalloped top
    cr.new_path()
    cr.move_to(6, plank)
    cr.line_to(6, top + 14)
    n = 10
    step = (SHELF_W - 12) / n
    for i in range(n):
        x0 = 6 + i * step
        cr.curve_to(x0 + step * 0.2, top - 12, x0 + step * 0.8, top - 12, x0 + step, top + 14)
    cr.line_to(SHELF_W - 6, plank)
    cr.close_path()
    kit._paint(cr, back, True, style.OUTLINE_WIDTH, line=darker(style.WOOD, 0.25))
    for i in range(n):
        x = 6 + (i + 0.5) * step
        kit.fill_ellipse(cr, x, top + 12, 7, 7, lighter(style.ACCENT_PINK, 0.2), True, 2)
    # plank
    kit.box(cr, 0, plank - 6, SHELF_W, 26, 10, lighter(style.WOOD, 0.1), True,
            style.OUTLINE_WIDTH)
    # front board
    front_top = plank + 20
    kit.box(cr, 14, front_top, SHELF_W - 28, SHELF_H - front_top - 6, 16, style.WOOD, True,
            style.OUTLINE_WIDTH, shine=False)
    cr.set_source_rgb(*darker(style.WOOD, 0.15))
    cr.set_line_width(2.5)
    for gy in (front_top + 22, front_top + 50):
        cr.new_path()
        cr.move_to(30, gy)
        cr.line_to(SHELF_W - 30, gy)
        cr.stroke()
    for i, x in enumerate(range(70, SHELF_W, 126)):
        yy = front_top + (SHELF_H - front_top - 6) / 2
        if i % 2:
            kit.star(cr, x, yy, 15, style.ACCENT_YELLOW, width=2.5)
        else:
            kit.heart(cr, x, yy, 26, style.ACCENT_PINK, True, 2.5)


# --------------------------------------------------------------------------------------------
# [SECTION] tools
# Buttons stand on the shelf plank: a button at reference y Y is 2 * (Y - 150) pixels tall or
# less. Each tool sprite is the size of its button so that taking a tool does not jump.

SHAMPOO_W, SHAMPOO_H = 84, 160
SHAMPOO_COLOUR = style.ACCENT_PINK


def _bottle(cr, squeeze=0.0):
    """Shampoo bottle, nozzle up at the top centre; squeeze pinches the middle (0..1)."""
    w, h = SHAMPOO_W, SHAMPOO_H
    cx = w / 2
    body_top = 48
    pinch = 10 * squeeze
    # cap with the nozzle
    kit.box(cr, cx - 8, 4, 16, 20, 5, style.ACCENT_PURPLE, True, 3, shine=False)
    kit.box(cr, cx - 20, 20, 40, 30, 8, style.ACCENT_PURPLE, True, 3)
    cr.new_path()
    cr.move_to(cx - 34, body_top + 10)
    cr.curve_to(cx - 34, body_top - 4, cx + 34, body_top - 4, cx + 34, body_top + 10)
    cr.curve_to(cx + 38 - pinch, body_top + 50, cx + 38 - pinch, body_top + 60,
                cx + 38, h - 16)
    cr.curve_to(cx + 38, h - 2, cx - 38, h - 2, cx - 38, h - 16)
    cr.curve_to(cx - 38 + pinch, body_top + 60, cx - 38 + pinch, body_top + 50,
                cx - 34, body_top + 10)
    cr.close_path()
    kit._paint(cr, SHAMPOO_COLOUR, True, style.OUTLINE_WIDTH)
    # label: a white oval with a heart and bubbles
    kit.fill_ellipse(cr, cx, body_top + 58, 24 - pinch * 0.5, 28, style.WHITE, True, 2.5)
    kit.heart(cr, cx, body_top + 62, 24, style.ACCENT_RED, True, 2)
    kit.bubble(cr, cx - 10, body_top + 42, 6)
    kit.bubble(cr, cx + 12, body_top + 40, 4)
    cr.new_path()
    cr.move_to(cx - 26, body_top + 22)
    cr.curve_to(cx - 30, body_top + 50, cx - 30, body_top + 80, cx - 26, h - 26)
    cr.set_source_rgba(1, 1, 1, 0.6)
    cr.set_line_width(5)
    cr.stroke()


picture("shampoo1.png", SHAMPOO_W, SHAMPOO_H)(lambda cr: _bottle(cr))
picture("shampoo2.png", SHAMPOO_W, SHAMPOO_H)(lambda cr: _bottle(cr))


@picture("shampoo3.png", SHAMPOO_W, SHAMPOO_H)
def _(cr):
    """The bottle being squeezed, a drop at the nozzle."""
    _bottle(cr, 1.0)
    kit.fill_ellipse(cr, SHAMPOO_W / 2, 6.5, 4.5, 3, SHAMPOO_COLOUR, True, 2)


SPONGE_W, SPONGE_H = 124, 96


def _sponge(cr, foam):
    w, h = SPONGE_W, SPONGE_H
    colour = style.ACCENT_YELLOW
    kit.box(cr, 8, 22, w - 16, h - 30, 26, colour, True, style.OUTLINE_WIDTH)
    for hx, hy, hr in ((30, 50, 6), (52, 70, 5), (78, 52, 7), (98, 72, 5), (64, 44, 4),
                       (40, 74, 4), (90, 40, 4)):
        kit.fill_ellipse(cr, hx, hy, hr, hr * 0.8, darker(colour, 0.15), False)
    if foam:
        for fx, fy, fr in ((26, 24, 14), (46, 16, 16), (70, 20, 15), (94, 22, 13), (110, 30, 9),
                           (14, 32, 8)):
            kit.fill_ellipse(cr, fx, fy, fr, fr * 0.85, style.FOAM, True, 2.5)
        kit.bubble(cr, 104, 8, 6)


picture("sponge1.png", SPONGE_W, SPONGE_H)(lambda cr: _sponge(cr, False))
picture("sponge2.png", SPONGE_W, SPONGE_H)(lambda cr: _sponge(cr, True))

SOAP_W, SOAP_H = 128, 96


def _soap_bar(cr, cx, cy, w, h):
    kit.box(cr, cx - w / 2, cy - h / 2, w, h, h * 0.45, style.ACCENT_GREEN, True,
            style.OUTLINE_WIDTH)
    kit.heart(cr, cx, cy + 2, h * 0.45, lighter(style.ACCENT_GREEN, 0.45), True, 2)


@picture("Soap2.png", SOAP_W, SOAP_H)
def _(cr):
    """The soap button: a bar resting in a pink dish."""
    _soap_bar(cr, SOAP_W / 2, 44, 92, 50)
    cr.new_path()
    cr.move_to(9, 62)
    cr.curve_to(16, 92, SOAP_W - 16, 92, SOAP_W - 9, 62)
    cr.close_path()
    kit._paint(cr, style.ACCENT_PINK, True, style.OUTLINE_WIDTH)
    kit.box(cr, 5, 56, SOAP_W - 10, 14, 7, lighter(style.ACCENT_PINK, 0.3), True, 3, shine=False)


@picture("Soap1.png", SOAP_W, SOAP_H)
def _(cr):
    """The soap in hand: a bar with bubbles coming off it."""
    _soap_bar(cr, SOAP_W / 2, 54, 100, 56)
    for bx, by, br in ((20, 20, 10), (44, 12, 7), (100, 16, 11), (116, 40, 6), (12, 50, 6)):
        kit.bubble(cr, bx, by, br)


TOWEL_BTN_W, TOWEL_BTN_H = 140, 72


@picture("towel_button.png", TOWEL_BTN_W, TOWEL_BTN_H)
def _(cr):
    """Two folded towels on top of each other."""
    kit.box(cr, 6, 36, 128, 32, 12, style.ACCENT_BLUE, True, style.OUTLINE_WIDTH)
    kit.box(cr, 14, 8, 112, 32, 12, style.ACCENT_PINK, True, style.OUTLINE_WIDTH)
    for x0, y0, w, col in ((6, 36, 128, style.ACCENT_BLUE), (14, 8, 112, style.ACCENT_PINK)):
        cr.new_path()
        cr.move_to(x0 + 8, y0 + 22)
        cr.line_to(x0 + w - 8, y0 + 22)
        cr.set_source_rgb(*lighter(col, 0.5))
        cr.set_line_width(4)
        cr.stroke()
    kit.heart(cr, 70, 22, 16, style.WHITE, True, 2)


TOWEL_W, TOWEL_H = 160, 124


@picture("towel.png", TOWEL_W, TOWEL_H)
def _(cr):
    """A towel held at its top edge, hanging in soft folds."""
    colour = style.ACCENT_PINK
    cr.new_path()
    cr.move_to(14, 14)
    cr.line_to(146, 14)
    cr.curve_to(152, 60, 150, 90, 154, 112)
    for i in range(4, -1, -1):
        x = 14 + i * 28
        cr.curve_to(x + 20, 120, x + 8, 104, x, 112)
    cr.curve_to(10, 90, 8, 60, 14, 14)
    cr.close_path()
    kit._paint(cr, colour, True, style.OUTLINE_WIDTH)
    cr.set_source_rgb(*darker(colour, 0.15))
    cr.set_line_width(3)
    for fx in (48, 84, 118):
        cr.new_path()
        cr.move_to(fx, 24)
        cr.curve_to(fx - 4, 60, fx + 4, 80, fx, 104)
        cr.stroke()
    kit.box(cr, 8, 6, 144, 20, 9, lighter(colour, 0.4), True, 3, shine=False)
    cr.new_path()
    cr.move_to(20, 92)
    cr.line_to(140, 92)
    cr.set_source_rgb(*style.WHITE)
    cr.set_line_width(5)
    cr.stroke()


def _pacifier(cr, cx, cy, scale=1.0, ring_dy=22):
    """Soother from the front: shield with the teat behind it, a ring handle `ring_dy` below."""
    s = scale
    cr.new_path()
    cr.arc(cx, cy + ring_dy * s, 14 * s, 0, 2 * math.pi)
    cr.set_source_rgb(*darker(style.ACCENT_PURPLE, 0.3))
    cr.set_line_width(9 * s)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.ACCENT_PURPLE)
    cr.set_line_width(5 * s)
    cr.stroke()
    cr.new_path()
    cr.move_to(cx - 30 * s, cy)
    cr.curve_to(cx - 30 * s, cy - 22 * s, cx - 8 * s, cy - 14 * s, cx, cy - 14 * s)
    cr.curve_to(cx + 8 * s, cy - 14 * s, cx + 30 * s, cy - 22 * s, cx + 30 * s, cy)
    cr.curve_to(cx + 30 * s, cy + 18 * s, cx - 30 * s, cy + 18 * s, cx - 30 * s, cy)
    cr.close_path()
    kit._paint(cr, style.ACCENT_BLUE, True, style.OUTLINE_WIDTH * s)
    kit.fill_ellipse(cr, cx, cy + 1 * s, 9 * s, 8 * s, lighter(style.ACCENT_BLUE, 0.5), True,
                     2.5 * s)
    kit.fill_ellipse(cr, cx - 16 * s, cy - 5 * s, 5 * s, 3 * s, style.WHITE, False)


@picture("Nipple_1.png", 96, 100)
def _(cr):
    """The soother in hand; its shield centre is the picture centre, so it sits on the mouth."""
    # ring tucked up under the shield so it stays inside the 100 high box
    _pacifier(cr, 48, 50, 1.22, ring_dy=18)


@picture("Nipple_button.png", 112, 120)
def _(cr):
    """The soother button: the soother lying on a little round cushion."""
    kit.fill_ellipse(cr, 56, 96, 50, 20, style.ACCENT_GREEN, True, style.OUTLINE_WIDTH)
    kit.fill_ellipse(cr, 56, 90, 44, 12, lighter(style.ACCENT_GREEN, 0.35), False)
    _pacifier(cr, 56, 50, 1.25)


SHOWER_W, SHOWER_H = 124, 320
SHOWER_FACE = 306    # canvas y of the spraying face: 146 below the centre


@picture("Shower_button.png", SHOWER_W, SHOWER_H)
def _(cr):
    """A hand shower on its hose, head at the bottom; it hangs in from the top edge. Held, it
    is drawn 80 above the finger, so its face is about 66 below the finger, just above the
    spray that the room puts 90 below it."""
    cx = SHOWER_W / 2
    f = SHOWER_FACE
    cr.new_path()
    cr.move_to(cx + 4, 0)
    cr.curve_to(cx + 34, 90, cx - 30, 150, cx, f - 80)
    cr.set_source_rgb(*darker(style.ACCENT_BLUE, 0.35))
    cr.set_line_width(16)
    cr.stroke_preserve()
    cr.set_source_rgb(*lighter(style.ACCENT_BLUE, 0.3))
    cr.set_line_width(10)
    cr.stroke()
    kit.box(cr, cx - 12, f - 92, 24, 44, 8, style.ACCENT_BLUE, True, 3)
    cr.new_path()
    cr.move_to(cx - 50, f - 10)
    cr.curve_to(cx - 46, f - 46, cx + 46, f - 46, cx + 50, f - 10)
    cr.curve_to(cx + 50, f + 4, cx - 50, f + 4, cx - 50, f - 10)
    cr.close_path()
    kit._paint(cr, style.ACCENT_BLUE, True, style.OUTLINE_WIDTH)
    kit.fill_ellipse(cr, cx, f - 8, 46, 10, lighter(style.ACCENT_BLUE, 0.5), True, 2.5)
    for i in range(-3, 4):
        kit.fill_ellipse(cr, cx + i * 11, f - 7 + (abs(i) % 2) * 2, 2.5, 2.5,
                         darker(style.ACCENT_BLUE, 0.3), False)
    cr.new_path()
    cr.move_to(cx - 30, f - 30)
    cr.curve_to(cx - 16, f - 38, cx, f - 40, cx + 14, f - 38)
    cr.set_source_rgba(1, 1, 1, 0.6)
    cr.set_line_width(5)
    cr.stroke()


# --------------------------------------------------------------------------------------------
# [SECTION] effects


@picture("shampoo_drop.png", 26, 70)
def _(cr):
    """The stream of shampoo, hanging from its top edge onto the hair."""
    cr.new_path()
    cr.move_to(9, 0)
    cr.curve_to(8, 30, 4, 46, 4, 56)
    cr.curve_to(4, 68, 22, 68, 22, 56)
    cr.curve_to(22, 46, 18, 30, 17, 0)
    cr.close_path()
    kit._paint(cr, SHAMPOO_COLOUR, True, 2.5)
    cr.new_path()
    cr.move_to(12, 4)
    cr.line_to(11, 44)
    cr.set_source_rgba(1, 1, 1, 0.7)
    cr.set_line_width(3)
    cr.stroke()


@picture("drop-on-hair.png", 70, 46)
def _(cr):
    """A dollop of shampoo lying on the hair."""
    cr.new_path()
    cr.move_to(6, 36)
    cr.curve_to(2, 20, 20, 18, 24, 14)
    cr.curve_to(28, 2, 44, 0, 46, 12)
    cr.curve_to(60, 12, 68, 24, 64, 36)
    cr.curve_to(58, 44, 12, 44, 6, 36)
    cr.close_path()
    kit._paint(cr, SHAMPOO_COLOUR, True, 3)
    kit.fill_ellipse(cr, 30, 16, 7, 4, style.WHITE, False, alpha=0.8)
    kit.fill_ellipse(cr, 50, 26, 4, 3, style.WHITE, False, alpha=0.7)


@picture("shampoo_bubbles.png", 92, 78)
def _(cr):
    """A heap of foam; shown at 0.7 it covers about 64 by 55 of the head."""
    for fx, fy, fr in ((24, 50, 20), (46, 40, 24), (70, 50, 19), (34, 26, 16), (60, 24, 17),
                       (46, 60, 16)):
        kit.fill_ellipse(cr, fx, fy, fr, fr * 0.9, style.FOAM, True, 3,)
        kit.fill_ellipse(cr, fx - fr * 0.35, fy - fr * 0.35, fr * 0.28, fr * 0.22, style.WHITE,
                         False)
    kit.bubble(cr, 80, 18, 8)
    kit.bubble(cr, 14, 20, 6)


@picture("water drops.png", 240, 300)
@kit.fit_inside(240, 300, margin=12)     # shown at 0.1: about a pixel of margin on screen
def _(cr):
    """One water drop, drawn ten times too large: the room shows it at 0.1 (24 by 30)."""
    cr.new_path()
    cr.move_to(120, 12)
    cr.curve_to(150, 80, 226, 150, 226, 196)
    cr.curve_to(226, 258, 180, 290, 120, 290)
    cr.curve_to(60, 290, 14, 258, 14, 196)
    cr.curve_to(14, 150, 90, 80, 120, 12)
    cr.close_path()
    kit._paint(cr, style.WATER, True, 24, line=darker(style.WATER, 0.3))
    kit.fill_ellipse(cr, 80, 190, 24, 44, style.WHITE, False, alpha=0.8)
    kit.fill_ellipse(cr, 160, 250, 14, 10, style.WHITE, False, alpha=0.6)


# --------------------------------------------------------------------------------------------
# [SECTION] dirt

MUD = (0.62, 0.48, 0.36)


def _dust(seed):
    """A soft muddy smudge: a few overlapping round blots with crumbs."""
    def draw(cr):
        w, h = 48, 40
        blots = [(24, 21, 14, 12), (14 + seed % 3, 18, 9, 8), (34, 16 + seed % 4, 9, 8),
                 (28 - seed % 2 * 6, 29, 10, 7)]
        cr.new_path()
        for bx, by, rx, ry in blots:
            kit.ellipse(cr, bx, by, rx, ry)
        cr.set_fill_rule(cairo.FILL_RULE_WINDING)
        cr.set_source_rgba(*darker(MUD, 0.25), 0.9)
        cr.set_line_width(4)
        cr.stroke_preserve()
        cr.set_source_rgba(*MUD, 0.9)
        cr.fill()
        kit.fill_ellipse(cr, 20, 17, 5, 3, lighter(MUD, 0.25), False)
        for dx, dy in ((6, 8), (42, 30), (40 - seed * 3, 6)):
            kit.fill_ellipse(cr, dx, dy, 2.5, 2.5, MUD, False)
    return draw


for _i in range(1, 6):
    picture(f"dust{_i}.png", 48, 40)(_dust(_i))

LEAF_COLOURS = (style.ACCENT_GREEN, style.ACCENT_YELLOW, style.ACCENT_ORANGE)


def _leaf(i):
    def draw(cr):
        w, h = 66, 50
        colour = darker(LEAF_COLOURS[i - 1], 0.08)
        cr.save()
        cr.translate(w / 2, h / 2)
        cr.rotate(math.radians((-20, 15, -35)[i - 1]))
        cr.new_path()
        cr.move_to(-28, 0)
        cr.curve_to(-14, -22, 14, -20, 26, 0)
        cr.curve_to(14, 20, -14, 22, -28, 0)
        cr.close_path()
        kit._paint(cr, colour, True, 3)
        cr.new_path()
        cr.move_to(-30, 2)
        cr.line_to(22, 0)
        for vx in (-12, 2, 14):
            cr.move_to(vx, 0)
            cr.line_to(vx + 8, -9)
            cr.move_to(vx, 0)
            cr.line_to(vx + 8, 9)
        cr.set_source_rgb(*darker(colour, 0.3))
        cr.set_line_width(2)
        cr.stroke()
        cr.restore()
    return draw


def _wood(i):
    def draw(cr):
        w, h = 80, 40
        cr.save()
        cr.translate(w / 2, h / 2)
        cr.rotate(math.radians((10, -15, 25)[i - 1]))
        kit.box(cr, -32, -8, 64, 16, 8, style.WOOD_DARK, True, 3, shine=False)
        cr.new_path()
        cr.move_to(8 - i * 4, -6)
        cr.line_to(18 - i * 4, -18)
        cr.set_source_rgb(*darker(style.WOOD_DARK, 0.3))
        cr.set_line_width(9)
        cr.stroke_preserve()
        cr.set_source_rgb(*style.WOOD_DARK)
        cr.set_line_width(5)
        cr.stroke()
        kit.fill_ellipse(cr, 28, 0, 5, 6, lighter(style.WOOD, 0.3), True, 2)
        cr.new_path()
        cr.move_to(-22, 2)
        cr.line_to(10, 2)
        cr.set_source_rgb(*darker(style.WOOD_DARK, 0.25))
        cr.set_line_width(2)
        cr.stroke()
        if i == 1:
            kit.fill_ellipse(cr, -10, -12, 9, 5, style.ACCENT_GREEN, True, 2)
        cr.restore()
    return draw


for _i in range(1, 4):
    picture(f"leaf{_i}.png", 66, 50)(_leaf(_i))
    picture(f"wood{_i}.png", 80, 40)(kit.fit_inside(80, 40, _wood(_i)))
