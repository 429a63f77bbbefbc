"""The application's icon: the baby pony's face on a round sky tile, drawn on a 512 by 512
design canvas and scaled to each size. The game reads app_icon.png for its window; icons.py
writes the same drawing for the desktop's icon theme (PNG sizes and SVG) and the web site."""
import kit
import style
from picture import picture
from style import darker, lighter

DESIGN = 512


# A maskable icon is cut to any shape that holds the circle of 40 % of its side about the centre:
# its sky and grass fill the whole square and the face shrinks about the centre into that circle.
MASKABLE_FACE = 0.78


def draw(cr, size, maskable=False):
    """The icon at size by size pixels. Small sizes get thicker lines so the face still reads."""
    s = size / DESIGN
    bold = max(1.0, 48.0 / size)        # 1 from 48 px up; 3 at 16 px
    cr.save()
    cr.scale(s, s)
    if maskable:
        cr.rectangle(0, 0, DESIGN, DESIGN)
        cr.set_source_rgb(*lighter(style.SKY, 0.2))
        cr.fill()
        cr.rectangle(0, 320, DESIGN, DESIGN - 320)
        cr.set_source_rgb(*style.GRASS)
        cr.fill()
        cr.translate(DESIGN / 2, DESIGN / 2)
        cr.scale(MASKABLE_FACE, MASKABLE_FACE)
        cr.translate(-DESIGN / 2, -DESIGN / 2)
        _face(cr, size, bold)
        cr.restore()
        return
    # the tile: a rounded square of sky with a soft rim, the desktop's usual icon outline
    kit.rounded_box(cr, 24, 24, 464, 464, 110)
    cr.set_source_rgb(*lighter(style.SKY, 0.2))
    cr.fill_preserve()
    cr.set_source_rgb(*darker(style.SKY, 0.25))
    cr.set_line_width(12 * bold)
    cr.stroke()
    kit.rounded_box(cr, 24, 300, 464, 188, 110)
    cr.set_source_rgb(*style.GRASS)
    cr.fill()
    kit.rounded_box(cr, 24, 24, 464, 464, 110)
    cr.set_source_rgb(*darker(style.SKY, 0.25))
    cr.set_line_width(12 * bold)
    cr.stroke()
    _face(cr, size, bold)
    cr.restore()


def _face(cr, size, bold):
    """The baby's face, filling most of the tile, on the design canvas."""
    cx, cy, r = 256, 270, 150
    w = 9 * bold
    fp = kit.head(cr, cx, cy, r, style.BABY_COAT, width=w)
    kit.mane(cr, cx, cy, r, style.BABY_MANE, 0, width=w)
    for (ex, ey), side in ((fp.left_eye, -1), (fp.right_eye, 1)):
        if size <= 16:      # whites and lids would blur into grey: two dark eyes
            kit.pupil(cr, ex, ey + 4, fp.eye_rx * 0.9)
            continue
        kit.eye_white(cr, ex, ey, fp.eye_rx, fp.eye_ry, 6 * bold)
        kit.pupil(cr, ex + 3, ey + 4, fp.pupil_r)
        kit.eyelid(cr, ex, ey, fp.eye_rx, fp.eye_ry, 1, side=side, width=6 * bold)
    kit.lips(cr, *fp.mouth, fp.mouth_w, "happy", width=8 * bold)
    if size >= 32:
        kit.cheek(cr, *fp.left_cheek, 30)
        kit.cheek(cr, *fp.right_cheek, 30)
        kit.sparkle(cr, 420, 96, 28, style.ACCENT_YELLOW)


WINDOW_ICON = 128


@picture("app_icon.png", WINDOW_ICON, WINDOW_ICON)
def _(cr):
    draw(cr, WINDOW_ICON)
