"""The desktop host's own pictures: the parents' panel (its card and buttons, which the host
writes its texts on), the gate's keypad and the rest screen with the baby pony asleep."""
import math

import kit
import style
from picture import picture
from style import darker, lighter

CARD = lighter(style.WALL_DRESS, 0.3)


def _button(cr, w, h, colour, r=None):
    kit.box(cr, 4, 4, w - 8, h - 8, r if r is not None else (h - 8) * 0.45, colour)


@picture("host_card.png", 800, 500)
def _(cr):
    """A soft lilac card with a few stars in its corners; stretched to the panel's size."""
    kit.box(cr, 6, 6, 788, 488, 48, CARD, shine=False)
    for x, y, r in ((44, 44, 16), (756, 44, 13), (44, 456, 12), (756, 456, 16)):
        kit.star(cr, x, y, r, style.ACCENT_YELLOW, width=2)


@picture("host_button.png", 600, 100)
def _(cr):
    _button(cr, 600, 100, style.ACCENT_GREEN)


@picture("host_choice.png", 130, 90)
def _(cr):
    _button(cr, 130, 90, style.WHITE, 28)


@picture("host_choice_on.png", 130, 90)
def _(cr):
    _button(cr, 130, 90, style.ACCENT_YELLOW, 28)


@picture("host_toggle.png", 380, 90)
def _(cr):
    _button(cr, 380, 90, style.ACCENT_BLUE)


@picture("host_toggle_on.png", 380, 90)
def _(cr):
    _button(cr, 380, 90, style.ACCENT_ORANGE)


@picture("host_quit.png", 300, 80)
def _(cr):
    _button(cr, 300, 80, style.ACCENT_RED)


# The gate's keypad: one key a digit (the host shuffles where they stand), and the slots that
# fill as the digits are typed. The keys look alike on purpose: no digit draws a child's eye.
def _key(digit):
    @picture(f"host_key_{digit}.png", 150, 150)
    def _(cr):
        kit.box(cr, 5, 5, 140, 140, 34, style.ACCENT_PINK)
        kit.label(cr, str(digit), 75, 78, 92, style.WHITE)


for _d in range(10):
    _key(_d)


@picture("host_slot.png", 90, 90)
def _(cr):
    kit.box(cr, 5, 5, 80, 80, 20, style.WHITE, shine=False)


@picture("host_slot_on.png", 90, 90)
def _(cr):
    kit.box(cr, 5, 5, 80, 80, 20, style.WHITE, shine=False)
    kit.fill_ellipse(cr, 45, 45, 18, 18, style.INK, outline=False)


def _zzz(cr, x, y, size):
    cr.save()
    for i in range(3):
        s = size * (0.6 + 0.25 * i)
        kit.label(cr, "z", x + i * size * 0.7, y - i * size * 0.8, s, style.WHITE)
    cr.restore()


@picture("host_rest.png", 1024, 768)
def _(cr):
    """Night: a deep blue sky with a moon and stars, a soft hill, and the baby pony asleep on it."""
    sky = style.rgb("#3a3670")
    cr.set_source_rgb(*sky)
    cr.paint()
    # A glow towards the horizon.
    for i in range(6):
        cr.set_source_rgba(*style.ACCENT_PURPLE, 0.06)
        kit.ellipse(cr, 512, 768, 700 - i * 60, 420 - i * 40)
        cr.fill()
    moon = style.rgb("#fff4c2")
    kit.fill_ellipse(cr, 820, 150, 70, 70, moon, outline=False)
    kit.fill_ellipse(cr, 850, 130, 62, 62, sky, outline=False)   # a crescent
    stars = [(90, 80, 10), (210, 170, 7), (330, 60, 9), (460, 140, 6), (600, 70, 10), (700, 210, 7),
             (940, 300, 8), (140, 300, 6), (560, 250, 5), (980, 90, 7), (40, 200, 5), (400, 260, 6)]
    for x, y, r in stars:
        kit.star(cr, x, y, r * 1.6, style.ACCENT_YELLOW, width=1.5)
    for x, y in ((260, 110), (520, 40), (880, 240), (60, 130)):
        kit.sparkle(cr, x, y, 9, style.WHITE, 0.8)
    kit.cloud(cr, 180, 250, 200, 70, lighter(sky, 0.25), alpha=0.5)
    # The hill.
    grass = darker(style.GRASS, 0.45)
    cr.move_to(0, 600)
    cr.curve_to(260, 500, 760, 500, 1024, 590)
    cr.line_to(1024, 768)
    cr.line_to(0, 768)
    cr.close_path()
    cr.set_source_rgb(*grass)
    cr.fill()
    # The baby pony sitting curled up, eyes shut, head a little tilted.
    cr.save()
    cr.translate(512, 430)
    cr.rotate(-0.12)
    kit.pony(cr, 0, 0, 95, pose="sit", mood="normal", eyes="closed")
    cr.restore()
    _zzz(cr, 630, 300, 46)
