"""Treatment room: the expecting mother's body, the tool row, every tool with its set, the X-ray
viewer with the unborn baby, and the heartbeat monitor.

The mother wears the food room's head (hair, face, eyes, lips and eyelids are drawn in food.py
and placed at the same points here), so her body uses the same canvas (mother.py).
The blood pressure and X-ray steps happen while her layers are zoomed to 1.4 about (512, 480):
the cuff and the unborn baby are placed on her zoomed arm and belly.

Sections
  geometry   zoom, the tool frame for rotated sprites
  mother     body with the round belly
  buttons    the six tool buttons
  medicine   pill
  thermo     thermometer, its red column and grey cover
  injection  syringe parts, arm marker
  pressure   cuff, tube, gauge, pump ball
  xray       viewer window, mask, unborn baby
  heart      stethoscope, target marker, monitor, traces, heart
"""
import math

import cairo

import kit
import style
from mother import BABY_AT, BABY_SIZE, COAT, MANE, fill_path, to_canvas
from picture import picture
from style import darker, lighter

# --------------------------------------------------------------------------------------------
# [SECTION] geometry

ZOOM = 1.4                    # the mother's layers scale about their own point (512, 480)


def zoomed(p):
    return (BABY_AT[0] + ZOOM * (p[0] - BABY_AT[0]), BABY_AT[1] + ZOOM * (p[1] - BABY_AT[1]))


def unzoomed(p):
    return (BABY_AT[0] + (p[0] - BABY_AT[0]) / ZOOM, BABY_AT[1] + (p[1] - BABY_AT[1]) / ZOOM)


def on_mother(p):
    """Canvas point of a reference point of the unzoomed mother."""
    return to_canvas(p, BABY_AT, BABY_SIZE)


def enter_rotated(cr, size, rotation):
    """Axes of a sprite shown turned by `rotation` degrees clockwise: drawing with x to the
    right and y down then comes out upright on the screen, centred on the sprite's point."""
    a = math.radians(rotation)
    cr.translate(size[0] / 2, size[1] / 2)
    cr.rotate(-a)


METAL = style.rgb("#d9dee8")
RUBBER = style.rgb("#8b8fa8")
GLASS = lighter(style.WATER, 0.5)
GLASS_LINE = darker(style.WATER, 0.3)

# --------------------------------------------------------------------------------------------
# [SECTION] mother


def _foreleg(cr, shoulder, wrist, w=58):
    """A foreleg from the shoulder to a hoof at the wrist point (canvas pixels)."""
    cr.new_path()
    cr.move_to(*shoulder)
    cr.line_to(*wrist)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_source_rgb(*darker(COAT))
    cr.set_line_width(w + 2 * style.OUTLINE_WIDTH)
    cr.stroke_preserve()
    cr.set_source_rgb(*COAT)
    cr.set_line_width(w)
    cr.stroke()
    cr.save()
    cr.translate(*wrist)
    cr.rotate(math.atan2(wrist[1] - shoulder[1], wrist[0] - shoulder[0]) - math.pi / 2)
    cr.new_path()
    kit.rounded_box(cr, -w * 0.56, -6, w * 1.12, 26, 10)
    fill_path(cr, style.HOOF)
    cr.restore()


BELLY = (463, 350)            # centre of the round belly, unzoomed
BELLY_R = (116, 110)
# Forelegs (shoulder, wrist): the hooves rest on the belly. The right one carries the injection
# spot (575, 472) and, zoomed, the cuff.
LEFT_LEG = ((350, 488), (410, 332))
RIGHT_LEG = ((590, 490), (520, 330))


@picture("preg_body.png", *BABY_SIZE)
def _(cr):
    kit.tail(cr, *on_mother((596, 336)), 120, MANE, 1)
    # torso, wide at the shoulders, under the head
    pts = [on_mother(p) for p in ((338, 506), (314, 440), (318, 330), (352, 282), (470, 266),
                                  (588, 282), (622, 330), (626, 440), (602, 508), (470, 548))]
    cr.new_path()
    cr.move_to(*pts[0])
    cr.curve_to(pts[0][0] - 20, pts[0][1] + 20, pts[1][0], pts[1][1] - 30, *pts[1])
    cr.curve_to(pts[1][0] - 4, pts[1][1] + 40, pts[2][0] - 2, pts[2][1] - 40, *pts[2])
    cr.curve_to(pts[2][0] + 4, pts[2][1] + 24, pts[3][0] - 16, pts[3][1] - 10, *pts[3])
    cr.curve_to(pts[3][0] + 40, pts[3][1] + 14, pts[4][0] - 60, pts[4][1], *pts[4])
    cr.curve_to(pts[4][0] + 60, pts[4][1], pts[5][0] - 40, pts[5][1] + 14, *pts[5])
    cr.curve_to(pts[5][0] + 16, pts[5][1] - 10, pts[6][0] - 4, pts[6][1] + 24, *pts[6])
    cr.curve_to(pts[6][0] + 2, pts[6][1] - 40, pts[7][0] + 4, pts[7][1] + 40, *pts[7])
    cr.curve_to(pts[7][0], pts[7][1] - 30, pts[8][0] + 20, pts[8][1] + 20, *pts[8])
    cr.curve_to(pts[8][0] - 40, pts[8][1] - 30, pts[9][0] + 60, pts[9][1], *pts[9])
    cr.curve_to(pts[9][0] - 60, pts[9][1], pts[0][0] + 40, pts[0][1] - 30, *pts[0])
    cr.close_path()
    fill_path(cr, COAT)
    # the round belly of the expecting mother, with a soft shadow and shine
    bx, by = on_mother(BELLY)
    kit.fill_ellipse(cr, bx, by, BELLY_R[0], BELLY_R[1], lighter(COAT, 0.35))
    cr.save()
    kit.ellipse(cr, bx, by, BELLY_R[0] - 3, BELLY_R[1] - 3)
    cr.clip()
    kit.ellipse(cr, bx - 26, by - 24, BELLY_R[0], BELLY_R[1])
    cr.rectangle(bx + 200, by - 200, -400, 400)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    cr.set_source_rgba(*darker(COAT, 0.1), 0.55)
    cr.fill()
    cr.restore()
    kit.fill_ellipse(cr, bx - 52, by - 52, 26, 16, style.WHITE, outline=False, alpha=0.6)
    kit.heart(cr, bx + 6, by + 6, 34, style.ACCENT_PINK, width=style.THIN_OUTLINE)
    for shoulder, wrist in (LEFT_LEG, RIGHT_LEG):
        _foreleg(cr, on_mother(shoulder), on_mother(wrist))
    # a string of pearls under the chin
    pts = [(412, 512), (478, 490), (548, 510)]
    for i in range(11):
        t = i / 10
        px = (1 - t) ** 2 * pts[0][0] + 2 * t * (1 - t) * pts[1][0] + t * t * pts[2][0]
        py = (1 - t) ** 2 * pts[0][1] + 2 * t * (1 - t) * pts[1][1] + t * t * pts[2][1]
        kit.fill_ellipse(cr, *on_mother((px, py)), 7, 7, style.WHITE, width=1.8)


