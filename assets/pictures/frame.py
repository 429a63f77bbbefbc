"""Pictures shared by every room: the settings panel buttons, the sky with clouds and sun,
the hint arrow and the hidden hit box."""
import math

import cairo

import kit
import style
from picture import picture

BUTTON = 92     # panel buttons at the mean factor: 87 by 98 units, 100 apart when open


@picture("setting.png", BUTTON, BUTTON)
def _(cr):
    kit.round_button(cr, BUTTON / 2, BUTTON / 2, BUTTON / 2 - 5, style.ACCENT_PURPLE)
    kit.gear(cr, BUTTON / 2, BUTTON / 2, BUTTON * 0.26)


@picture("menu.png", BUTTON, BUTTON)
def _(cr):
    kit.round_button(cr, BUTTON / 2, BUTTON / 2, BUTTON / 2 - 5, style.ACCENT_GREEN)
    kit.house(cr, BUTTON / 2, BUTTON / 2 - 1, BUTTON * 0.46)


def _sound(on):
    def draw(cr):
        kit.round_button(cr, BUTTON / 2, BUTTON / 2, BUTTON / 2 - 5,
                         style.ACCENT_BLUE if on else style.ACCENT_ORANGE)
        kit.speaker(cr, BUTTON / 2 - 2, BUTTON / 2, BUTTON * 0.5, on=on)
    return draw


picture("sound-on.png", BUTTON, BUTTON)(_sound(True))
picture("sound-off.png", BUTTON, BUTTON)(_sound(False))


# The sky strip lies behind the rooms' backgrounds, which leave their sky see-through.
SKY_W, SKY_H = 1024, 280


@picture("bg_sky.png", SKY_W, SKY_H)
def _(cr):
    # rows of one colour compress to almost nothing
    grad = cairo.LinearGradient(0, 0, 0, SKY_H)
    grad.add_color_stop_rgb(0, *style.darker(style.SKY, 0.12))
    grad.add_color_stop_rgb(1, *style.lighter(style.SKY, 0.45))
    cr.set_source(grad)
    cr.paint()


def _cloud(w, h, puffs):
    def draw(cr):
        for px, py, pw, ph in puffs:
            kit.cloud(cr, px * w, py * h, pw * w, ph * h)
    return draw


picture("cloud1.png", 230, 110)(_cloud(230, 110, [(0.5, 0.52, 0.92, 0.82)]))
picture("cloud2.png", 170, 86)(_cloud(170, 86, [(0.5, 0.52, 0.9, 0.8)]))
picture("cloud3.png", 300, 120)(_cloud(300, 120, [(0.5, 0.52, 0.94, 0.84)]))

SUN = 180


@picture("sun.png", SUN, SUN)
def _(cr):
    c = SUN / 2
    cr.save()
    cr.translate(c, c)
    for i in range(12):
        cr.save()
        cr.rotate(i * math.pi / 6)
        cr.new_path()
        cr.move_to(-9, -52)
        cr.line_to(0, -84)
        cr.line_to(9, -52)
        cr.close_path()
        kit._paint(cr, style.ACCENT_ORANGE if i % 2 else style.ACCENT_YELLOW, True,
                   style.THIN_OUTLINE)
        cr.restore()
    cr.restore()
    kit.fill_ellipse(cr, c, c, 54, 54, style.SUN, True, style.OUTLINE_WIDTH)
    # a friendly face
    for sx in (-1, 1):
        cr.new_path()
        cr.arc(c + sx * 18, c - 6, 7, math.pi * 1.1, math.pi * 1.9)
        cr.set_source_rgb(*style.darker(style.SUN, 0.55))
        cr.set_line_width(4)
        cr.stroke()
        kit.cheek(cr, c + sx * 32, c + 12, 10, style.ACCENT_ORANGE, 0.55)
    cr.new_path()
    cr.arc(c, c + 8, 16, math.radians(20), math.radians(160))
    cr.stroke()


# The hint arrow points straight down at rotation 0; rooms turn it by +90 degrees (then it
# points left) or -90 degrees (right). The tip is the middle of the bottom edge.
ARROW_W, ARROW_H = 84, 112


@picture("arrow.png", ARROW_W, ARROW_H)
def _(cr):
    cx = ARROW_W / 2
    # the white rim is 5 wide outside the shape: leave room for it at the tip and the sides
    kit.arrow_shape(cr, cx, ARROW_H / 2 + 2, ARROW_W - 18, ARROW_H - 20)
    cr.set_source_rgb(*style.WHITE)
    cr.set_line_width(10)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.ACCENT_ORANGE)
    cr.fill_preserve()
    cr.set_source_rgb(*style.darker(style.ACCENT_ORANGE, 0.3))
    cr.set_line_width(3)
    cr.stroke()
    cr.new_path()
    cr.move_to(cx - 11, 22)
    cr.line_to(cx - 11, 52)
    cr.set_source_rgba(1, 1, 1, 0.7)
    cr.set_line_width(6)
    cr.stroke()


# Hidden hit box: scaled by 3, it is a 60 by 60 reference target.
@picture("pixel3.png", 20, 20)
def _(cr):
    cr.set_source_rgba(1, 0.4, 0.6, 0.5)
    cr.paint()
