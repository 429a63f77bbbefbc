"""Title screen pictures: the bathroom with pipes and a shower, the title sign in four
languages with its moving soaps, comb and bubbles, and the play and sound buttons."""
import math

import cairo

import kit
import style
from picture import picture
from style import darker, lighter

# --------------------------------------------------------------------------------------------
# [SECTION] background

TILE = 64
WALL = style.WALL_BATH
FLOOR_Y = 150          # reference y of the top of the floor


@picture("main_bg.png", 1024, 768)
def _(cr):
    """A tiled bathroom wall with a pink band and a checked floor."""
    H = 768
    cr.set_source_rgb(*WALL)
    cr.paint()
    cr.set_source_rgb(*darker(WALL, 0.08))
    cr.set_line_width(3)
    for x in range(0, 1025, TILE):
        cr.move_to(x, 0)
        cr.line_to(x, H - FLOOR_Y)
    for y in range(H - FLOOR_Y, -1, -TILE):
        cr.move_to(0, y)
        cr.line_to(1024, y)
    cr.stroke()
    # a few tiles with a little bubble pattern
    for i, (tx, ty) in enumerate(((2, 2), (5, 1), (9, 3), (13, 2), (3, 6), (11, 6), (7, 5))):
        x, y = tx * TILE + TILE / 2, H - FLOOR_Y - ty * TILE - TILE / 2
        kit.fill_ellipse(cr, x - 8, y + 6, 10, 10, lighter(WALL, 0.6), True, 2)
        kit.fill_ellipse(cr, x + 10, y - 8, 6, 6, lighter(WALL, 0.6), True, 2)
    # pink band of rounded tiles above the floor
    band = H - FLOOR_Y - 56
    kit.box(cr, -10, band, 1044, 56, 18, style.ACCENT_PINK, True, style.OUTLINE_WIDTH)
    for x in range(32, 1024, 64):
        kit.heart(cr, x, band + 28, 22, lighter(style.ACCENT_PINK, 0.5), True, 2)
    # floor
    cr.rectangle(0, H - FLOOR_Y, 1024, FLOOR_Y)
    cr.set_source_rgb(*lighter(style.ACCENT_PURPLE, 0.55))
    cr.fill()
    cr.set_source_rgb(*lighter(style.ACCENT_PURPLE, 0.25))
    for row in range(3):
        for col in range(17):
            if (row + col) % 2 == 0:
                cr.rectangle(col * 64, H - FLOOR_Y + row * 50, 64, 50)
    cr.fill()
    cr.move_to(0, H - FLOOR_Y)
    cr.line_to(1024, H - FLOOR_Y)
    cr.set_source_rgb(*darker(style.ACCENT_PURPLE, 0.2))
    cr.set_line_width(4)
    cr.stroke()


PIPE = lighter(style.ACCENT_BLUE, 0.2)


def _pipe(cr, points, width=34, colour=PIPE):
    """A thick rounded pipe along the points (canvas pixels)."""
    cr.new_path()
    cr.move_to(*points[0])
    for p in points[1:]:
        cr.line_to(*p)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_source_rgb(*darker(colour, 0.3))
    cr.set_line_width(width + 8)
    cr.stroke_preserve()
    cr.set_source_rgb(*colour)
    cr.set_line_width(width)
    cr.stroke_preserve()
    cr.set_source_rgba(1, 1, 1, 0.45)
    cr.set_line_width(width * 0.22)
    cr.stroke()


def _ring(cr, x, y, w, h, colour=PIPE):
    kit.box(cr, x - w / 2, y - h / 2, w, h, 6, lighter(colour, 0.2), True, 3, shine=False)


def _valve(cr, x, y, r, colour):
    """A round tap wheel with four spokes."""
    kit.fill_ellipse(cr, x, y, r, r, colour, True, style.OUTLINE_WIDTH)
    kit.fill_ellipse(cr, x, y, r * 0.7, r * 0.7, lighter(colour, 0.5), True, 2.5)
    cr.set_source_rgb(*colour)
    cr.set_line_width(r * 0.22)
    for a in range(4):
        ang = a * math.pi / 2 + math.pi / 4
        cr.move_to(x, y)
        cr.line_to(x + math.cos(ang) * r * 0.75, y + math.sin(ang) * r * 0.75)
    cr.stroke()
    kit.fill_ellipse(cr, x, y, r * 0.25, r * 0.25, darker(colour, 0.1), True, 2.5)