# --------------------------------------------------------------------------------------------
# [SECTION] buttons
#
# Six buttons in a row at y 210 (the tool row's start point 160 plus its final y 50), 200 wide:
# with the row's spacing the first four show at the start and the last two after the row slides.

BUTTON_SIZE = (200, 130)
BUTTON_COLOURS = {
    "Medicine": style.ACCENT_PINK, "Thermometer": style.ACCENT_YELLOW,
    "Injection": style.ACCENT_BLUE, "Bloodpressure": style.ACCENT_GREEN,
    "X-ray": style.ACCENT_PURPLE, "Stethoscope": style.ACCENT_ORANGE,
}


def tool_button(colour, icon):
    def draw(cr):
        w, h = BUTTON_SIZE
        kit.box(cr, 5, 5, w - 10, h - 10, 28, lighter(colour, 0.25))
        kit.box(cr, 16, 16, w - 32, h - 32, 20, lighter(colour, 0.7), width=style.THIN_OUTLINE,
                shine=False)
        cr.save()
        cr.translate(w / 2, h / 2)
        icon(cr)
        cr.restore()
    return draw


def _icon_medicine(with_pill):
    def draw(cr):
        # a bottle of medicine, and the pill beside it until it is taken out
        kit.box(cr, -48, -30, 44, 62, 10, lighter(style.ACCENT_ORANGE, 0.3))
        kit.box(cr, -52, -42, 52, 16, 6, style.WHITE, shine=False)
        kit.box(cr, -44, -12, 36, 26, 5, style.WHITE, width=style.THIN_OUTLINE, shine=False)
        cr.new_path()
        cr.rectangle(-30, -5, 8, 12)
        cr.rectangle(-32, -3, 12, 8)
        cr.set_source_rgb(*style.ACCENT_RED)
        cr.fill()
        if with_pill:
            cr.save()
            cr.translate(34, 10)
            cr.rotate(math.radians(-30))
            _capsule(cr, 0, 0, 58, 26)
            cr.restore()
        else:
            kit.fill_ellipse(cr, 34, 22, 28, 7, darker(lighter(style.ACCENT_PINK, 0.7), 0.08),
                             outline=False)
    return draw


def _icon_thermometer(cr):
    cr.save()
    cr.rotate(math.radians(-25))
    cr.scale(0.62, 0.62)
    _thermometer(cr, column=40)
    cr.restore()


def _icon_injection(cr):
    cr.save()
    cr.rotate(math.radians(-40))
    cr.scale(0.36, -0.36)
    cr.translate(0, -150)
    for part in (_plunger, _liquid, _barrel, _barrel_marks, _needle):
        part(cr)
    cr.restore()


def _icon_pressure(cr):
    kit.box(cr, -62, -36, 66, 50, 10, lighter(style.ACCENT_BLUE, 0.3), width=style.THIN_OUTLINE)
    kit.box(cr, -55, -29, 52, 28, 6, SCREEN, width=1.5, shine=False)
    kit.label(cr, "120", -29, -15, 16, style.WHITE, outline=False)
    cr.new_path()
    cr.move_to(4, -10)
    cr.curve_to(30, -12, 30, 10, 30, 16)
    cr.set_source_rgb(*darker(RUBBER))
    cr.set_line_width(7)
    cr.stroke_preserve()
    cr.set_source_rgb(*RUBBER)
    cr.set_line_width(4)
    cr.stroke()
    kit.fill_ellipse(cr, 32, 28, 22, 18, BULB)


