"""Pictures of the bed room, and the baby pony that the care room shares with it.

The baby lies in its bed seen from above the foot end: head on the pillow, body on the sheet,
hooves on its tummy. Every layer of the baby that the rooms place at (512, 480) shares one canvas
so the layers stack into one pony; the small face layers (eyes, lids, nose, lips, brows) are cut
tight around their own reference points and draw their feature where it lies on the face.

Sections
  [SECTION] reference space     drawing in reference points on a canvas placed at a point
  [SECTION] baby                body, legs, nappy, hair, face and its features
  [SECTION] room                background, tree frame, side panel and its caps, corner drops
  [SECTION] beds                five beds, six sheets, their thumbnails
  [SECTION] cradle toys         hanging mobiles and their thumbnails
  [SECTION] toys                the ten toys (also shown full size in the baby's hooves)
  [SECTION] buttons             the four category buttons
"""
import math

import cairo

import kit
import style
from picture import picture
from style import darker, lighter

# --------------------------------------------------------------------------------------------
# [SECTION] reference space


def placed(cr, w, h, px, py):
    """Let the caller draw at reference points (x, -y) on a w by h canvas placed at (px, py).

    The y axis stays downwards (as the kit expects), so a reference point (X, Y) is drawn at
    (X, -Y): ears up means more negative.
    """
    cr.translate(w / 2.0 - px, h / 2.0 + py)


def limb(cr, points, thick, coat, hoof=None, hoof_angle=0.0):
    """A soft leg along `points` (reference-down coordinates) ending in a hoof."""
    cr.save()
    cr.new_path()
    cr.move_to(*points[0])
    if len(points) == 3:
        cr.curve_to(*points[1], *points[1], *points[2])
    else:
        for p in points[1:]:
            cr.line_to(*p)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    path = cr.copy_path()
    cr.set_source_rgb(*darker(coat))
    cr.set_line_width(thick + 2 * style.OUTLINE_WIDTH)
    cr.stroke()
    cr.append_path(path)
    cr.set_source_rgb(*coat)
    cr.set_line_width(thick)
    cr.stroke()
    if hoof:
        x, y = points[-1]
        cr.translate(x, y)
        cr.rotate(math.radians(hoof_angle))
        kit.fill_ellipse(cr, 0, 0, thick * 0.62, thick * 0.42, hoof)
    cr.restore()


# --------------------------------------------------------------------------------------------
# [SECTION] baby
#
# The head is the kit's head of radius 140 centred at (517, 557), its mouth at about
# (517, 465), under the lips. The eyes sit a little lower than the kit puts them, on the points
# where the rooms place the eye whites and pupils, (461, 550) and (573, 550): their canvases are
# centred there, and the brows (y 612) keep a gap above the lash line.

HEAD_X, HEAD_Y, HEAD_R = 517, 557, 140
FACE = kit.face_points(HEAD_X, -HEAD_Y, HEAD_R)
EYE_RX, EYE_RY = FACE.eye_rx, FACE.eye_ry
LEFT_EYE = (FACE.left_eye[0], -550)
RIGHT_EYE = (FACE.right_eye[0], -550)
COAT = style.BABY_COAT
MANE = style.BABY_MANE
BODY_CANVAS = (340, 560)           # every baby layer placed at (512, 480)
# brows a little lower and the mane a little higher than the kit puts them, so the fringe
# does not hide the brows
MANE_LIFT = 12
BROWS = ((FACE.left_brow[0], -612), (FACE.right_brow[0], -612))
PUPIL_R = 33                       # shown at 0.7 (bed) and 0.75 (care) of this
NAPPY_AT = (512, 319)              # where the care room wears "pampers%d.png"
NAPPY_SIZE = (104, 84)


def _baby_canvas(draw):
    """Wrap a drawing in reference-down space for a layer placed at (512, 480)."""
    def wrapped(cr):
        placed(cr, *BODY_CANVAS, 512, 480)
        draw(cr)
    return wrapped


@picture("bed_body.png", *BODY_CANVAS)
@_baby_canvas
def _(cr):
    # the tail peeks out on the right, behind the body
    kit.tail(cr, 585, -290, 72, MANE, 1)
    kit.fill_ellipse(cr, 512, -352, 108, 90, COAT)
    kit.fill_ellipse(cr, 512, -350, 66, 56, lighter(COAT, 0.45), True, style.THIN_OUTLINE)


@picture("leg.png", *BODY_CANVAS)
@_baby_canvas
def _(cr):
    # hind legs folded out to the sides, hooves pointing down and out; all above y 280, where
    # the rooms' shelf begins
    for sx in (-1, 1):
        x = 512 + sx * 94
        kit.fill_ellipse(cr, x, -322, 46, 40, darker(COAT, 0.04))
        limb(cr, [(x + sx * 10, -310), (x + sx * 40, -292)], 32, darker(COAT, 0.04),
             style.HOOF, -sx * 35)


@picture("hand.png", *BODY_CANVAS)
@_baby_canvas
def _(cr):
    # front legs bent over the tummy, hooves ready to hold a toy at (512, 384)
    for sx in (-1, 1):
        limb(cr, [(512 + sx * 92, -418), (512 + sx * 96, -372), (512 + sx * 54, -372)], 32,
             COAT, style.HOOF, sx * 80)


@picture("Baby_Pamper1.png", *BODY_CANVAS)
@_baby_canvas
def _(cr):
    # the care room's first nappy ("pampers1.png"), where the care room puts it
    kit.nappy(cr, NAPPY_AT[0], -NAPPY_AT[1], NAPPY_SIZE[0] - 6, NAPPY_SIZE[1] - 6)


@picture("hair-down.png", 380, 420)
def _(cr):
    placed(cr, 380, 420, 516, 495)
    kit.mane(cr, HEAD_X, -HEAD_Y - MANE_LIFT, HEAD_R, MANE, forelock=False, sides=True)


@picture("hair-up.png", 300, 500)
def _(cr):
    placed(cr, 300, 500, 512, 480)
    kit.mane(cr, HEAD_X, -HEAD_Y - MANE_LIFT, HEAD_R, MANE, style_no=0, sides=False)


def _face_skin(cr):
    kit.head(cr, HEAD_X, -HEAD_Y, HEAD_R, COAT, nostrils=False)
    kit.cheek(cr, *FACE.left_cheek, 24)
    kit.cheek(cr, *FACE.right_cheek, 24)


@picture("Babby_Face.png", 320, 560)
def _(cr):
    placed(cr, 320, 560, 512, 480)
    _face_skin(cr)


