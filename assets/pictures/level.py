"""Room selection pictures: the background, the back and page arrows, and one framed
picture per room (pages bed, bath, care, dress-up, food, treatment) with the baby in it."""
import math

import cairo

import kit
import style
from picture import picture
from style import darker, lighter

# --------------------------------------------------------------------------------------------
# [SECTION] background and buttons


@picture("share_bg.png", 1024, 768)
def _(cr):
    """A sunny sky with a rainbow over soft hills."""
    cr.set_source_rgb(*lighter(style.SKY, 0.2))
    cr.paint()
    cx, cy = 512, 900
    for i, colour in enumerate((style.ACCENT_RED, style.ACCENT_ORANGE, style.ACCENT_YELLOW,
                                style.ACCENT_GREEN, style.ACCENT_BLUE, style.ACCENT_PURPLE)):
        cr.new_path()
        cr.arc(cx, cy, 700 - i * 34, math.pi, 2 * math.pi)
        cr.set_source_rgb(*lighter(colour, 0.35))
        cr.set_line_width(34)
        cr.stroke()
    for x, y, w, h in ((150, 120, 230, 100), (880, 150, 260, 110), (60, 470, 160, 70),
                       (980, 430, 170, 80)):
        kit.cloud(cr, x, y, w, h)
    for x, y, colour in ((60, 640, style.GRASS), (1000, 620, style.GRASS)):
        kit.fill_ellipse(cr, x, y + 110, 360, 220, lighter(colour, 0.15), True,
                         style.THIN_OUTLINE)
    cr.new_path()
    cr.move_to(0, 690)
    cr.curve_to(300, 650, 700, 660, 1024, 680)
    cr.line_to(1024, 768)
    cr.line_to(0, 768)
    cr.close_path()
    kit._paint(cr, style.GRASS, True, style.THIN_OUTLINE)
    for i, (x, y) in enumerate(((90, 720), (200, 740), (820, 730), (950, 712), (330, 300),
                                (700, 60), (40, 300), (990, 300))):
        if y > 600:
            colour = (style.ACCENT_PINK, style.ACCENT_YELLOW, style.ACCENT_PURPLE)[i % 3]
            for k in range(5):
                a = k * 2 * math.pi / 5
                kit.fill_ellipse(cr, x + 9 * math.cos(a), y + 9 * math.sin(a), 7, 7, colour,
                                 True, 1.5)
            kit.fill_ellipse(cr, x, y, 5, 5, style.ACCENT_ORANGE, True, 1.5)
        else:
            kit.star(cr, x, y, 14, style.ACCENT_YELLOW, width=2.5)


@picture("back.png", 100, 100)
def _(cr):
    """A round pink button with a turning-back arrow."""
    kit.round_button(cr, 50, 50, 46, style.ACCENT_PINK)
    cr.new_path()
    cr.arc(52, 54, 18, math.radians(-160), math.radians(120))
    cr.set_source_rgb(*style.INK)
    cr.set_line_width(15)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.WHITE)
    cr.set_line_width(8)
    cr.stroke()
    x, y = 52 + 18 * math.cos(math.radians(-160)), 54 + 18 * math.sin(math.radians(-160))
    cr.new_path()
    cr.move_to(x - 14, y - 2)
    cr.line_to(x + 4, y - 16)
    cr.line_to(x + 6, y + 8)
    cr.close_path()
    kit._paint(cr, style.WHITE, True, 3, line=style.INK)


def _page_arrow(direction):
    def draw(cr):
        c = 65
        kit.round_button(cr, c, c, 60, style.ACCENT_YELLOW)
        cr.save()
        cr.translate(c + direction * 4, c)
        cr.scale(direction, 1)
        cr.new_path()
        cr.move_to(-18, -30)
        cr.line_to(24, 0)
        cr.line_to(-18, 30)
        cr.close_path()
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.set_source_rgb(*darker(style.ACCENT_ORANGE, 0.35))
        cr.set_line_width(16)
        cr.stroke_preserve()
        cr.set_source_rgb(*style.WHITE)
        cr.set_line_width(8)
        cr.stroke_preserve()
        cr.fill()
        cr.restore()
    return draw


picture("next_btn.png", 130, 130)(_page_arrow(1))
picture("previous_btn.png", 130, 130)(_page_arrow(-1))