def _icon_xray(cr):
    cr.save()
    cr.scale(0.3, 0.3)
    kit.fill_ellipse(cr, -20, 0, 150, 120, SCREEN, width=8)
    cr.restore()
    cr.save()
    cr.translate(-6, 2)
    cr.scale(0.26, 0.26)
    _infant_figure(cr)
    cr.restore()
    cr.new_path()
    cr.arc(-6, 0, 42, 0, 2 * math.pi)
    cr.set_source_rgb(*FRAME)
    cr.set_line_width(10)
    cr.stroke()
    cr.new_path()
    cr.move_to(26, 28)
    cr.line_to(54, 46)
    cr.set_source_rgb(*darker(FRAME, 0.2))
    cr.set_line_width(14)
    cr.stroke()


def _icon_stethoscope(cr):
    cr.new_path()
    cr.move_to(-40, -36)
    cr.curve_to(-44, 10, -10, 20, -4, 20)
    cr.curve_to(2, 20, 36, 10, 32, -36)
    cr.move_to(-4, 20)
    cr.curve_to(-4, 40, 30, 44, 42, 22)
    cr.set_source_rgb(*darker(TUBE))
    cr.set_line_width(9)
    cr.stroke_preserve()
    cr.set_source_rgb(*TUBE)
    cr.set_line_width(5)
    cr.stroke()
    for x in (-40, 32):
        kit.fill_ellipse(cr, x, -38, 6, 6, METAL, width=2)
    _chest_piece(cr, 46, 12, 18)


BUTTONS = [
    ("Medicine_button.png", "Medicine", _icon_medicine(True)),
    ("Medicine_button2.png", "Medicine", _icon_medicine(False)),
    ("Thermometer_button.png", "Thermometer", _icon_thermometer),
    ("Injection_button.png", "Injection", _icon_injection),
    ("Bloodpressure_button.png", "Bloodpressure", _icon_pressure),
    ("X-ray_button.png", "X-ray", _icon_xray),
    ("Stethoscope_button.png", "Stethoscope", _icon_stethoscope),
]

# --------------------------------------------------------------------------------------------
# [SECTION] medicine

PILL_SIZE = (64, 40)


def _capsule(cr, x, y, w, h):
    """A two-colour capsule centred at (x, y), w long."""
    r = h / 2
    cr.save()
    cr.translate(x, y)
    cr.new_path()
    kit.rounded_box(cr, -w / 2, -r, w, h, r)
    fill_path(cr, style.WHITE, style.THIN_OUTLINE, line=darker(style.ACCENT_PINK, 0.3))
    cr.new_path()
    cr.move_to(0, -r)
    cr.line_to(-w / 2 + r, -r)
    cr.arc_negative(-w / 2 + r, 0, r, -math.pi / 2, math.pi / 2)
    cr.line_to(0, r)
    cr.close_path()
    fill_path(cr, style.ACCENT_PINK, style.THIN_OUTLINE, line=darker(style.ACCENT_PINK, 0.3))
    kit.fill_ellipse(cr, -w * 0.22, -r * 0.45, w * 0.14, r * 0.2, style.WHITE, outline=False,
                     alpha=0.7)
    cr.restore()


@picture("medicine_pill.png", *PILL_SIZE)
def _(cr):
    _capsule(cr, PILL_SIZE[0] / 2, PILL_SIZE[1] / 2, 56, 28)


# --------------------------------------------------------------------------------------------
# [SECTION] thermo
#
# The thermometer is shown turned by -110 degrees. In the mouth it sits at (450, 527) with its
# bulb on the mouth target at (377, 526), so on screen it lies level, bulb to the left. The red
# column and the grey cover over it are placed 4 left and 2 lower, so they draw their column
# shifted back by that much. The grey cover empties from the top of its picture, which is the
# bulb's end: the red column shows rising from the bulb.

THERMO_SIZE = (100, 196)
THERMO_ROTATION = -110
BULB_X = -73                  # bulb centre, along the level thermometer, from the sprite centre
STEM_END = 94
COLUMN_END = 74
COLUMN_SHIFT = (4, -2)        # their centre lies 4 left and 2 lower: draw 4 right, 2 higher
THERMO_BODY = style.rgb("#f4f7fb")


def _thermometer(cr, column=0, glass_only=False):
    """A level thermometer in the sprite's frame (bulb left); `column` px of red from the bulb."""
    # stem: glass tube with a rounded end cap
    cr.new_path()
    kit.rounded_box(cr, BULB_X + 4, -13, STEM_END - BULB_X - 4, 26, 13)
    fill_path(cr, THERMO_BODY, line=GLASS_LINE)
    kit.box(cr, STEM_END - 30, -14, 30, 28, 13, style.ACCENT_BLUE, width=style.THIN_OUTLINE,
            shine=False)
    cr.set_source_rgb(*GLASS_LINE)
    cr.set_line_width(2)
    for i in range(8):
        x = BULB_X + 30 + i * 7
        cr.move_to(x, -13)
        cr.line_to(x, -7 if i % 2 else -3)
    cr.stroke()
    kit.fill_ellipse(cr, BULB_X, 0, 14, 14, style.ACCENT_RED)
    if not glass_only:
        kit.box(cr, BULB_X, -4, column, 8, 4, style.ACCENT_RED, outline=False, shine=False)
    kit.fill_ellipse(cr, BULB_X - 4, -4, 4, 3, style.WHITE, outline=False, alpha=0.7)


def _thermo_picture(draw):
    def paint(cr):
        enter_rotated(cr, THERMO_SIZE, THERMO_ROTATION)
        draw(cr)
    return paint