@picture("nose.png", 120, 70)
def _(cr):
    placed(cr, 120, 70, 520, 480)
    for sx in (-1, 1):
        kit.fill_ellipse(cr, HEAD_X + sx * 0.24 * HEAD_R, -HEAD_Y + 0.44 * HEAD_R, 9, 6.5,
                         darker(COAT, 0.3), False)
        kit.fill_ellipse(cr, HEAD_X + sx * 0.24 * HEAD_R - 2, -HEAD_Y + 0.44 * HEAD_R - 2, 3, 2,
                         lighter(COAT, 0.3), False)


for _mood in ("Happy", "Sad", "Normal", "Weird"):
    def _lips(cr, mood=_mood.lower()):
        placed(cr, 120, 90, 523, 478)
        kit.lips(cr, FACE.mouth[0], FACE.mouth[1], FACE.mouth_w, mood)
    picture(f"bed_Lips_{_mood}.png", 120, 90)(_lips)

for _mood in ("happy", "sad", "normal", "weird"):
    def _brows(cr, mood=_mood):
        placed(cr, 280, 140, 517, 590)
        kit.eyebrows(cr, *BROWS, FACE.brow_w, mood)
    picture(f"eyebrow_{_mood}.png", 280, 140)(_brows)


@picture("Eye_Whitepart_L.png", 84, 100)
def _(cr):
    placed(cr, 84, 100, 461, 550)
    kit.eye_white(cr, *LEFT_EYE, EYE_RX, EYE_RY)


@picture("Eye_Whitepart_R.png", 84, 100)
def _(cr):
    placed(cr, 84, 100, 573, 550)
    kit.eye_white(cr, *RIGHT_EYE, EYE_RX, EYE_RY)


for _name in ("bed_eye_1.png", "bed_eye_2.png"):
    def _pupil(cr):
        kit.pupil(cr, 36, 36, PUPIL_R)
    picture(_name, 72, 72)(_pupil)

# Lids and closed eyes sit at (462, 553) and (570, 553), a little off the eye whites' centres;
# one 120 by 124 canvas covers the eye with its lashes at both places.
LID_CANVAS = (120, 124)
LIDS = (("L", (462, 553), LEFT_EYE, -1), ("R", (570, 553), RIGHT_EYE, 1))

for _side, _at, _eye, _sx in LIDS:
    for _frame in range(1, 6):
        def _lid(cr, at=_at, eye=_eye, sx=_sx, frame=_frame):
            placed(cr, *LID_CANVAS, *at)
            kit.eyelid(cr, *eye, EYE_RX, EYE_RY, frame, COAT, sx, skin=_face_skin)
        picture(f"Eye_Ani_{_frame}_{_side}.png", *LID_CANVAS)(_lid)

    def _closed(cr, at=_at, eye=_eye, sx=_sx):
        placed(cr, *LID_CANVAS, *at)
        # shown over the open lid, and reaching down onto the muzzle and the cheek
        kit.closed_eye(cr, *eye, EYE_RX, EYE_RY, COAT, "squint", sx, cover_lashes=True,
                       skin=_face_skin)
    picture(f"Eye_Close_1_{_side}.png", *LID_CANVAS)(_closed)


# --------------------------------------------------------------------------------------------
# [SECTION] room
#
# The nursery is a tree house: plank walls and a floor behind everything, and a tree that frames
# the scene (trunk on the left, leaves along the top). The tree lies over the baby in both rooms,
# so it keeps the middle free and leaves the thumbnail strip at the right edge uncovered.