@picture("pipe-1.png", 328, 290)
def _(cr):
    """Pipe from the left wall bending down into the floor, with a pink tap wheel."""
    cr.translate(14, 0)     # the canvas reaches the left edge of the screen
    _pipe(cr, [(-20, 80), (200, 80), (200, 300)])
    _ring(cr, 60, 80, 20, 50)
    _ring(cr, 200, 230, 50, 20)
    _valve(cr, 120, 80, 46, style.ACCENT_PINK)
    # a small tap with a drip
    _pipe(cr, [(200, 150), (250, 150), (250, 172)], 18)
    kit.fill_ellipse(cr, 250, 192, 6, 8, style.WATER, True, 2)


@picture("pipe-2.png", 386, 440)
def _(cr):
    """Pipe rising from the floor and turning into the right wall, with a gauge and a blue tap
    (kept clear of the sound button at its lower left)."""
    px = 287
    _pipe(cr, [(px, 460), (px, 70), (400, 70)])
    _ring(cr, px, 390, 50, 20)
    _ring(cr, 360, 70, 20, 50)
    _valve(cr, px, 230, 46, style.ACCENT_BLUE)
    # pressure gauge on a short stem
    gx, gy = 170, 150
    _pipe(cr, [(px, gy), (gx + 20, gy)], 16)
    kit.fill_ellipse(cr, gx, gy, 40, 40, style.WHITE, True, style.OUTLINE_WIDTH)
    kit.fill_ellipse(cr, gx, gy, 32, 32, lighter(style.ACCENT_YELLOW, 0.6), True, 2)
    cr.set_source_rgb(*style.INK)
    cr.set_line_width(4)
    cr.move_to(gx, gy)
    cr.line_to(gx + 17, gy - 18)
    cr.stroke()
    for a in range(5):
        ang = math.pi * (0.8 + a * 0.35)
        cr.move_to(gx + math.cos(ang) * 24, gy + math.sin(ang) * 24)
        cr.line_to(gx + math.cos(ang) * 30, gy + math.sin(ang) * 30)
    cr.set_line_width(2.5)
    cr.stroke()
    kit.fill_ellipse(cr, gx, gy, 5, 5, style.ACCENT_RED, False)


@picture("shower.png", 380, 250)
def _(cr):
    """A big shower head hanging from the top edge; only its lower half shows."""
    cx = 190
    _pipe(cr, [(cx, -20), (cx, 120)], 30)
    _ring(cr, cx, 100, 50, 22)
    cr.new_path()
    cr.move_to(cx - 120, 200)
    cr.curve_to(cx - 110, 120, cx + 110, 120, cx + 120, 200)
    cr.curve_to(cx + 120, 218, cx - 120, 218, cx - 120, 200)
    cr.close_path()
    kit._paint(cr, PIPE, True, style.OUTLINE_WIDTH)
    kit.fill_ellipse(cr, cx, 204, 114, 14, lighter(PIPE, 0.5), True, 3)
    for i in range(-5, 6):
        kit.fill_ellipse(cr, cx + i * 18, 205 + (i % 2) * 3, 3, 3, darker(PIPE, 0.3), False)
    cr.new_path()
    cr.move_to(cx - 80, 160)
    cr.curve_to(cx - 50, 142, cx - 10, 138, cx + 20, 140)
    cr.set_source_rgba(1, 1, 1, 0.6)
    cr.set_line_width(8)
    cr.stroke()
    for i in range(-4, 5):
        kit.fill_ellipse(cr, cx + i * 24, 234 - (i % 2) * 6, 4, 6, style.WATER, True, 1.5)


@picture("main_bubble.png", 420, 130)
def _(cr):
    """Soap bubbles floating out of the shower."""
    for bx, by, br in ((40, 70, 24), (90, 40, 16), (130, 90, 12), (176, 30, 22), (226, 72, 14),
                       (262, 24, 12), (300, 60, 26), (350, 30, 14), (384, 86, 20), (160, 112, 8),
                       (250, 108, 9), (20, 22, 9)):
        kit.bubble(cr, bx, by, br)


# --------------------------------------------------------------------------------------------
# [SECTION] title sign

# The sign's children sit in its own coordinates (origin bottom-left): soap and a bubble at the
# top-left corner (23..55, 357..368), the comb at the top-right (370..385, 341), a bubble and the
# second soap at the lower right (365..390, 140..150). The sign is made to have those corners.
TITLE_W, TITLE_H = 410, 380
LETTER_COLOURS = (style.ACCENT_PINK, style.ACCENT_PURPLE, style.ACCENT_BLUE, style.ACCENT_GREEN,
                  style.ACCENT_ORANGE, style.ACCENT_RED)

TITLES = {
    "title.png": ("Little", "Hooves"),
    "Title_Russian.png": ("Маленькие", "копытца"),
    "Title_Japanese.png": ("小さな", "ひづめ"),
    "Title_Spanish.png": ("Pequeños", "Cascos"),
}