def _column(colour):
    def draw(cr):
        cr.translate(*COLUMN_SHIFT)
        if colour == "red":
            kit.fill_ellipse(cr, BULB_X, 0, 10, 10, style.ACCENT_RED, outline=False)
            kit.box(cr, BULB_X, -4, COLUMN_END - BULB_X, 8, 4, style.ACCENT_RED, outline=False,
                    shine=False)
        else:
            kit.box(cr, BULB_X + 12, -5, COLUMN_END - BULB_X - 11, 10, 5,
                    lighter(style.INK, 0.78), outline=False, shine=False)
    return draw


picture("Thermometer_tool.png", *THERMO_SIZE)(
    _thermo_picture(lambda cr: _thermometer(cr, column=24)))
picture("Thermometer_tool copy.png", *THERMO_SIZE)(
    _thermo_picture(lambda cr: _thermometer(cr, glass_only=True)))
picture("Thermometer_Red.png", *THERMO_SIZE)(_thermo_picture(_column("red")))
picture("Thermometer_Gray.png", *THERMO_SIZE)(_thermo_picture(_column("grey")))

# --------------------------------------------------------------------------------------------
# [SECTION] injection
#
# The five parts share their bottom-centre point: the needle's tip. Given the liquid's later
# anchor 0.35 of its height at 85 units above that point, the liquid picture is 243 high; its
# top (the plunger's stopper) drops 17 and then 52 units when it is squeezed to 0.89 and 0.65,
# as far as the plunger is pushed.

SYRINGE_W = 84
LIQUID_H = 243
BARREL_H = 250
PLUNGER_H = 300
NEEDLE_H = 72
LIQUID_BOTTOM, LIQUID_TOP = 66, 236
BARREL_BOTTOM, BARREL_TOP = 60, 242
LIQUID_COLOUR = style.rgb("#9fe0d0")


def _syringe_frame(height):
    """Canvas of a part: x from the axis, y upwards from the needle tip."""
    def wrap(draw):
        def paint(cr):
            cr.translate(SYRINGE_W / 2, height)
            cr.scale(1, -1)
            draw(cr)
        return paint
    return wrap


def _up_box(cr, x, y0, w, h, r, colour, width=style.THIN_OUTLINE, line=None, alpha=1.0):
    """A rounded box from height y0 up by h (in the part's upward frame)."""
    cr.new_path()
    kit.rounded_box(cr, x - w / 2, y0, w, h, r)
    cr.set_source_rgba(*colour, alpha)
    cr.fill_preserve()
    cr.set_source_rgb(*(line or darker(colour)))
    cr.set_line_width(width)
    cr.stroke()


def _plunger(cr):
    _up_box(cr, 0, LIQUID_TOP + 10, 12, 48, 4, METAL)
    _up_box(cr, 0, LIQUID_TOP, 40, 16, 5, RUBBER)
    _up_box(cr, 0, 286, 64, 10, 5, lighter(style.ACCENT_BLUE, 0.2))


def _liquid(cr):
    _up_box(cr, 0, LIQUID_BOTTOM, 38, LIQUID_TOP - LIQUID_BOTTOM, 3, LIQUID_COLOUR, width=0.01,
            line=LIQUID_COLOUR)


def _barrel(cr):
    _up_box(cr, 0, BARREL_BOTTOM + 10, 46, BARREL_TOP - BARREL_BOTTOM - 10, 6, GLASS,
            width=style.OUTLINE_WIDTH, line=GLASS_LINE, alpha=0.35)
    # the opaque nose hides the bottom of the liquid as it is squeezed
    _up_box(cr, 0, BARREL_BOTTOM, 46, 16, 6, lighter(style.ACCENT_BLUE, 0.3),
            width=style.THIN_OUTLINE)
    _up_box(cr, 0, BARREL_TOP - 6, 78, 10, 5, lighter(style.ACCENT_BLUE, 0.3))
    cr.new_path()
    cr.move_to(-14, 90)
    cr.line_to(-14, 220)
    cr.set_source_rgba(1, 1, 1, 0.8)
    cr.set_line_width(5)
    cr.stroke()


def _barrel_marks(cr):
    cr.set_source_rgb(*darker(style.ACCENT_BLUE, 0.35))
    cr.set_line_width(2.5)
    for i in range(8):
        y = 90 + i * 20
        cr.move_to(10, y)
        cr.line_to(20 if i % 2 == 0 else 16, y)
    cr.stroke()


def _needle(cr):
    cr.new_path()
    cr.move_to(-2.5, 56)
    cr.line_to(-2.5, 14)
    cr.line_to(0, 5)
    cr.line_to(2.5, 14)
    cr.line_to(2.5, 56)
    cr.close_path()
    fill_path(cr, METAL, 1.5, line=darker(METAL, 0.3))
    _up_box(cr, 0, 50, 22, 14, 4, lighter(style.ACCENT_BLUE, 0.2))


picture("Injection_top_pin.png", SYRINGE_W, PLUNGER_H)(_syringe_frame(PLUNGER_H)(_plunger))
picture("Injection_Liquid.png", SYRINGE_W, LIQUID_H)(_syringe_frame(LIQUID_H)(_liquid))
picture("Injection_tube.png", SYRINGE_W, BARREL_H)(_syringe_frame(BARREL_H)(_barrel))
picture("Injection_tube_line.png", SYRINGE_W, BARREL_H)(_syringe_frame(BARREL_H)(_barrel_marks))
picture("Injection_bottom_pin.png", SYRINGE_W, NEEDLE_H)(_syringe_frame(NEEDLE_H)(_needle))


