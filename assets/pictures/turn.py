"""The web page's "turn me" picture, shown over the game while a phone or tablet is held
upright: the baby pony holding a tablet the wide way, the same tablet half
turned faint behind it, and a round arrow between the two. No words: it has to speak to a child."""
import math

import kit
import style
from picture import picture
from style import darker, lighter

SIZE = 640
CX, CY = 320, 420          # the tablet's centre


def _tablet(cr, w, h, alpha=1.0, screen=True):
    """A tablet of w by h centred on the origin: a dark rim, a bright screen with a heart."""
    kit.box(cr, -w / 2, -h / 2, w, h, 26, style.INK, width=6, alpha=alpha, shine=False)
    if screen:
        kit.box(cr, -w / 2 + 16, -h / 2 + 16, w - 32, h - 32, 14, lighter(style.SKY, 0.3),
                outline=False, alpha=alpha)
        kit.heart(cr, 0, 4, min(w, h) * 0.3, style.ACCENT_PINK, width=4)


def _arrow(cr, r, start, end, colour):
    """A thick round arrow about the tablet's centre, from angle start to end (radians),
    its head at the end, pointing the way it turns."""
    cr.save()
    cr.translate(CX, CY)
    for width, paint in ((30, darker(colour, 0.3)), (20, colour)):
        cr.arc(0, 0, r, start, end)
        cr.set_line_width(width)
        cr.set_source_rgb(*paint)
        cr.stroke()
    hx, hy = r * math.cos(end), r * math.sin(end)
    cr.translate(hx, hy)
    cr.rotate(end + math.pi / 2)
    cr.move_to(30, 0)
    cr.line_to(-18, -26)
    cr.line_to(-18, 26)
    cr.close_path()
    kit.paint(cr, colour, width=5)
    cr.restore()


@picture("turn.png", SIZE, SIZE)
def _(cr):
    # a round tile of sky and grass, as the icon's
    kit.box(cr, 20, 20, SIZE - 40, SIZE - 40, 150, lighter(style.SKY, 0.2), shine=False)
    cr.save()
    kit.rounded_box(cr, 20, 20, SIZE - 40, SIZE - 40, 150)
    cr.clip()
    cr.rectangle(0, 470, SIZE, SIZE - 470)
    cr.set_source_rgb(*style.GRASS)
    cr.fill()
    cr.restore()
    kit.rounded_box(cr, 20, 20, SIZE - 40, SIZE - 40, 150)
    cr.set_source_rgb(*darker(style.SKY, 0.25))
    cr.set_line_width(10)
    cr.stroke()
    for x, y, r in ((92, 110, 20), (548, 96, 16), (560, 300, 12)):
        kit.star(cr, x, y, r, style.ACCENT_YELLOW, width=3)

    # the tablet on its way round (faint, half turned, behind the baby), the baby looking at
    # what it holds, and the tablet as it is now (wide, in its hooves)
    cr.save()
    cr.translate(CX, CY)
    cr.rotate(math.radians(-40))
    _tablet(cr, 170, 260, alpha=0.25, screen=False)
    cr.restore()
    kit.pony(cr, CX, 230, 105, pose="sit", look=(0.0, 0.8))
    cr.save()
    cr.translate(CX, CY)
    _tablet(cr, 270, 170)
    for side in (-1, 1):
        kit.fill_ellipse(cr, side * 138, 18, 26, 34, style.BABY_COAT, width=5)
        kit.fill_ellipse(cr, side * 142, 44, 22, 12, style.HOOF, width=4)
    cr.restore()
    _arrow(cr, 205, math.radians(-35), math.radians(32), style.ACCENT_PINK)
    kit.sparkle(cr, CX + 190, CY - 150, 18, style.WHITE)