# --------------------------------------------------------------------------------------------
# [SECTION] room pictures
# Each page picture is a framed scene, clear of the back button at its top-right.

VW, VH = 560, 420
INSET = 18          # frame width
FLOOR = 330         # canvas y of the floor line in the indoor scenes


# The picture is drawn on a 560 by 420 design canvas and shipped at OUT_W by OUT_H: its box
# must end left of the back button at (774, 577), or the picture, drawn over the button, would
# take the taps meant for it. At the menu scale the picture spans OUT_W * 0.944 reference units,
# the button from x 726.8 on.
OUT_W, OUT_H = 450, 338


def _frame(colour, scene):
    def draw(cr):
        cr.save()
        cr.scale(OUT_W / VW, OUT_H / VH)
        kit.box(cr, 4, 8, VW - 8, VH - 10, 40, darker(colour, 0.3), False, shine=False)
        kit.box(cr, 4, 4, VW - 8, VH - 10, 40, colour, True, style.OUTLINE_WIDTH, shine=False)
        cr.save()
        kit.rounded_box(cr, INSET, INSET, VW - 2 * INSET, VH - 2 * INSET - 4, 26)
        cr.clip()
        scene(cr)
        cr.restore()
        kit.rounded_box(cr, INSET, INSET, VW - 2 * INSET, VH - 2 * INSET - 4, 26)
        cr.set_source_rgb(*style.WHITE)
        cr.set_line_width(6)
        cr.stroke()
        # small stars in the middle of the side bars, inside the frame's outer edge
        for x, y in (((4 + INSET) / 2, VH / 2), (VW - (4 + INSET) / 2, VH / 2)):
            kit.star(cr, x, y, 6, style.ACCENT_YELLOW, width=2)
        cr.restore()
    return draw


def _room(cr, wall, floor):
    cr.set_source_rgb(*wall)
    cr.paint()
    cr.rectangle(0, FLOOR, VW, VH - FLOOR)
    cr.set_source_rgb(*floor)
    cr.fill()
    cr.move_to(0, FLOOR)
    cr.line_to(VW, FLOOR)
    cr.set_source_rgb(*darker(floor, 0.25))
    cr.set_line_width(4)
    cr.stroke()


def _window(cr, x, y, w, h, sky, moon=False):
    kit.box(cr, x, y, w, h, 14, style.WHITE, True, style.OUTLINE_WIDTH, shine=False)
    kit.box(cr, x + 8, y + 8, w - 16, h - 16, 8, sky, False, shine=False)
    if moon:
        kit.fill_ellipse(cr, x + w * 0.62, y + h * 0.38, 16, 16, style.ACCENT_YELLOW, True, 2.5)
        kit.fill_ellipse(cr, x + w * 0.70, y + h * 0.32, 14, 14, sky, False)
        for sx, sy in ((0.25, 0.3), (0.35, 0.7), (0.8, 0.75)):
            kit.star(cr, x + w * sx, y + h * sy, 6, style.ACCENT_YELLOW, width=1.5)
    else:
        kit.cloud(cr, x + w * 0.4, y + h * 0.4, w * 0.5, h * 0.3)
    cr.set_source_rgb(*style.WHITE)
    cr.set_line_width(6)
    cr.move_to(x + w / 2, y + 8)
    cr.line_to(x + w / 2, y + h - 8)
    cr.move_to(x + 8, y + h / 2)
    cr.line_to(x + w - 8, y + h / 2)
    cr.stroke()