# Shown at half size and pulsing on the arm: a target ring where the needle goes.
@picture("red_round.png", 100, 100)
def _(cr):
    for r, colour in ((44, style.ACCENT_RED), (30, style.WHITE), (16, style.ACCENT_RED)):
        kit.fill_ellipse(cr, 50, 50, r, r, colour, width=4)


# --------------------------------------------------------------------------------------------
# [SECTION] pressure
#
# The set comes in to (600, 401) while the mother is zoomed: the cuff wraps her zoomed upper arm,
# the gauge stands in front of her with the readout labels on its screen (rows at 407 and 357,
# "High: " / "Low: " centred at 558 and the values at 628), and the tube runs to the pump ball.

SET_AT = (600, 401)
SET_SIZE = (460, 300)
PUMP_AT = (840, 273)
PUMP_SIZE = (130, 150)
SCREEN = style.rgb("#4a5d8f")
BULB = style.rgb("#f07f9b")
GAUGE_BOX = (492, 322, 688, 446)          # left, bottom, right, top
GAUGE_SCREEN = (502, 332, 678, 436)
CUFF_Y = 470                              # the cuff's middle on the zoomed foreleg
CUFF_SIZE = (104, 52)


def _set(p):
    return to_canvas(p, SET_AT, SET_SIZE)


def _cuff_frame():
    """Centre and angle of the cuff on the zoomed right foreleg."""
    (sx, sy), (wx, wy) = zoomed(RIGHT_LEG[0]), zoomed(RIGHT_LEG[1])
    t = (sy - CUFF_Y) / (sy - wy)
    centre = (sx + (wx - sx) * t, CUFF_Y)
    return centre, math.atan2(sx - wx, sy - wy)      # lean of the leg from upright


@picture("Bloodpressure_wrap.png", *SET_SIZE)
def _(cr):
    centre, lean = _cuff_frame()
    cr.translate(*_set(centre))
    cr.rotate(lean)
    w, h = CUFF_SIZE
    kit.box(cr, -w / 2, -h / 2, w, h, 14, style.ACCENT_BLUE)
    cr.new_path()
    kit.rounded_box(cr, -w / 2 + 12, -h / 2 + 10, w - 24, h - 20, 8)
    cr.set_source_rgb(*lighter(style.ACCENT_BLUE, 0.35))
    cr.set_dash([6, 5])
    cr.set_line_width(3)
    cr.stroke()


@picture("Bloodpressure_wire.png", *SET_SIZE)
def _(cr):
    centre, lean = _cuff_frame()
    start = (centre[0] + CUFF_SIZE[0] / 2 * math.cos(lean) - 4, centre[1] - 6)
    pts = [start, (730, 450), (760, 340), (812, 318)]
    c = [_set(p) for p in pts]
    cr.new_path()
    cr.move_to(*c[0])
    cr.curve_to(c[0][0] + 50, c[0][1], c[1][0] - 10, c[1][1] - 20, *c[1])
    cr.curve_to(c[1][0] + 20, c[1][1] + 40, c[2][0] - 10, c[2][1] - 30, *c[2])
    cr.curve_to(c[2][0] + 10, c[2][1] + 20, c[3][0] - 20, c[3][1] - 4, *c[3])
    cr.set_source_rgb(*darker(RUBBER))
    cr.set_line_width(12)
    cr.stroke_preserve()
    cr.set_source_rgb(*RUBBER)
    cr.set_line_width(7)
    cr.stroke()


@picture("Bloodpressure_machine.png", *SET_SIZE)
def _(cr):
    l, b, r, t = GAUGE_BOX
    x, y = _set((l, t))
    kit.box(cr, x, y, r - l, t - b, 20, lighter(style.ACCENT_BLUE, 0.45))
    l, b, r, t = GAUGE_SCREEN
    x, y = _set((l, t))
    kit.box(cr, x, y, r - l, t - b, 12, SCREEN, width=style.THIN_OUTLINE, shine=False)
    kit.heart(cr, *_set((GAUGE_BOX[0] + 2, GAUGE_BOX[3] - 2)), 24, style.ACCENT_RED, width=2)


@picture("Bloodpressure_pump_ball copy.png", *PUMP_SIZE)
def _(cr):
    def at(p):
        return to_canvas(p, PUMP_AT, PUMP_SIZE)
    # valve and stub pointing up-left to the tube
    cr.save()
    cr.translate(*at((822, 306)))
    cr.rotate(math.radians(40))
    kit.box(cr, -9, -22, 18, 30, 6, METAL, width=style.THIN_OUTLINE, shine=False)
    cr.restore()
    kit.fill_ellipse(cr, *at((850, 258)), 44, 52, BULB)
    kit.fill_ellipse(cr, *at((836, 276)), 12, 18, style.WHITE, outline=False, alpha=0.45)
    kit.fill_ellipse(cr, *at((862, 214)), 14, 8, darker(BULB, 0.12), outline=False)


# --------------------------------------------------------------------------------------------
# [SECTION] xray
#
# The viewer opens at (485, 314) over the zoomed mother: the unborn baby at (444, 309) lies in
# her zoomed belly. The mask covers the whole screen and darkens all but the viewer's lens.