def _rainbow(cr, text, cx, cy, size, max_width, start=0):
    """Text with each letter in its own pastel colour, a white rim and a soft dark edge."""
    face = kit._font_for(text)
    cr.select_font_face(face, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(size)
    ext = cr.text_extents(text)
    if ext.width > max_width:
        size *= max_width / ext.width
        cr.set_font_size(size)
        ext = cr.text_extents(text)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    glyphs = []
    for ch in text:
        glyphs.append((ch, x))
        x += cr.text_extents(ch).x_advance
    for width, colour in ((size * 0.34, darker(style.ACCENT_PURPLE, 0.45)),
                          (size * 0.2, style.WHITE)):
        for ch, gx in glyphs:
            cr.new_path()
            cr.move_to(gx, y)
            cr.text_path(ch)
            cr.set_source_rgb(*colour)
            cr.set_line_width(width)
            cr.stroke()
    for i, (ch, gx) in enumerate(glyphs):
        colour = LETTER_COLOURS[(start + i) % len(LETTER_COLOURS)]
        cr.new_path()
        cr.move_to(gx, y)
        cr.text_path(ch)
        cr.set_source_rgb(*colour)
        cr.fill_preserve()
        cr.set_source_rgb(*darker(colour, 0.3))
        cr.set_line_width(2)
        cr.stroke()


def _horseshoe(cr, x, y, r, angle):
    cr.save()
    cr.translate(x, y)
    cr.rotate(math.radians(angle))
    cr.new_path()
    cr.arc(0, 0, r, math.radians(150), math.radians(390))
    cr.set_source_rgb(*darker(style.ACCENT_YELLOW, 0.35))
    cr.set_line_width(r * 0.55)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.ACCENT_YELLOW)
    cr.set_line_width(r * 0.38)
    cr.stroke()
    cr.set_source_rgb(*darker(style.ACCENT_YELLOW, 0.35))
    for a in (170, 215, 270, 325, 370):
        kit.fill_ellipse(cr, r * math.cos(math.radians(a)), r * math.sin(math.radians(a)),
                         r * 0.07, r * 0.07, darker(style.ACCENT_YELLOW, 0.4), False)
    cr.restore()


def _sign(lines):
    def draw(cr):
        t = lambda X, Y: (X, TITLE_H - Y)          # sign coordinates to canvas pixels
        # the plaque: a rounded board with a scalloped rim, its corners where the children sit
        x0, y0 = t(22, 352)
        x1, y1 = t(390, 48)
        cr.new_path()
        kit.rounded_box(cr, x0, y0, x1 - x0, y1 - y0, 60)
        cr.set_source_rgb(*darker(style.ACCENT_PURPLE, 0.35))
        cr.set_line_width(14)
        cr.stroke_preserve()
        cr.set_source_rgb(*style.WHITE)
        cr.set_line_width(8)
        cr.stroke_preserve()
        cr.set_source_rgb(*lighter(style.ACCENT_YELLOW, 0.55))
        cr.fill()
        kit.rounded_box(cr, x0 + 14, y0 + 14, x1 - x0 - 28, y1 - y0 - 28, 48)
        cr.set_source_rgb(*lighter(style.ACCENT_PINK, 0.55))
        cr.set_line_width(3)
        cr.set_dash([10, 8])
        cr.stroke()
        cr.set_dash([])
        # a baby pony peeking over the top edge between the text and the soap
        hx, hy = t(206, 330)
        kit.head(cr, hx, hy, 34, style.BABY_COAT)
        kit.mane(cr, hx, hy, 34, style.BABY_MANE, 0, width=3)
        fp = kit.face_points(hx, hy, 34)
        for (ex, ey), side in ((fp.left_eye, -1), (fp.right_eye, 1)):
            kit.eye_white(cr, ex, ey, fp.eye_rx, fp.eye_ry, 2)
            kit.pupil(cr, ex + 1, ey + 1, fp.pupil_r)
            kit.eyelid(cr, ex, ey, fp.eye_rx, fp.eye_ry, 1, side=side, width=2)
        kit.lips(cr, *fp.mouth, fp.mouth_w, "happy", width=2.5)
        kit.cheek(cr, *fp.left_cheek, 7)
        kit.cheek(cr, *fp.right_cheek, 7)
        # the name in two lines
        _rainbow(cr, lines[0], *t(206, 240), 74, 320, 0)
        _rainbow(cr, lines[1], *t(196, 152), 84, 272, 3)
        # horseshoes, hearts and stars along the bottom
        _horseshoe(cr, *t(90, 80), 18, 0)
        _horseshoe(cr, *t(322, 80), 18, 0)
        kit.heart(cr, *t(206, 76), 26, style.ACCENT_PINK, True, 2.5)
        kit.star(cr, *t(150, 80), 11, style.ACCENT_YELLOW, width=2)
        kit.star(cr, *t(262, 80), 11, style.ACCENT_YELLOW, width=2)
        kit.sparkle(cr, *t(60, 300), 12, style.ACCENT_YELLOW)
        kit.sparkle(cr, *t(350, 290), 10, style.ACCENT_YELLOW)
    return draw