def _bed_scene(cr):
    _room(cr, style.WALL_BED, lighter(style.WOOD, 0.3))
    _window(cr, 50, 60, 120, 120, darker(style.ACCENT_PURPLE, 0.2), moon=True)
    # mobile with a moon and stars above the bed
    cr.set_source_rgb(*darker(style.WOOD, 0.2))
    cr.set_line_width(3)
    cr.move_to(330, 18)
    cr.line_to(330, 60)
    cr.move_to(270, 60)
    cr.line_to(390, 60)
    for x, l in ((270, 40), (330, 60), (390, 40)):
        cr.move_to(x, 60)
        cr.line_to(x, 60 + l)
    cr.stroke()
    kit.star(cr, 270, 108, 14, style.ACCENT_YELLOW, width=2.5)
    kit.heart(cr, 330, 128, 26, style.ACCENT_PINK, True, 2.5)
    kit.star(cr, 390, 108, 14, style.ACCENT_BLUE, width=2.5)
    # the bed: headboard, mattress, pillow, the sleeping baby, blanket
    kit.box(cr, 190, 150, 280, 190, 60, style.WOOD, True, style.OUTLINE_WIDTH)
    kit.heart(cr, 330, 190, 40, lighter(style.ACCENT_PINK, 0.3), True, 2.5)
    kit.box(cr, 170, 260, 320, 70, 24, style.WHITE, True, style.OUTLINE_WIDTH)
    kit.box(cr, 180, 226, 110, 46, 22, lighter(style.ACCENT_BLUE, 0.4), True, 3)
    fp = kit.head(cr, 240, 236, 46, style.BABY_COAT, turn=0.2)
    kit.mane(cr, 240, 236, 46, style.BABY_MANE, 0, 3)
    kit.face(cr, fp, "normal", eyes="closed", brows=False)
    cr.new_path()
    cr.move_to(268, 268)
    cr.curve_to(300, 248, 440, 250, 474, 266)
    cr.line_to(484, 330)
    cr.line_to(262, 330)
    cr.close_path()
    kit._paint(cr, style.ACCENT_PINK, True, style.OUTLINE_WIDTH)
    for x, y in ((310, 290), (370, 280), (430, 296), (350, 316)):
        kit.star(cr, x, y, 9, style.WHITE, width=1.5)
    for x in (180, 470):
        kit.box(cr, x - 8, 320, 26, 50, 8, style.WOOD_DARK, True, 3, shine=False)
    # a teddy toy on the floor
    kit.fill_ellipse(cr, 490, 360, 26, 24, style.WOOD, True, 3)
    for sx in (-1, 1):
        kit.fill_ellipse(cr, 490 + sx * 16, 318, 8, 8, style.WOOD, True, 3)
    kit.fill_ellipse(cr, 490, 330, 20, 18, style.WOOD, True, 3)
    kit.fill_ellipse(cr, 490, 336, 8, 6, lighter(style.WOOD, 0.4), False)
    for sx in (-1, 1):
        kit.fill_ellipse(cr, 490 + sx * 7, 326, 2.5, 2.5, style.INK, False)
    # z z z
    kit.label(cr, "z", 168, 236, 26, style.ACCENT_PURPLE)
    kit.label(cr, "z", 150, 212, 19, style.ACCENT_PURPLE)


def _bath_scene(cr):
    cr.set_source_rgb(*style.SKY)
    cr.paint()
    kit.fill_ellipse(cr, 90, 70, 34, 34, style.SUN, True, 3)
    kit.cloud(cr, 420, 70, 150, 70)
    kit.fill_ellipse(cr, 280, 420, 420, 190, style.GRASS, True, style.THIN_OUTLINE)
    for x in range(0, VW, 40):
        kit.box(cr, x + 4, 200, 20, 60, 8, style.WHITE, True, 2, shine=False)
    kit.box(cr, 0, 214, VW, 10, 4, style.WHITE, True, 2, shine=False)
    kit.fill_ellipse(cr, 280, 420, 440, 180, style.GRASS, True, style.THIN_OUTLINE)
    # the baby in the tub
    kit.fill_ellipse(cr, 280, 270, 190, 20, darker(lighter(style.ACCENT_BLUE, 0.55), 0.08), True,
                     3)
    kit.fill_ellipse(cr, 280, 272, 182, 14, style.WATER, False)
    fp = kit.head(cr, 270, 200, 64, style.BABY_COAT, turn=-0.4)
    kit.mane(cr, 270, 200, 64, style.BABY_MANE, 0, 3)
    kit.face(cr, fp, "happy")
    for bx, by, br in ((220, 140, 18), (252, 130, 20), (288, 134, 18), (318, 146, 14)):
        kit.fill_ellipse(cr, bx, by, br, br * 0.85, style.FOAM, True, 2.5)
    cr.new_path()
    cr.move_to(92, 272)
    cr.curve_to(100, 360, 150, 372, 200, 372)
    cr.line_to(360, 372)
    cr.curve_to(410, 372, 460, 360, 468, 272)
    cr.close_path()
    kit._paint(cr, lighter(style.ACCENT_BLUE, 0.55), True, style.OUTLINE_WIDTH)
    for i, x in enumerate(range(150, 420, 50)):
        kit.heart(cr, x, 320, 20, (style.ACCENT_PINK, style.ACCENT_PURPLE)[i % 2], True, 2)
    for fx in range(100, 470, 28):
        kit.fill_ellipse(cr, fx, 272 + (fx % 3) * 2, 16, 13, style.FOAM, True, 2.5)
    for bx, by, br in ((120, 220, 14), (440, 200, 18), (470, 150, 10), (150, 170, 9),
                       (400, 120, 12)):
        kit.bubble(cr, bx, by, br)
    # a duck and the shampoo
    kit.fill_ellipse(cr, 400, 258, 26, 16, style.ACCENT_YELLOW, True, 3)
    kit.fill_ellipse(cr, 388, 236, 15, 14, style.ACCENT_YELLOW, True, 3)
    kit.fill_ellipse(cr, 374, 240, 8, 4, style.ACCENT_ORANGE, True, 2)
    kit.fill_ellipse(cr, 386, 232, 2.5, 3, style.INK, False)
    kit.box(cr, 480, 280, 40, 76, 16, style.ACCENT_PINK, True, 3)
    kit.box(cr, 490, 262, 20, 20, 5, style.ACCENT_PURPLE, True, 3, shine=False)
    kit.heart(cr, 500, 318, 18, style.WHITE, True, 2)