XRAY_AT = (485, 314)
XRAY_SIZE = (420, 330)
MASK_SCALE = 1.02
MASK_SIZE = (1064, 900)
LENS = (450, 316)                 # centre of the lens
LENS_R = (152, 118)
INFANT_AT = (444, 309)
INFANT_SIZE = (220, 180)
FRAME = style.rgb("#b9c7e6")


def _lens_path(cr, centre, scale, grow=0.0):
    kit.ellipse(cr, centre[0], centre[1], LENS_R[0] * scale + grow, LENS_R[1] * scale + grow)


@picture("X-ray_window1.png", *XRAY_SIZE)
def _(cr):
    c = to_canvas(LENS, XRAY_AT, XRAY_SIZE)
    # the lens shows the inside in deep blue, see-through enough to keep the belly's shape
    cr.new_path()
    _lens_path(cr, c, 1.0)
    cr.set_source_rgba(*style.rgb("#1e2d5a"), 0.72)
    cr.fill()
    # scan lines and a glow ring inside the lens
    cr.save()
    _lens_path(cr, c, 1.0)
    cr.clip()
    cr.set_source_rgba(0.6, 0.85, 1.0, 0.12)
    cr.set_line_width(2)
    for y in range(0, XRAY_SIZE[1], 10):
        cr.move_to(0, y)
        cr.line_to(XRAY_SIZE[0], y)
    cr.stroke()
    cr.restore()
    # the frame: a thick rounded rim with a grip at the lower right
    cr.new_path()
    _lens_path(cr, c, 1.0, 9)
    cr.set_source_rgb(*darker(FRAME))
    cr.set_line_width(26)
    cr.stroke_preserve()
    cr.set_source_rgb(*FRAME)
    cr.set_line_width(19)
    cr.stroke()
    cr.new_path()
    _lens_path(cr, c, 1.0, 9)
    cr.set_source_rgba(1, 1, 1, 0.45)
    cr.set_line_width(4)
    cr.stroke()
    for a in (200, 240, 300, 340):
        x = c[0] + (LENS_R[0] + 9) * math.cos(math.radians(a))
        y = c[1] + (LENS_R[1] + 9) * math.sin(math.radians(a))
        kit.fill_ellipse(cr, x, y, 4, 4, lighter(FRAME, 0.5), width=1.5)
    kit.star(cr, *to_canvas((LENS[0] + 118, LENS[1] + 94), XRAY_AT, XRAY_SIZE), 13,
             style.ACCENT_YELLOW, width=2)


@picture("Masking_part.png", *MASK_SIZE)
def _(cr):
    # a dim veil with a hole the size of the lens; only its coverage counts, not its colour
    def at(p):
        return (MASK_SIZE[0] / 2 + (p[0] - XRAY_AT[0]) / MASK_SCALE,
                MASK_SIZE[1] / 2 - (p[1] - XRAY_AT[1]) / MASK_SCALE)
    cr.rectangle(0, 0, *MASK_SIZE)
    _lens_path(cr, at(LENS), 1 / MASK_SCALE, 4)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    cr.set_source_rgba(0.1, 0.12, 0.25, 0.62)
    cr.fill()


INFANT_GLOW = style.rgb("#dff3ff")


def _infant_figure(cr):
    """A sleeping baby pony curled up, centred at (0, 0), about 190 by 150."""
    coat = lighter(COAT, 0.25)
    mane = lighter(MANE, 0.2)
    line = style.rgb("#8fc4ec")
    w = style.OUTLINE_WIDTH

    def paint(colour=coat):
        cr.set_source_rgb(*colour)
        cr.fill_preserve()
        cr.set_source_rgb(*line)
        cr.set_line_width(w)
        cr.stroke()
    kit.tail(cr, 66, 4, 46, mane, 1, width=w)
    # hind leg folded behind
    cr.save()
    cr.translate(62, 44)
    cr.rotate(math.radians(-30))
    cr.new_path()
    kit.rounded_box(cr, -12, -18, 24, 40, 11)
    paint()
    cr.new_path()
    kit.rounded_box(cr, -13, 16, 26, 13, 6)
    paint(lighter(style.HOOF, 0.45))
    cr.restore()
    # round body
    cr.new_path()
    kit.ellipse(cr, 22, 8, 62, 50)
    paint()
    # forelegs tucked under the chin, hooves showing
    for x, y, a in ((-14, 46, 60), (14, 54, 80)):
        cr.save()
        cr.translate(x, y)
        cr.rotate(math.radians(a))
        cr.new_path()
        kit.rounded_box(cr, -11, -20, 22, 38, 10)
        paint()
        cr.new_path()
        kit.rounded_box(cr, -12, 12, 24, 12, 5)
        paint(lighter(style.HOOF, 0.45))
        cr.restore()
    # head bowed to the chest: a round skull and a long muzzle pointing down
    cr.save()
    cr.translate(-46, -22)
    cr.rotate(math.radians(28))
    cr.new_path()
    kit.ellipse(cr, 0, -6, 40, 36)
    kit.ellipse(cr, -4, 34, 24, 26)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    cr.set_source_rgb(*line)
    cr.set_line_width(w * 2)
    cr.stroke_preserve()
    cr.set_source_rgb(*coat)
    cr.fill()
    cr.new_path()
    kit.ellipse(cr, -4, 38, 19, 17)
    paint(lighter(coat, 0.5))
    kit.fill_ellipse(cr, -12, 46, 3, 2.2, line, outline=False)
    kit.fill_ellipse(cr, 4, 46, 3, 2.2, line, outline=False)
    # ear and mane
    cr.new_path()
    cr.move_to(10, -36)
    cr.curve_to(14, -62, 26, -70, 32, -72)
    cr.curve_to(34, -56, 30, -42, 22, -32)
    cr.close_path()
    paint()
    cr.new_path()
    cr.move_to(-22, -38)
    cr.curve_to(0, -58, 40, -50, 50, -24)
    cr.curve_to(56, -4, 48, 12, 40, 18)
    cr.curve_to(40, 0, 30, -22, 8, -30)
    cr.curve_to(-2, -22, -14, -26, -22, -38)
    cr.close_path()
    paint(mane)
    # closed eye and a blush
    cr.new_path()
    cr.move_to(-22, 0)
    cr.curve_to(-16, 8, -4, 8, 2, 0)
    cr.set_source_rgb(*line)
    cr.set_line_width(3.5)
    cr.stroke()
    kit.cheek(cr, 10, 14, 8)
    cr.restore()