for _name, _lines in TITLES.items():
    picture(_name, TITLE_W, TITLE_H)(_sign(_lines))


@picture("bubble-2.png", 76, 70)
def _(cr):
    """A cluster of three bubbles (shown flipped at the other corner)."""
    kit.bubble(cr, 30, 40, 24)
    kit.bubble(cr, 60, 22, 13)
    kit.bubble(cr, 62, 54, 9)


def _soap(colour, w, h, angle):
    def draw(cr):
        cr.translate(w / 2, h / 2)
        cr.rotate(math.radians(angle))
        bw, bh = w * 0.74, h * 0.62
        kit.box(cr, -bw / 2, -bh / 2, bw, bh, bh * 0.45, colour, True, style.OUTLINE_WIDTH)
        kit.heart(cr, 0, 1, bh * 0.5, lighter(colour, 0.5), True, 2)
        kit.bubble(cr, bw / 2 - 2, -bh / 2 - 2, 7)
        kit.bubble(cr, -bw / 2 + 4, -bh / 2, 5)
    return draw


picture("soap.png", 76, 52)(kit.fit_inside(76, 52, _soap(style.ACCENT_PINK, 76, 52, -12)))
picture("soap-2.png", 70, 50)(kit.fit_inside(70, 50, _soap(style.ACCENT_GREEN, 70, 50, 10)))


@picture("comb.png", 100, 50)
def _(cr):
    """A purple comb, teeth down."""
    colour = style.ACCENT_PURPLE
    cr.new_path()
    kit.rounded_box(cr, 6, 6, 88, 18, 9)
    for i in range(11):
        x = 12 + i * 7.6
        kit.rounded_box(cr, x, 16, 4.5, 28 - (4 if i in (0, 10) else 0), 2.2)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    cr.set_source_rgb(*darker(colour, 0.3))
    cr.set_line_width(4)
    cr.stroke_preserve()
    cr.set_source_rgb(*colour)
    cr.fill()
    cr.new_path()
    cr.move_to(14, 12)
    cr.line_to(86, 12)
    cr.set_source_rgba(1, 1, 1, 0.6)
    cr.set_line_width(3)
    cr.stroke()


# --------------------------------------------------------------------------------------------
# [SECTION] buttons

PLAY_W, PLAY_H = 250, 150    # shown at 0.7 of the mean factor: about 165 by 110


@picture("play.png", PLAY_W, PLAY_H)
def _(cr):
    """A big green pill with a white play triangle."""
    kit.box(cr, 8, 14, PLAY_W - 16, PLAY_H - 22, 62, darker(style.ACCENT_GREEN, 0.25), False,
            shine=False)
    kit.box(cr, 8, 6, PLAY_W - 16, PLAY_H - 22, 62, style.ACCENT_GREEN, True,
            style.OUTLINE_WIDTH + 1)
    cx, cy = PLAY_W / 2, PLAY_H / 2 - 4
    cr.new_path()
    cr.move_to(cx - 28, cy - 38)
    cr.line_to(cx + 40, cy)
    cr.line_to(cx - 28, cy + 38)
    cr.close_path()
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_source_rgb(*darker(style.ACCENT_GREEN, 0.4))
    cr.set_line_width(16)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.WHITE)
    cr.set_line_width(8)
    cr.stroke_preserve()
    cr.fill()
    for sx in (-1, 1):
        kit.star(cr, cx + sx * 80, cy, 12, style.ACCENT_YELLOW, width=2)


MAIN_SOUND = 112


def _main_sound(on):
    def draw(cr):
        c = MAIN_SOUND / 2
        kit.round_button(cr, c, c, c - 4, style.ACCENT_BLUE if on else style.ACCENT_ORANGE)
        kit.speaker(cr, c - 3, c, MAIN_SOUND * 0.52, on=on)
    return draw


picture("main_sound-on.png", MAIN_SOUND, MAIN_SOUND)(_main_sound(True))
picture("main_sound-off.png", MAIN_SOUND, MAIN_SOUND)(_main_sound(False))