def _care_scene(cr):
    _room(cr, style.WALL_CARE, lighter(style.ACCENT_GREEN, 0.4))
    _window(cr, 400, 50, 110, 110, style.SKY)
    # shelf with cream, powder and a comb
    kit.box(cr, 40, 130, 200, 14, 6, style.WOOD, True, 3, shine=False)
    kit.box(cr, 56, 82, 34, 50, 10, style.ACCENT_BLUE, True, 3)
    kit.box(cr, 62, 70, 22, 16, 5, style.WHITE, True, 2, shine=False)
    kit.box(cr, 108, 92, 44, 40, 12, style.WHITE, True, 3)
    kit.label(cr, "*", 130, 112, 22, style.ACCENT_PINK)
    kit.box(cr, 166, 104, 62, 16, 6, style.ACCENT_PURPLE, True, 3, shine=False)
    for i in range(8):
        kit.box(cr, 170 + i * 7, 116, 3, 12, 1.5, style.ACCENT_PURPLE, False, shine=False)
    # changing mat on a table
    kit.box(cr, 90, 280, 380, 40, 14, style.WOOD, True, style.OUTLINE_WIDTH)
    for x in (110, 430):
        kit.box(cr, x, 310, 22, 60, 8, style.WOOD_DARK, True, 3, shine=False)
    kit.box(cr, 100, 254, 360, 36, 18, lighter(style.ACCENT_GREEN, 0.2), True,
            style.OUTLINE_WIDTH)
    fp = kit.pony(cr, 280, 140, 52, pose="sit", mood="happy", tail_side=1)
    # a nappy round the baby's middle and a milk bottle beside it
    cr.new_path()
    cr.move_to(248, 214)
    cr.curve_to(262, 222, 298, 222, 312, 214)
    cr.curve_to(314, 232, 300, 246, 280, 248)
    cr.curve_to(260, 246, 246, 232, 248, 214)
    cr.close_path()
    kit._paint(cr, style.WHITE, True, 3)
    kit.fill_ellipse(cr, 280, 232, 6, 5, style.ACCENT_BLUE, False)
    kit.box(cr, 380, 196, 34, 60, 12, style.WHITE, True, 3)
    kit.box(cr, 380, 212, 34, 44, 10, lighter(style.ACCENT_YELLOW, 0.6), False, shine=False)
    kit.box(cr, 386, 182, 22, 18, 6, style.ACCENT_PINK, True, 3, shine=False)
    kit.fill_ellipse(cr, 397, 176, 7, 9, style.ACCENT_ORANGE, True, 2)
    kit.heart(cr, 160, 220, 30, style.ACCENT_PINK, True, 2.5)