@picture("Pony_infant.png", *INFANT_SIZE)
def _(cr):
    cr.translate(INFANT_SIZE[0] / 2 - 6, INFANT_SIZE[1] / 2 + 4)
    # a soft halo so the baby glows on the dark lens
    kit.fill_ellipse(cr, -6, -4, 92, 80, INFANT_GLOW, outline=False, alpha=0.28)
    _infant_figure(cr)
    kit.heart(cr, 30, -50, 22, style.ACCENT_PINK, width=1.5)


# --------------------------------------------------------------------------------------------
# [SECTION] heart
#
# The stethoscope is drawn 500 units left of the finger, and it succeeds when the point 50 right
# of and 160 above the finger reaches the target: its chest piece is drawn at that point, the
# tube runs down to where the finger holds it and away to the left, where the ear tubes lie off
# screen. At rest on the chest it sits at (-120, 280), putting the chest piece at (430, 440).

STETHO_SIZE = (1220, 420)
CHEST_PIECE = (550, 160)          # from the sprite's centre, y up
FINGER = (500, 0)
TUBE = style.rgb("#8fb6f0")


def _chest_piece(cr, x, y, r):
    cr.save()
    cr.translate(x, y)
    kit.box(cr, -r * 0.2, -r * 1.4, r * 0.4, r * 0.6, r * 0.2, METAL, width=style.THIN_OUTLINE,
            shine=False)
    kit.fill_ellipse(cr, 0, 0, r, r, METAL, width=style.THIN_OUTLINE * 1.2)
    kit.fill_ellipse(cr, 0, 0, r * 0.72, r * 0.72, lighter(style.ACCENT_PINK, 0.35),
                     width=style.THIN_OUTLINE)
    kit.fill_ellipse(cr, -r * 0.3, -r * 0.3, r * 0.18, r * 0.12, style.WHITE, outline=False,
                     alpha=0.8)
    cr.restore()


@picture("Stethoscope_tool1.png", *STETHO_SIZE)
def _(cr):
    cx, cy = STETHO_SIZE[0] / 2, STETHO_SIZE[1] / 2

    def at(dx, dy):
        return (cx + dx, cy - dy)
    chest = at(*CHEST_PIECE)
    finger = at(*FINGER)
    low = at(380, -88)
    fork = at(60, -30)
    ears = [at(-220, 110), at(-150, 150)]
    cr.new_path()
    cr.move_to(chest[0], chest[1] + 30)
    cr.curve_to(chest[0] - 6, chest[1] + 90, finger[0] + 10, finger[1] - 50, *finger)
    cr.curve_to(finger[0] - 10, finger[1] + 60, low[0] + 60, low[1], *low)
    cr.curve_to(low[0] - 120, low[1], fork[0] + 100, fork[1] + 20, *fork)
    for ex, ey in ears:
        cr.move_to(*fork)
        cr.curve_to(fork[0] - 80, fork[1] - 20, ex + 40, ey + 80, ex, ey)
    cr.set_source_rgb(*darker(TUBE))
    cr.set_line_width(16)
    cr.stroke_preserve()
    cr.set_source_rgb(*TUBE)
    cr.set_line_width(10)
    cr.stroke()
    for ex, ey in ears:
        kit.fill_ellipse(cr, ex, ey, 10, 10, METAL, width=style.THIN_OUTLINE)
    kit.fill_ellipse(cr, fork[0], fork[1], 9, 9, METAL, width=style.THIN_OUTLINE)
    _chest_piece(cr, chest[0], chest[1], 32)


# Pulses from its size to 1.3 times on the chest at (441, 494): where the chest piece goes.
@picture("round_indication.png", 84, 84)
def _(cr):
    kit.fill_ellipse(cr, 42, 42, 36, 36, style.ACCENT_PINK, outline=False, alpha=0.3)
    cr.new_path()
    cr.arc(42, 42, 36, 0, 2 * math.pi)
    cr.set_source_rgb(*darker(style.ACCENT_PINK, 0.2))
    cr.set_line_width(5)
    cr.set_dash([10, 7])
    cr.stroke()
    cr.set_dash([])
    kit.heart(cr, 42, 43, 30, style.ACCENT_RED, width=style.THIN_OUTLINE)