@picture("bed_bg.png", 1024, 768)
def _(cr):
    wall = style.WALL_BED
    cr.set_source_rgb(*wall)
    cr.paint()
    # planks
    cr.set_line_width(3)
    for i in range(0, 1024, 64):
        cr.set_source_rgb(*(darker(wall, 0.04) if (i // 64) % 2 else lighter(wall, 0.2)))
        cr.rectangle(i, 0, 64, 560)
        cr.fill()
        cr.set_source_rgb(*darker(wall, 0.12))
        cr.move_to(i, 0)
        cr.line_to(i, 560)
        cr.stroke()
    # little stars painted on the wall
    for x, y in ((120, 90), (900, 70), (80, 300), (960, 250), (150, 470), (870, 430)):
        kit.star(cr, x, y, 16, lighter(style.ACCENT_YELLOW, 0.3), width=style.THIN_OUTLINE)
    # a crescent night-light on the wall left of the bed
    cr.save()
    cr.new_path()
    cr.arc(140, 400, 40, math.radians(70), math.radians(290))
    cr.arc_negative(160, 392, 32, math.radians(250), math.radians(110))
    cr.close_path()
    kit._paint(cr, style.SUN)
    cr.restore()
    kit.fill_ellipse(cr, 122, 398, 4, 4, darker(style.SUN, 0.3), False)
    for x, y in ((172, 350), (180, 440), (110, 330)):
        kit.sparkle(cr, x, y, 9, style.WHITE)
    # skirting and floor
    kit.box(cr, -10, 552, 1044, 24, 6, style.WOOD, shine=False)
    cr.set_source_rgb(*lighter(style.WOOD, 0.25))
    cr.rectangle(0, 574, 1024, 194)
    cr.fill()
    cr.set_source_rgb(*darker(style.WOOD, 0.08))
    cr.set_line_width(3)
    for y in (618, 668, 722):
        cr.move_to(0, y)
        cr.line_to(1024, y)
    cr.stroke()
    # a round rug under the bed
    kit.fill_ellipse(cr, 512, 660, 400, 80, lighter(style.ACCENT_PINK, 0.35))
    kit.fill_ellipse(cr, 512, 660, 330, 56, lighter(style.ACCENT_PINK, 0.6), True,
                     style.THIN_OUTLINE)


TREE_CANVAS = (1024, 690)          # placed at (512, 428): reaches above the top edge


def _leaves(cr, x, y, r, colour=style.ACCENT_GREEN):
    """A round leafy cluster: overlapping puffs with one soft outline."""
    cr.save()
    cr.new_path()
    for dx, dy, k in ((0, 0, 1.0), (-0.6, 0.25, 0.7), (0.6, 0.25, 0.7), (-0.3, -0.45, 0.65),
                      (0.35, -0.4, 0.65)):
        kit.ellipse(cr, x + dx * r, y + dy * r, r * k, r * k)
    path = cr.copy_path()
    cr.set_source_rgb(*darker(colour, 0.3))
    cr.set_line_width(style.OUTLINE_WIDTH * 2)
    cr.stroke()
    cr.append_path(path)
    cr.set_source_rgb(*colour)
    cr.fill()
    for dx, dy in ((-0.35, -0.1), (0.3, 0.2), (0.05, -0.5)):
        kit.fill_ellipse(cr, x + dx * r, y + dy * r, r * 0.16, r * 0.1, lighter(colour, 0.35),
                         False)
    cr.restore()


@picture("bed_Tree.png", *TREE_CANVAS)
def _(cr):
    bark = style.WOOD_DARK
    # trunk up the left edge, flaring into roots at the bottom
    cr.new_path()
    cr.move_to(-10, 700)
    cr.curve_to(40, 690, 90, 700, 120, 690)
    cr.curve_to(80, 660, 66, 620, 64, 560)
    cr.curve_to(60, 400, 70, 250, 90, 120)
    cr.line_to(-10, 100)
    cr.close_path()
    kit._paint(cr, bark)
    cr.set_source_rgb(*darker(bark, 0.2))
    cr.set_line_width(3)
    for y0 in (200, 330, 470, 600):
        cr.move_to(18, y0)
        cr.curve_to(30, y0 - 12, 40, y0 + 12, 50, y0 - 4)
        cr.stroke()
    # a branch across the top, thinning towards the right
    cr.new_path()
    cr.move_to(40, 70)
    cr.curve_to(300, 10, 600, 36, 1040, 4)
    cr.line_to(1040, -10)
    cr.curve_to(600, 20, 300, -8, 40, 40)
    cr.close_path()
    kit._paint(cr, bark)
    # leaves: a big crown over the top-left corner, small clusters along the branch
    for x, y, r in ((40, 120, 95), (150, 40, 95), (290, 10, 75), (10, 260, 60)):
        _leaves(cr, x, y, r)
    for x, y, r in ((400, 12, 28), (720, 8, 30), (850, 2, 34)):
        _leaves(cr, x, y, r, lighter(style.ACCENT_GREEN, 0.1))
    # blossoms
    for x, y in ((70, 80), (180, 20), (250, 60), (20, 210), (120, 150), (720, 12), (880, 18)):
        kit.star(cr, x, y, 11, lighter(style.ACCENT_PINK, 0.2), 5, 0.55,
                 width=style.THIN_OUTLINE)
        kit.fill_ellipse(cr, x, y, 3.5, 3.5, style.ACCENT_YELLOW, False)


# The side panel holds the thumbnail strip (x 920..1020, y 240..740). Its top and bottom caps
# lie above the strip and hide thumbnails that scroll past the ends: the top cap only from
# y 716 up (the first bed thumbnail reaches 712), the bottom cap from y 240 down.
PANEL = style.rgb("#e8c9a6")


@picture("side_panal.png", 150, 530)
def _(cr):
    kit.box(cr, 6, 6, 138, 518, 26, PANEL)
    kit.box(cr, 18, 20, 114, 490, 18, lighter(PANEL, 0.45), True, style.THIN_OUTLINE,
            shine=False)


@picture("piece-up.png", 170, 150)
def _(cr):
    # drawn rows 0..60 are reference y 775..715
    kit.box(cr, 4, 4, 162, 54, 22, darker(PANEL, 0.12))
    kit.star(cr, 85, 30, 18, style.ACCENT_YELLOW)
    for x in (38, 132):
        kit.heart(cr, x, 31, 18, style.ACCENT_PINK)


@picture("piece-down.png", 170, 320)
def _(cr):
    # drawn rows 74.. are reference y 240 and below
    kit.box(cr, 4, 76, 162, 250, 26, darker(PANEL, 0.12))
    kit.box(cr, 18, 92, 134, 20, 10, lighter(PANEL, 0.3), True, style.THIN_OUTLINE,
            shine=False)


@picture("water drops copy.png", 220, 170)
def _(cr):
    # a raincloud with drops all round; the rooms show it cut by the top or bottom edge
    kit.cloud(cr, 110, 85, 196, 136, lighter(style.WATER, 0.55))
    for x, y, r in ((26, 146, 9), (66, 156, 10), (116, 157, 8), (162, 152, 11), (200, 132, 7),
                    (45, 20, 8), (95, 14, 8), (150, 15, 8), (192, 34, 9), (10, 86, 6),
                    (210, 84, 6)):
        kit.bubble(cr, x, y, r, style.WATER)


# --------------------------------------------------------------------------------------------
# [SECTION] beds
#
# One canvas for every bed, plain or with a sheet, so that changing the texture keeps the
# sprite's rectangle. Canvas pixel (x, y) is reference (x + 172, 735 - y) where the care room
# shows the bed at its size; the bed room scales it by the mean factor (a little narrower and
# taller). The baby covers the middle, so each bed shows its character at the sides.
BED_CANVAS = (680, 510)

# (frame colour, plain sheet colour) of beds 1..5
BEDS = [
    (style.WOOD, style.rgb("#fff6e6")),
    (style.ACCENT_PINK, style.rgb("#fff0f6")),
    (style.rgb("#d6ecfb"), style.rgb("#f4fbff")),
    (style.ACCENT_GREEN, style.rgb("#f0fbee")),
    (style.rgb("#9b8fe0"), style.rgb("#f1eefe")),
]

# (ground, print) colours of sheets 1..6: dots, stripes, stars, hearts, checks, flowers
SHEETS = [
    (style.rgb("#f9b8d6"), style.WHITE),
    (style.rgb("#bfe0fb"), style.rgb("#7fb8ea")),
    (style.rgb("#d9cdfb"), style.ACCENT_YELLOW),
    (style.rgb("#fff4f4"), style.ACCENT_RED),
    (style.rgb("#e6f7e0"), style.rgb("#9fd89a")),
    (style.rgb("#ffe4c8"), style.WHITE),
]


def sheet_print(cr, number, x0, y0, x1, y1, k=1.0):
    """Fill the clipped area (x0, y0)-(x1, y1) with sheet `number`'s print, k times larger."""
    ground, ink = SHEETS[number - 1]
    cr.set_source_rgb(*ground)
    cr.rectangle(x0, y0, x1 - x0, y1 - y0)
    cr.fill()
    step = 44 * k
    rows = int((y1 - y0) / step) + 2
    cols = int((x1 - x0) / step) + 2
    for j in range(rows):
        for i in range(cols):
            x = x0 + i * step + (step / 2 if j % 2 else 0)
            y = y0 + j * step
            if number == 1:
                kit.fill_ellipse(cr, x, y, 8 * k, 8 * k, ink, False)
            elif number == 3:
                kit.star(cr, x, y, 11 * k, ink, outline=False)
            elif number == 4:
                kit.heart(cr, x, y, 18 * k, ink, False)
            elif number == 6:
                for a in range(5):
                    t = a * 2 * math.pi / 5
                    kit.fill_ellipse(cr, x + 7 * k * math.cos(t), y + 7 * k * math.sin(t),
                                     5.5 * k, 5.5 * k, ink, False)
                kit.fill_ellipse(cr, x, y, 4.5 * k, 4.5 * k, style.ACCENT_ORANGE, False)
    if number == 2:
        cr.set_source_rgb(*ink)
        w = 16 * k
        x = x0
        while x < x1:
            cr.rectangle(x, y0, w, y1 - y0)
            x += 2 * w
        cr.fill()
    elif number == 5:
        cr.set_source_rgba(*ink, 0.55)
        w = 20 * k
        x = x0
        while x < x1:
            cr.rectangle(x, y0, w, y1 - y0)
            x += 2 * w
        y = y0
        while y < y1:
            cr.rectangle(x0, y, x1 - x0, w)
            y += 2 * w
        cr.fill()


def _headboard(cr, kind, frame, lw):
    """The part of the bed behind the pillow, different for every bed."""
    if kind == 1:        # wooden bed: arched board between two posts, hearts cut in
        cr.new_path()
        cr.move_to(70, 250)
        cr.line_to(70, 110)
        cr.curve_to(150, 10, 530, 10, 610, 110)
        cr.line_to(610, 250)
        cr.close_path()
        kit._paint(cr, frame, True, lw)
        for x in (150, 530):
            kit.heart(cr, x, 120, 46, lighter(frame, 0.5), True, lw * 0.6)
        for x in (40, 600):
            kit.box(cr, x, 60, 40, 410, 16, darker(frame, 0.1), True, lw, shine=False)
            kit.fill_ellipse(cr, x + 20, 54, 26, 24, darker(frame, 0.1), True, lw)
    elif kind == 2:      # princess bed: scalloped board, curtains from the corners
        cr.new_path()
        cr.move_to(60, 250)
        cr.line_to(60, 90)
        for i in range(8):
            x = 60 + i * 70
            cr.curve_to(x + 10, 40, x + 60, 40, x + 70, 90)
        cr.line_to(620, 250)
        cr.close_path()
        kit._paint(cr, lighter(frame, 0.3), True, lw)
        for x in (130, 550):
            kit.star(cr, x, 130, 24, style.ACCENT_YELLOW, width=lw * 0.6)
        for sx, x in ((-1, 0), (1, 680)):
            cr.new_path()
            cr.move_to(x, 0)
            cr.line_to(x - sx * 130, 0)
            cr.curve_to(x - sx * 90, 120, x - sx * 40, 260, x - sx * 60, 400)
            cr.curve_to(x - sx * 30, 420, x - sx * 10, 410, x, 400)
            cr.close_path()
            kit._paint(cr, frame, True, lw)
            kit.box(cr, x - sx * 70 - 40, 240, 80, 26, 12, style.ACCENT_YELLOW, True, lw * 0.6,
                    shine=False)
    elif kind == 3:      # cloud bed: a puffy cloud behind the pillow, little stars
        kit.cloud(cr, 340, 150, 700, 260, style.WHITE, True, lw)
        kit.cloud(cr, 340, 150, 700, 260, lighter(frame, 0.2), False)
        for x, y, r in ((90, 110, 18), (590, 100, 20), (150, 50, 12), (530, 40, 12)):
            kit.star(cr, x, y, r, style.ACCENT_YELLOW, width=lw * 0.6)
    elif kind == 4:      # crib: top rail and bars
        for i in range(11):
            x = 80 + i * 52
            kit.box(cr, x - 9, 70, 18, 200, 9, lighter(frame, 0.25), True, lw * 0.7,
                    shine=False)
        kit.box(cr, 40, 40, 600, 40, 20, frame, True, lw)
        for x in (30, 610):
            kit.box(cr, x, 20, 40, 450, 18, frame, True, lw, shine=False)
            kit.fill_ellipse(cr, x + 20, 20, 24, 22, lighter(frame, 0.2), True, lw)
    else:                # moon bed: night-blue board with a crescent and stars
        kit.box(cr, 50, 40, 580, 230, 90, darker(frame, 0.15), True, lw, shine=False)
        cr.save()
        cr.new_path()
        kit.ellipse(cr, 120, 130, 70, 70)
        kit.ellipse(cr, 150, 110, 62, 62)
        cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        kit._paint(cr, style.SUN, True, lw * 0.6)
        cr.restore()
        for x, y, r in ((540, 90, 24), (600, 160, 14), (470, 70, 12), (250, 70, 10)):
            kit.star(cr, x, y, r, style.ACCENT_YELLOW, width=lw * 0.6)


def draw_bed(cr, kind, sheet=0, lw=style.OUTLINE_WIDTH, k=1.0):
    """Bed `kind` on the bed canvas, with sheet 1..6 or the plain sheet (0).

    lw is the outline width and k the size of the sheet's print (both larger in thumbnails).
    """
    frame, plain = BEDS[kind - 1]
    _headboard(cr, kind, frame, lw)
    # feet, then the frame round the mattress
    for x in (46, 584):
        kit.box(cr, x, 440, 50, 62, 14, darker(frame, 0.15), True, lw, shine=False)
    kit.box(cr, 18, 196, 644, 276, 44, frame, True, lw, shine=False)
    # mattress with its sheet, and the pillow in the same cloth
    cr.save()
    cr.new_path()
    kit.rounded_box(cr, 40, 212, 600, 238, 30)
    kit.ellipse(cr, 340, 200, 200, 58)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    cloth = cr.copy_path()
    cr.clip()
    if sheet:
        sheet_print(cr, sheet, 40, 140, 640, 450, k)
    else:
        cr.set_source_rgb(*plain)
        cr.paint()
    # a folded hem along the bottom and a soft shade under the pillow
    cr.set_source_rgba(1, 1, 1, 0.35)
    cr.rectangle(40, 404, 600, 14)
    cr.fill()
    cr.restore()
    cr.append_path(cloth)
    cr.set_source_rgb(*darker(SHEETS[sheet - 1][0] if sheet else plain, 0.3))
    cr.set_line_width(lw * 0.8)
    cr.stroke()
    cr.new_path()
    kit.ellipse(cr, 340, 200, 200, 58)
    cr.set_source_rgb(*darker(SHEETS[sheet - 1][0] if sheet else plain, 0.3))
    cr.set_line_width(lw * 0.8)
    cr.stroke()


for _b in range(1, 6):
    picture(f"bed{_b}.png", *BED_CANVAS)(lambda cr, b=_b: draw_bed(cr, b))
    for _s in range(1, 7):
        picture(f"bed{_b}_tex{_s}.png", *BED_CANVAS)(lambda cr, b=_b, s=_s: draw_bed(cr, b, s))

# Thumbnails: a tile with the bed on it. Five bed tiles (gap 5) and six sheet tiles (gap 6) fit
# the 500-unit strip; all stay within the strip's 100-unit width.
BED_THUMB = (92, 80)
SHEET_THUMB = (92, 68)
TILE = style.rgb("#fffaf2")


def thumb_tile(cr, w, h, colour=TILE):
    kit.box(cr, 2, 2, w - 4, h - 4, 14, colour, True, style.THIN_OUTLINE)


def _bed_thumb(cr, w, h, kind, sheet=0):
    thumb_tile(cr, w, h)
    scale = min((w - 10) / BED_CANVAS[0], (h - 8) / BED_CANVAS[1])
    cr.save()
    cr.translate((w - BED_CANVAS[0] * scale) / 2, (h - BED_CANVAS[1] * scale) / 2)
    cr.scale(scale, scale)
    draw_bed(cr, kind, sheet, lw=1.6 / scale, k=2.4)
    # a sleeping pony head on the pillow says "this is the baby's bed"
    kit.head(cr, 340, 190, 90, COAT, width=1.4 / scale)
    kit.mane(cr, 340, 190, 90, MANE, width=1.4 / scale, sides=False)
    for sx in (-1, 1):
        kit.closed_eye(cr, 340 + sx * 36, 186, 22, 26, COAT, "sleep", sx, width=8)
    cr.restore()


for _b in range(1, 6):
    picture(f"bed_thumb{_b}.png", *BED_THUMB)(
        lambda cr, b=_b: _bed_thumb(cr, *BED_THUMB, b))
    for _s in range(1, 7):
        picture(f"bed{_b}_thumbtex{_s}.png", *SHEET_THUMB)(
            lambda cr, b=_b, s=_s: _bed_thumb(cr, *SHEET_THUMB, b, s))


# --------------------------------------------------------------------------------------------
# [SECTION] cradle toys
#
# A mobile hangs from the top edge over the bed. The room shows it at half size centred at
# (512, 676), so the 680 by 368 canvas spans reference y 584..768; the mobile is drawn in its top
# rows: the middle items hang above the baby's head, the outer ones beside it.
MOBILE_CANVAS = (680, 368)


def _drop(cr, x, y, s, colour):
    cr.new_path()
    cr.move_to(x, y - s * 0.5)
    cr.curve_to(x + s * 0.45, y, x + s * 0.4, y + s * 0.5, x, y + s * 0.5)
    cr.curve_to(x - s * 0.4, y + s * 0.5, x - s * 0.45, y, x, y - s * 0.5)
    cr.close_path()
    kit._paint(cr, colour, True, max(1.5, s * 0.07))


def _butterfly(cr, x, y, s, colour):
    lw = max(1.5, s * 0.06)
    for sx in (-1, 1):
        kit.fill_ellipse(cr, x + sx * s * 0.25, y - s * 0.12, s * 0.26, s * 0.22, colour, True, lw)
        kit.fill_ellipse(cr, x + sx * s * 0.2, y + s * 0.2, s * 0.17, s * 0.15,
                         lighter(colour, 0.3), True, lw)
    kit.fill_ellipse(cr, x, y, s * 0.07, s * 0.3, style.INK, False)


def _bird(cr, x, y, s, colour):
    lw = max(1.5, s * 0.06)
    kit.fill_ellipse(cr, x, y, s * 0.42, s * 0.32, colour, True, lw)
    kit.fill_ellipse(cr, x - s * 0.05, y - s * 0.05, s * 0.2, s * 0.12, lighter(colour, 0.4),
                     True, lw * 0.7)
    cr.new_path()
    cr.move_to(x + s * 0.4, y - s * 0.05)
    cr.line_to(x + s * 0.58, y + s * 0.02)
    cr.line_to(x + s * 0.4, y + s * 0.1)
    cr.close_path()
    kit._paint(cr, style.ACCENT_ORANGE, True, lw * 0.7)
    kit.fill_ellipse(cr, x + s * 0.22, y - s * 0.1, s * 0.05, s * 0.05, style.INK, False)


def _fish(cr, x, y, s, colour):
    lw = max(1.5, s * 0.06)
    cr.new_path()
    cr.move_to(x - s * 0.3, y)
    cr.line_to(x - s * 0.55, y - s * 0.22)
    cr.line_to(x - s * 0.55, y + s * 0.22)
    cr.close_path()
    kit._paint(cr, darker(colour, 0.1), True, lw)
    kit.fill_ellipse(cr, x + s * 0.05, y, s * 0.4, s * 0.27, colour, True, lw)
    kit.fill_ellipse(cr, x + s * 0.22, y - s * 0.06, s * 0.05, s * 0.05, style.INK, False)


def _balloon(cr, x, y, s, colour):
    lw = max(1.5, s * 0.06)
    kit.fill_ellipse(cr, x, y - s * 0.05, s * 0.34, s * 0.42, colour, True, lw)
    kit.fill_ellipse(cr, x - s * 0.12, y - s * 0.22, s * 0.07, s * 0.11, lighter(colour, 0.6),
                     False)
    cr.new_path()
    cr.move_to(x, y + s * 0.37)
    cr.line_to(x - s * 0.07, y + s * 0.47)
    cr.line_to(x + s * 0.07, y + s * 0.47)
    cr.close_path()
    kit._paint(cr, colour, True, lw * 0.7)


def _planet(cr, x, y, s, colour):
    lw = max(1.5, s * 0.06)
    ring = darker(colour, 0.25)

    def half_ring(front):
        cr.save()
        cr.rectangle(x - s, y if front else y - s, 2 * s, s)
        cr.clip()
        cr.new_path()
        kit.ellipse(cr, x, y, s * 0.55, s * 0.16)
        cr.set_source_rgb(*ring)
        cr.set_line_width(s * 0.08)
        cr.stroke()
        cr.restore()

    half_ring(False)
    kit.fill_ellipse(cr, x, y, s * 0.3, s * 0.3, colour, True, lw)
    half_ring(True)


def _flower(cr, x, y, s, colour):
    lw = max(1.5, s * 0.05)
    for a in range(6):
        t = a * math.pi / 3
        kit.fill_ellipse(cr, x + s * 0.24 * math.cos(t), y + s * 0.24 * math.sin(t), s * 0.17,
                         s * 0.17, colour, True, lw)
    kit.fill_ellipse(cr, x, y, s * 0.16, s * 0.16, style.ACCENT_YELLOW, True, lw)


def _pony(cr, x, y, s, colour):
    kit.head(cr, x, y, s * 0.4, colour, width=max(1.2, s * 0.04))
    kit.mane(cr, x, y, s * 0.4, style.ACCENT_PINK if colour != style.ACCENT_PINK
             else style.ACCENT_BLUE, width=max(1.2, s * 0.04), sides=False)
    for sx in (-1, 1):
        kit.closed_eye(cr, x + sx * s * 0.16, y, s * 0.09, s * 0.11, colour, "happy", sx,
                       width=max(1.2, s * 0.035))


def _star_item(cr, x, y, s, colour):
    kit.star(cr, x, y, s * 0.45, colour, width=max(1.5, s * 0.06))


def _moon(cr, x, y, s, colour):
    cr.save()
    cr.new_path()
    cr.arc(x, y, s * 0.42, math.radians(60), math.radians(300))
    cr.arc_negative(x + s * 0.22, y, s * 0.36, math.radians(250), math.radians(110))
    cr.close_path()
    kit._paint(cr, colour, True, max(1.5, s * 0.06))
    cr.restore()


def _cloud_item(cr, x, y, s, colour):
    kit.cloud(cr, x, y, s * 0.95, s * 0.6, colour, True, max(1.5, s * 0.05))


def _heart_item(cr, x, y, s, colour):
    kit.heart(cr, x, y, s * 0.8, colour, True, max(1.5, s * 0.06))


# (arm colour, items as (drawer, colour) for the four strings) of mobiles 1..10
MOBILES = [
    (style.ACCENT_YELLOW, [(_star_item, style.ACCENT_YELLOW), (_moon, style.SUN),
                           (_star_item, style.ACCENT_ORANGE), (_moon, style.ACCENT_YELLOW)]),
    (style.ACCENT_BLUE, [(_cloud_item, style.WHITE), (_drop, style.WATER),
                         (_drop, style.ACCENT_BLUE), (_cloud_item, style.WHITE)]),
    (style.ACCENT_PINK, [(_heart_item, style.ACCENT_RED), (_heart_item, style.ACCENT_PINK),
                         (_heart_item, style.ACCENT_PURPLE), (_heart_item, style.ACCENT_RED)]),
    (style.ACCENT_GREEN, [(_butterfly, style.ACCENT_ORANGE), (_butterfly, style.ACCENT_BLUE),
                          (_butterfly, style.ACCENT_PINK), (_butterfly, style.ACCENT_PURPLE)]),
    (style.WOOD, [(_bird, style.ACCENT_BLUE), (_bird, style.ACCENT_RED),
                  (_bird, style.ACCENT_YELLOW), (_bird, style.ACCENT_GREEN)]),
    (style.WATER, [(_fish, style.ACCENT_ORANGE), (_fish, style.ACCENT_YELLOW),
                   (_fish, style.ACCENT_PINK), (_fish, style.ACCENT_BLUE)]),
    (style.ACCENT_PURPLE, [(_balloon, style.ACCENT_RED), (_balloon, style.ACCENT_YELLOW),
                           (_balloon, style.ACCENT_GREEN), (_balloon, style.ACCENT_BLUE)]),
    (style.rgb("#8fa0e8"), [(_planet, style.ACCENT_ORANGE), (_star_item, style.ACCENT_YELLOW),
                            (_planet, style.ACCENT_PURPLE), (_star_item, style.WHITE)]),
    (style.ACCENT_GREEN, [(_flower, style.ACCENT_PINK), (_flower, style.ACCENT_YELLOW),
                          (_flower, style.ACCENT_PURPLE), (_flower, style.ACCENT_RED)]),
    (style.ACCENT_PINK, [(_pony, style.BABY_COAT), (_pony, style.GIRL_COAT),
                         (_pony, style.BOY_COAT), (_pony, style.MOTHER_COAT)]),
]


def draw_mobile(cr, kind, cx, top, width, drops, sizes, hang, lw):
    """Mobile `kind` hanging from (cx, top): an arched arm `width` wide, `hang` below the top,
    with four strings of the given drops (below the arm) carrying items of the given sizes
    (outer to outer)."""
    arm, items = MOBILES[kind - 1]
    arm_y = top + hang
    sag = max(sizes) * 0.35
    xs = [cx - width * 0.5, cx - width * 0.18, cx + width * 0.18, cx + width * 0.5]
    tops = [arm_y + sag * 0.6 * (2 * (x - cx) / width) ** 2 for x in xs]   # under the arch
    centres = [y0 + d + size * 0.4 for y0, d, size in zip(tops, drops, sizes)]
    cr.save()
    cr.set_source_rgb(*darker(arm, 0.3))
    cr.set_line_width(lw * 0.6)
    cr.move_to(cx, top)
    cr.line_to(cx, arm_y)
    cr.stroke()
    for x, y0, y, size, (drawer, colour) in zip(xs, tops, centres, sizes, items):
        # each string reaches down to its item, whatever the item's shape
        cr.move_to(x, y0)
        cr.line_to(x, max(y0, y + _ink_top(drawer, size, colour) + lw * 0.3))
        cr.stroke()
    # the arm: a soft arch with a bead in the middle
    cr.new_path()
    cr.move_to(xs[0], arm_y + sag * 0.6)
    cr.curve_to(cx - width * 0.25, arm_y - sag * 0.2, cx + width * 0.25, arm_y - sag * 0.2,
                xs[-1], arm_y + sag * 0.6)
    cr.set_source_rgb(*darker(arm, 0.3))
    cr.set_line_width(lw * 2.6)
    cr.stroke_preserve()
    cr.set_source_rgb(*arm)
    cr.set_line_width(lw * 1.4)
    cr.stroke()
    kit.fill_ellipse(cr, cx, arm_y + sag * 0.1, lw * 1.8, lw * 1.8, lighter(arm, 0.3), True,
                     lw * 0.5)
    for x, y, size, (drawer, colour) in zip(xs, centres, sizes, items):
        drawer(cr, x, y, size, colour)
    cr.restore()


def _ink_top(drawer, size, colour):
    """How far above its centre an item's drawing begins (negative)."""
    rec = cairo.RecordingSurface(cairo.CONTENT_COLOR_ALPHA, None)
    drawer(cairo.Context(rec), 0, 0, size, colour)
    return rec.ink_extents()[1]


# Shown at half size, the arm lies just under the tree's branch (y 745 and up); the two small
# inner items hang between the baby's ears and end above y 720, the outer ones beside the ears
# end above the side locks (about y 660) and below the leaves on the left: nothing of the
# mobile touches the hair or the ears.
for _m in range(1, 11):
    picture(f"Cradle toy{_m}.png", *MOBILE_CANVAS)(
        lambda cr, m=_m: draw_mobile(cr, m, 340, 0, 604, (100, 2, 2, 100), (60, 44, 44, 60),
                                     46, 5))

CRADLE_THUMB = (92, 84)
for _m in range(1, 11):
    def _mobile_thumb(cr, m=_m):
        thumb_tile(cr, *CRADLE_THUMB, style.rgb("#f3f8ff"))
        draw_mobile(cr, m, 46, 6, 58, (14, 3, 3, 14), (24, 16, 16, 24), 11, 2.2)
    picture(f"Cradle toy Thumb{_m}.png", *CRADLE_THUMB)(_mobile_thumb)


# --------------------------------------------------------------------------------------------
# [SECTION] toys
#
# One picture per toy serves as its thumbnail in the strip and as the toy itself, at the same
# size, lying in the baby's hooves at (512, 384): 84 units, about the width of its chest.
TOY_CANVAS = (84, 84)


def _eyes_smile(cr, x, y, gap, r, lw):
    for sx in (-1, 1):
        kit.fill_ellipse(cr, x + sx * gap, y, r, r * 1.2, style.INK, False)
    cr.new_path()
    cr.arc(x, y + gap * 0.7, gap * 0.55, math.radians(20), math.radians(160))
    cr.set_source_rgb(*style.INK)
    cr.set_line_width(lw)
    cr.stroke()


def _teddy(cr):
    kit.teddy(cr, 42, 42, 84)


def _duck(cr):
    yellow = style.ACCENT_YELLOW
    kit.fill_ellipse(cr, 44, 58, 32, 19, yellow)
    kit.fill_ellipse(cr, 34, 32, 18, 17, yellow)
    cr.new_path()
    cr.move_to(18, 32)
    cr.curve_to(8, 30, 4, 38, 6, 40)
    cr.curve_to(12, 42, 18, 40, 20, 38)
    cr.close_path()
    kit._paint(cr, style.ACCENT_ORANGE, True, style.THIN_OUTLINE)
    kit.fill_ellipse(cr, 33, 28, 3.5, 4, style.INK, False)
    kit.fill_ellipse(cr, 50, 56, 15, 9, lighter(yellow, 0.4), True, style.THIN_OUTLINE)
    kit.fill_ellipse(cr, 29, 38, 4, 3, style.CHEEK, False, alpha=0.8)


def _ball(cr):
    colours = [style.ACCENT_RED, style.WHITE, style.ACCENT_BLUE, style.WHITE,
               style.ACCENT_YELLOW, style.WHITE]
    for i, c in enumerate(colours):
        cr.new_path()
        cr.move_to(42, 42)
        cr.arc(42, 42, 36, i * math.pi / 3, (i + 1) * math.pi / 3)
        cr.close_path()
        cr.set_source_rgb(*c)
        cr.fill()
    cr.new_path()
    kit.ellipse(cr, 42, 42, 36, 36)
    cr.set_source_rgb(*darker(style.ACCENT_BLUE, 0.3))
    cr.set_line_width(style.OUTLINE_WIDTH)
    cr.stroke()
    kit.fill_ellipse(cr, 42, 42, 7, 7, style.WHITE, True, style.THIN_OUTLINE)
    kit.fill_ellipse(cr, 28, 26, 7, 4, style.WHITE, False, alpha=0.7)


def _rattle(cr):
    cr.save()
    cr.translate(42, 42)
    cr.rotate(math.radians(-35))
    kit.box(cr, -6, 4, 12, 38, 6, style.ACCENT_PURPLE, True, style.THIN_OUTLINE, shine=False)
    kit.fill_ellipse(cr, 0, 40, 10, 6, style.ACCENT_PURPLE)
    kit.fill_ellipse(cr, 0, -14, 24, 24, style.ACCENT_PINK)
    for a in range(6):
        t = a * math.pi / 3
        kit.fill_ellipse(cr, 14 * math.cos(t), -14 + 14 * math.sin(t), 3.5, 3.5,
                         style.ACCENT_YELLOW, False)
    kit.fill_ellipse(cr, 0, 4, 11, 4, style.ACCENT_YELLOW, True, style.THIN_OUTLINE)
    cr.restore()


def _rocking_pony(cr):
    cr.new_path()
    cr.arc(42, -6, 80, math.radians(58), math.radians(122))
    cr.set_source_rgb(*darker(style.WOOD, 0.3))
    cr.set_line_width(10)
    cr.stroke_preserve()
    cr.set_source_rgb(*style.WOOD)
    cr.set_line_width(5)
    cr.stroke()
    kit.body(cr, 42, 50, 20, style.GIRL_COAT, style.HOOF, style.GIRL_MANE, "stand", 1,
             width=style.THIN_OUTLINE)
    kit.head(cr, 42, 26, 17, style.GIRL_COAT, width=style.THIN_OUTLINE)
    kit.mane(cr, 42, 26, 17, style.GIRL_MANE, width=style.THIN_OUTLINE, sides=False)
    for sx in (-1, 1):
        kit.fill_ellipse(cr, 42 + sx * 7, 26, 2.5, 3, style.INK, False)


def _blocks(cr):
    for x, y, c, letter in ((6, 42, style.ACCENT_BLUE, "A"), (42, 42, style.ACCENT_GREEN, "B"),
                            (24, 6, style.ACCENT_ORANGE, "C")):
        kit.box(cr, x, y, 36, 36, 7, c, True, style.THIN_OUTLINE)
        kit.label(cr, letter, x + 18, y + 19, 24, style.WHITE, outline=darker(c, 0.4),
                  outline_width=3)


def _star_plush(cr):
    kit.star(cr, 42, 44, 38, style.ACCENT_YELLOW, 5, 0.55)
    _eyes_smile(cr, 42, 42, 8, 3, 2.5)
    kit.cheek(cr, 28, 52, 6)
    kit.cheek(cr, 56, 52, 6)


def _bunny(cr):
    fur = style.WHITE
    line = darker(style.ACCENT_PINK, 0.35)
    for sx in (-1, 1):
        cr.save()
        cr.translate(42 + sx * 10, 28)
        cr.rotate(math.radians(sx * 12))
        kit.ellipse(cr, 0, -8, 8, 18)
        kit._paint(cr, fur, True, style.THIN_OUTLINE, line=line)
        kit.fill_ellipse(cr, 0, -8, 4, 14, style.CHEEK, False)
        cr.restore()
    kit.ellipse(cr, 42, 66, 22, 16)
    kit._paint(cr, fur, True, style.THIN_OUTLINE, line=line)
    kit.ellipse(cr, 42, 42, 20, 18)
    kit._paint(cr, fur, True, style.THIN_OUTLINE, line=line)
    _eyes_smile(cr, 42, 40, 8, 2.8, 2.2)
    kit.fill_ellipse(cr, 42, 45, 3, 2.2, style.ACCENT_PINK, False)
    kit.cheek(cr, 29, 48, 5)
    kit.cheek(cr, 55, 48, 5)


def _drum(cr):
    red = style.ACCENT_RED
    kit.box(cr, 14, 34, 56, 40, 6, red, True, style.OUTLINE_WIDTH, shine=False)
    cr.new_path()
    for i in range(4):
        x = 14 + i * 14
        cr.move_to(x, 40)
        cr.line_to(x + 7, 68)
        cr.line_to(x + 14, 40)
    cr.set_source_rgb(*style.ACCENT_YELLOW)
    cr.set_line_width(3)
    cr.stroke()
    kit.fill_ellipse(cr, 42, 34, 28, 9, style.FOAM)
    for sx in (-1, 1):
        cr.save()
        cr.translate(42 + sx * 10, 18)
        cr.rotate(math.radians(sx * 40))
        kit.box(cr, -2.5, -16, 5, 30, 2.5, style.WOOD, True, 1.8, shine=False)
        kit.fill_ellipse(cr, 0, -17, 5, 5, style.WOOD, True, 1.8)
        cr.restore()


def _car(cr):
    blue = style.ACCENT_BLUE
    cr.new_path()
    cr.move_to(10, 60)
    cr.line_to(10, 44)
    cr.curve_to(12, 40, 18, 38, 24, 38)
    cr.line_to(30, 24)
    cr.curve_to(32, 20, 54, 20, 56, 24)
    cr.line_to(64, 38)
    cr.curve_to(72, 38, 76, 42, 76, 48)
    cr.line_to(76, 60)
    cr.close_path()
    kit._paint(cr, blue)
    for x0, x1 in ((32, 41), (45, 54)):
        cr.new_path()
        cr.move_to(x0, 37)
        cr.line_to(x0 + 2, 27)
        cr.line_to(x1, 27)
        cr.line_to(x1 + 3, 37)
        cr.close_path()
        kit._paint(cr, style.FOAM, True, style.THIN_OUTLINE)
    for x in (25, 62):
        kit.fill_ellipse(cr, x, 62, 10, 10, style.INK, True, style.THIN_OUTLINE,
                         alpha=1.0)
        kit.fill_ellipse(cr, x, 62, 4, 4, style.FOAM, False)
    kit.fill_ellipse(cr, 73, 46, 3, 3, style.ACCENT_YELLOW, False)


TOYS = [_teddy, _duck, _ball, _rattle, _rocking_pony, _blocks, _star_plush, _bunny, _drum, _car]

for _t, _draw in enumerate(TOYS, start=1):
    # the toys are also shown at full size in the hooves: none may be cut by the canvas
    picture(f"thumb_toy{_t}.png", *TOY_CANVAS)(kit.fit_inside(*TOY_CANVAS, _draw))


# --------------------------------------------------------------------------------------------
# [SECTION] buttons
#
# The category buttons along the shelf are shown at 0.9: 150 by 120 pixels are 135 by 108
# units, each a tile with a picture of what it opens.
BUTTON_CANVAS = (150, 120)


def _button_tile(cr, colour):
    kit.box(cr, 5, 5, BUTTON_CANVAS[0] - 10, BUTTON_CANVAS[1] - 10, 28, colour)
    kit.box(cr, 16, 16, BUTTON_CANVAS[0] - 32, BUTTON_CANVAS[1] - 32, 18, lighter(colour, 0.6),
            True, style.THIN_OUTLINE, shine=False)


@picture("bed_button.png", *BUTTON_CANVAS)
def _(cr):
    _button_tile(cr, style.ACCENT_BLUE)
    scale = 104 / BED_CANVAS[0]
    cr.save()
    cr.translate(75 - BED_CANVAS[0] * scale / 2, 60 - BED_CANVAS[1] * scale / 2)
    cr.scale(scale, scale)
    draw_bed(cr, 1, 0, lw=2.2 / scale)
    cr.restore()


@picture("Cradle toy_button.png", *BUTTON_CANVAS)
def _(cr):
    _button_tile(cr, style.ACCENT_PURPLE)
    draw_mobile(cr, 1, 75, 20, 80, (22, 4, 4, 22), (30, 20, 20, 30), 13, 2.6)


@picture("bed_sheet_button.png", *BUTTON_CANVAS)
def _(cr):
    _button_tile(cr, style.ACCENT_PINK)
    # two folded sheets, one on the other
    for y, number in ((62, 2), (34, 1)):
        cr.save()
        cr.new_path()
        kit.rounded_box(cr, 34, y, 82, 26, 8)
        path = cr.copy_path()
        cr.clip()
        sheet_print(cr, number, 34, y, 116, y + 26, 0.5)
        cr.restore()
        cr.append_path(path)
        cr.set_source_rgb(*darker(SHEETS[number - 1][0], 0.35))
        cr.set_line_width(style.THIN_OUTLINE)
        cr.stroke()
        cr.move_to(40, y + 18)
        cr.line_to(110, y + 18)
        cr.set_source_rgba(1, 1, 1, 0.6)
        cr.stroke()


@picture("toys_button1.png", *BUTTON_CANVAS)
def _(cr):
    _button_tile(cr, style.ACCENT_YELLOW)
    kit.teddy(cr, 75, 60, 68)