def _dress_scene(cr):
    _room(cr, style.WALL_DRESS, lighter(style.ACCENT_PINK, 0.45))
    # a clothes rail with dresses
    cr.set_source_rgb(*darker(style.WOOD, 0.2))
    cr.set_line_width(6)
    cr.move_to(40, 60)
    cr.line_to(520, 60)
    cr.stroke()
    for i, x in enumerate(range(80, 520, 80)):
        colour = (style.ACCENT_PINK, style.ACCENT_BLUE, style.ACCENT_YELLOW, style.ACCENT_GREEN,
                  style.ACCENT_PURPLE, style.ACCENT_ORANGE)[i % 6]
        cr.new_path()
        cr.arc(x, 66, 8, math.pi, 0)
        cr.set_source_rgb(*darker(style.WOOD, 0.3))
        cr.set_line_width(3)
        cr.stroke()
        cr.new_path()
        cr.move_to(x - 14, 74)
        cr.line_to(x + 14, 74)
        cr.line_to(x + 30, 130)
        cr.line_to(x - 30, 130)
        cr.close_path()
        kit._paint(cr, lighter(colour, 0.3), True, 3)
    # the family: boy, baby, girl
    kit.pony(cr, 130, 196, 46, style.BOY_COAT, style.BOY_MANE, pose="stand", mane_style=1,
             tail_side=-1, wings_colour=lighter(style.ACCENT_BLUE, 0.4))
    kit.box(cr, 96, 140, 70, 22, 10, style.ACCENT_BLUE, True, 3)          # cap
    kit.box(cr, 126, 150, 56, 12, 6, darker(style.ACCENT_BLUE, 0.1), True, 3, shine=False)
    kit.pony(cr, 430, 196, 46, style.GIRL_COAT, style.GIRL_MANE, pose="stand", mane_style=2,
             tail_side=1, wings_colour=style.WHITE, horn_colour=style.ACCENT_YELLOW)
    cr.new_path()                                                           # dress
    cr.move_to(400, 250)
    cr.line_to(460, 250)
    cr.line_to(478, 300)
    cr.line_to(382, 300)
    cr.close_path()
    kit._paint(cr, style.ACCENT_PINK, True, 3)
    kit.pony(cr, 280, 250, 38, pose="sit", mood="happy", mane_style=0)
    kit.heart(cr, 252, 214, 22, style.ACCENT_RED, True, 2)                 # a bow
    kit.heart(cr, 270, 214, 22, style.ACCENT_RED, True, 2)
    for x, y in ((220, 120), (340, 110), (300, 60)):
        kit.sparkle(cr, x, y, 12, style.ACCENT_YELLOW)


def _food_scene(cr):
    _room(cr, style.WALL_FOOD, lighter(style.ACCENT_ORANGE, 0.45))
    _window(cr, 40, 50, 110, 100, style.SKY)
    # high chair
    kit.box(cr, 196, 150, 170, 220, 30, style.ACCENT_BLUE, True, style.OUTLINE_WIDTH)
    kit.pony(cr, 280, 140, 50, pose="sit", mood="happy", tail_side=0)
    kit.box(cr, 172, 250, 220, 26, 12, lighter(style.ACCENT_BLUE, 0.2), True,
            style.OUTLINE_WIDTH)
    # bib with a heart
    cr.new_path()
    cr.move_to(246, 186)
    cr.curve_to(250, 236, 310, 236, 314, 186)
    cr.close_path()
    kit._paint(cr, style.WHITE, True, 3)
    kit.heart(cr, 280, 206, 18, style.ACCENT_PINK, True, 2)
    # plate with food on the tray
    kit.fill_ellipse(cr, 330, 250, 38, 10, style.WHITE, True, 3)
    kit.fill_ellipse(cr, 318, 238, 13, 12, style.ACCENT_RED, True, 2.5)
    cr.move_to(318, 226)
    cr.line_to(322, 218)
    cr.set_source_rgb(*style.WOOD_DARK)
    cr.set_line_width(3)
    cr.stroke()
    cr.new_path()
    cr.move_to(334, 244)
    cr.line_to(362, 230)
    cr.line_to(338, 236)
    cr.close_path()
    kit._paint(cr, style.ACCENT_ORANGE, True, 2.5)
    # a wish bubble with a cupcake
    kit.fill_ellipse(cr, 440, 110, 70, 56, style.WHITE, True, style.OUTLINE_WIDTH)
    kit.fill_ellipse(cr, 372, 160, 10, 8, style.WHITE, True, 3)
    kit.fill_ellipse(cr, 356, 176, 6, 5, style.WHITE, True, 3)
    cr.new_path()
    cr.move_to(414, 110)
    cr.line_to(466, 110)
    cr.line_to(458, 146)
    cr.line_to(422, 146)
    cr.close_path()
    kit._paint(cr, style.ACCENT_YELLOW, True, 3)
    kit.fill_ellipse(cr, 440, 100, 30, 18, style.ACCENT_PINK, True, 3)
    kit.fill_ellipse(cr, 440, 80, 7, 7, style.ACCENT_RED, True, 2)
    # music notes from the player
    for x, y in ((80, 230), (120, 200)):
        kit.fill_ellipse(cr, x, y, 10, 8, style.ACCENT_PURPLE, True, 2)
        cr.move_to(x + 9, y)
        cr.line_to(x + 9, y - 36)
        cr.line_to(x + 22, y - 28)
        cr.set_source_rgb(*darker(style.ACCENT_PURPLE, 0.3))
        cr.set_line_width(3)
        cr.stroke()