# The monitor comes in to (851, 636): the mother's trace row beside heart 1 at (760, 670), the
# baby's row beside heart 2 at (760, 600).
MONITOR_AT = (851, 636)
MONITOR_SIZE = (330, 220)
MONITOR_SCREEN = (700, 548, 1002, 712)
MOTHER_TRACE_SIZE = (300, 150)
BABY_TRACE_AT = (851, 577)
BABY_TRACE_SIZE = (300, 120)
TRACE_X = (796, 996)
MOTHER_ROW_Y, BABY_ROW_Y = 670, 600


@picture("hb_Handle.png", *MONITOR_SIZE)
def _(cr):
    def at(p):
        return to_canvas(p, MONITOR_AT, MONITOR_SIZE)
    x, y = at((690, 724))
    # carrying handle on top
    hx, hy = at((851, 712))
    cr.new_path()
    cr.arc(hx, hy, 24, math.pi, 2 * math.pi)
    cr.set_source_rgb(*darker(FRAME))
    cr.set_line_width(14)
    cr.stroke_preserve()
    cr.set_source_rgb(*FRAME)
    cr.set_line_width(8)
    cr.stroke()
    kit.box(cr, x, y, 322, 186, 24, FRAME)
    l, b, r, t = MONITOR_SCREEN
    sx, sy = at((l, t))
    kit.box(cr, sx, sy, r - l, t - b, 14, style.rgb("#26365e"), width=style.THIN_OUTLINE,
            shine=False)
    # faint grid on the screen
    cr.save()
    cr.rectangle(sx + 4, sy + 4, r - l - 8, t - b - 8)
    cr.clip()
    cr.set_source_rgba(0.5, 0.8, 1.0, 0.14)
    cr.set_line_width(1.5)
    for gx in range(int(sx), int(sx + r - l), 20):
        cr.move_to(gx, sy)
        cr.line_to(gx, sy + t - b)
    for gy in range(int(sy), int(sy + t - b), 20):
        cr.move_to(sx, gy)
        cr.line_to(sx + r - l, gy)
    cr.stroke()
    cr.restore()
    # the row line between the mother's trace and the baby's
    y_mid = at((0, (MOTHER_ROW_Y + BABY_ROW_Y) / 2))[1]
    cr.move_to(sx + 10, y_mid)
    cr.line_to(sx + r - l - 10, y_mid)
    cr.set_source_rgba(0.6, 0.85, 1.0, 0.35)
    cr.set_line_width(2)
    cr.stroke()


def _trace(at, size, row_y, colour, beats, frame, height):
    """One frame of a scrolling heartbeat line: `beats` spikes across, shifted by frame."""
    def draw(cr):
        x0 = to_canvas((TRACE_X[0], row_y), at, size)
        x1 = to_canvas((TRACE_X[1], row_y), at, size)[0]
        base = x0[1]
        period = (x1 - x0[0]) / beats
        shift = period * (frame - 1) / 3.0
        cr.new_path()
        cr.move_to(x0[0], base)
        x = x0[0]
        while x < x1:
            phase = ((x - x0[0] - shift) % period) / period
            if 0.40 < phase < 0.47:
                y = base - height * 0.18 * math.sin((phase - 0.40) / 0.07 * math.pi)
            elif 0.50 < phase < 0.53:
                y = base + height * 0.2 * (phase - 0.50) / 0.03
            elif 0.53 <= phase < 0.57:
                y = base + height * 0.2 - height * 1.2 * (phase - 0.53) / 0.04
            elif 0.57 <= phase < 0.61:
                y = base - height + height * 1.3 * (phase - 0.57) / 0.04
            elif 0.61 <= phase < 0.64:
                y = base + height * 0.3 - height * 0.3 * (phase - 0.61) / 0.03
            elif 0.72 < phase < 0.84:
                y = base - height * 0.25 * math.sin((phase - 0.72) / 0.12 * math.pi)
            else:
                y = base
            cr.line_to(x, y)
            x += 1.0
        cr.set_source_rgba(*colour, 0.35)
        cr.set_line_width(9)
        cr.stroke_preserve()
        cr.set_source_rgb(*lighter(colour, 0.3))
        cr.set_line_width(3.5)
        cr.stroke()
        # the bright dot where the line is being written
        dot_x = x0[0] + ((shift + period * 0.6) % (x1 - x0[0]))
        kit.fill_ellipse(cr, dot_x, base, 4, 4, style.WHITE, outline=False, alpha=0.9)
    return draw


for _f in (1, 2, 3):
    picture(f"hb_ani{_f}.png", *MOTHER_TRACE_SIZE)(
        _trace(MONITOR_AT, MOTHER_TRACE_SIZE, MOTHER_ROW_Y, style.rgb("#ff8fb1"), 2, _f, 36))
    picture(f"hb_baby_ani{_f}.png", *BABY_TRACE_SIZE)(
        _trace(BABY_TRACE_AT, BABY_TRACE_SIZE, BABY_ROW_Y, style.rgb("#8ff0c0"), 3, _f, 28))


@picture("heart.png", 64, 58)
@kit.fit_inside(64, 58)
def _(cr):
    kit.heart(cr, 32, 30, 56, style.ACCENT_RED)


for _name, _kind, _icon in BUTTONS:
    picture(_name, *BUTTON_SIZE)(tool_button(BUTTON_COLOURS[_kind], _icon))