def _treat_scene(cr):
    _room(cr, style.WALL_TREAT, lighter(style.ACCENT_BLUE, 0.5))
    # a red-cross sign and a medicine shelf
    kit.box(cr, 60, 50, 80, 80, 16, style.WHITE, True, style.OUTLINE_WIDTH)
    kit.box(cr, 90, 62, 20, 56, 4, style.ACCENT_RED, False, shine=False)
    kit.box(cr, 72, 80, 56, 20, 4, style.ACCENT_RED, False, shine=False)
    kit.box(cr, 400, 120, 120, 12, 6, style.WOOD, True, 3, shine=False)
    kit.box(cr, 416, 76, 30, 46, 8, style.ACCENT_ORANGE, True, 3)
    kit.box(cr, 422, 66, 18, 12, 4, style.WHITE, True, 2, shine=False)
    kit.box(cr, 466, 86, 36, 36, 10, style.ACCENT_GREEN, True, 3)
    # the expecting mother pony with a heart on her round belly
    fp = kit.pony(cr, 270, 140, 64, style.MOTHER_COAT, style.MOTHER_MANE, pose="stand",
                  mood="happy", mane_style=1, belly=lighter(style.MOTHER_COAT, 0.45))
    kit.heart(cr, 270, 236, 34, style.ACCENT_PINK, True, 2.5)
    # stethoscope listening to the belly
    cr.new_path()
    cr.move_to(330, 238)
    cr.curve_to(380, 250, 400, 290, 380, 320)
    cr.set_source_rgb(*darker(style.ACCENT_BLUE, 0.3))
    cr.set_line_width(8)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.ACCENT_BLUE)
    cr.set_line_width(4)
    cr.stroke()
    kit.fill_ellipse(cr, 326, 238, 12, 12, lighter(style.ACCENT_BLUE, 0.4), True, 3)
    # thermometer
    cr.save()
    cr.translate(450, 250)
    cr.rotate(math.radians(30))
    kit.box(cr, -7, -40, 14, 70, 7, style.WHITE, True, 3, shine=False)
    kit.box(cr, -3, -10, 6, 36, 3, style.ACCENT_RED, False, shine=False)
    kit.fill_ellipse(cr, 0, 32, 10, 10, style.ACCENT_RED, True, 3)
    cr.restore()
    for x, y in ((180, 90), (360, 70)):
        kit.heart(cr, x, y, 18, lighter(style.ACCENT_PINK, 0.2), True, 2)


_PAGES = [(style.ACCENT_PURPLE, _bed_scene), (style.ACCENT_BLUE, _bath_scene),
          (style.ACCENT_GREEN, _care_scene), (style.ACCENT_PINK, _dress_scene),
          (style.ACCENT_ORANGE, _food_scene), (lighter(style.ACCENT_RED, 0.2), _treat_scene)]

for _page, (_colour, _scene) in enumerate(_PAGES, 1):
    picture(f"view{_page}.png", OUT_W, OUT_H)(_frame(_colour, _scene))
