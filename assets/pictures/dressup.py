"""Dress-up room: the pony family (boy, baby, girl), everything they can wear, the thumbnails
that put it on, the character and category buttons, and the room's scenery.

Every worn layer is drawn in room coordinates (1024 by 768, y downwards) and cut out on a canvas
centred on the point where the room places that sprite, so the layers stack into one pony.
All images of one family (all girl caps, all boy pants, ...) share one canvas size, because the
room swaps a sprite's image in place and a swapped image keeps the first image's size.

Index
  [SECTION] placement     room coordinates, canvases sized from what is drawn
  [SECTION] family        where each pony's head, torso, legs and features are
  [SECTION] bodies        body, eye whites, pupils, lips, lashes, blink frames
  [SECTION] hair, tails, wings, horns
  [SECTION] clothes       caps, dresses, shirts, pants, shoes, necklaces, earrings
  [SECTION] thumbnails
  [SECTION] buttons       character buttons, category buttons
  [SECTION] scenery       garden background, side panel
"""
import math

import cairo

import kit
import style
from picture import picture
from style import darker, lighter, rgb

ROOM_H = 768

# --------------------------------------------------------------------------------------------
# [SECTION] placement


def room(x, y):
    """Reference point (origin bottom-left) to room coordinates (origin top-left)."""
    return (x, ROOM_H - y)


def _record(draw):
    """Ink extents (x0, y0, x1, y1) of a drawing in its own coordinates."""
    rec = cairo.RecordingSurface(cairo.CONTENT_COLOR_ALPHA, None)
    cr = cairo.Context(rec)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    draw(cr)
    x, y, w, h = rec.ink_extents()
    return x, y, x + w, y + h


class Layer:
    """Pictures that share a canvas size; each is drawn in room coordinates about its own point."""

    def __init__(self, pad=3):
        self.items = []     # (name, room point, draw)
        self.pad = pad

    def add(self, name, ref_point, draw):
        self.items.append((name, room(*ref_point), draw))
        return self

    def declare(self):
        hw = hh = 1.0
        for _, (px, py), draw in self.items:
            x0, y0, x1, y1 = _record(draw)
            hw = max(hw, px - x0, x1 - px)
            hh = max(hh, py - y0, y1 - py)
        w = 2 * math.ceil(hw + self.pad)
        h = 2 * math.ceil(hh + self.pad)
        for name, (px, py), draw in self.items:
            picture(name, w, h)(_shifted(draw, w / 2 - px, h / 2 - py))
        return w, h


def _shifted(draw, dx, dy):
    def _(cr):
        cr.translate(dx, dy)
        draw(cr)
    return _


def _path_paint(cr, colour, width=style.OUTLINE_WIDTH, line=None, alpha=1.0):
    """Fill the current path flat and give it a soft darker outline."""
    cr.set_source_rgba(*colour, alpha)
    cr.fill_preserve()
    cr.set_source_rgba(*(line or darker(colour)), alpha)
    cr.set_line_width(width)
    cr.stroke()


def _rot(x, y, a):
    c, s = math.cos(a), math.sin(a)
    return (x * c - y * s, x * s + y * c)


# --------------------------------------------------------------------------------------------
# [SECTION] family


class Pony:
    """One member of the family, in room coordinates.

    The head is kit's front-facing head, turned by `tilt` so that its two eyes land on the points
    where the room puts the pupils; the torso is kit's body standing with its hooves on the shoes'
    line; a neck joins the two. facing is 1 when the head is on the right of the torso.
    """

    def __init__(self, key, eye_a, eye_b, torso_x, shoes_y, s, coat, mane, iris, facing):
        (ax, ay), (bx, by) = sorted([room(*eye_a), room(*eye_b)])
        self.key = key
        self.r = math.hypot(bx - ax, by - ay) / 0.8
        self.tilt = math.atan2(by - ay, bx - ax)
        ox, oy = _rot(0, 0.05 * self.r, self.tilt)
        self.head = ((ax + bx) / 2 + ox, (ay + by) / 2 + oy)
        self.s = s
        self.facing = facing
        self.coat, self.mane, self.iris = coat, mane, iris
        self.line = darker(coat)
        # kit.body(cx, cy, s): hooves of the front pair end at cy + 1.15s, the far pair at 1.05s
        self.body_c = (torso_x, room(0, shoes_y)[1] - 1.015 * s)
        cx, cy = self.body_c
        self.torso = (cx, cy + 0.1 * s, 0.95 * s, 0.68 * s)    # centre and radii of the barrel
        self.fp = kit.face_points(0, 0, self.r)

    # head frame: origin at the head's centre, x along the eyes, y down the face
    def head_frame(self, cr):
        cr.translate(*self.head)
        cr.rotate(self.tilt)

    def at_head(self, hx, hy):
        """Room point of a head-frame point."""
        x, y = _rot(hx, hy, self.tilt)
        return (self.head[0] + x, self.head[1] + y)

    def legs(self):
        """(x, top, bottom, width, near) of the four legs as kit.body draws them, far ones first."""
        cx, cy = self.body_c
        s = self.s
        out = [(cx + sx * 0.62 * s, cy + 0.1 * s, cy + 1.05 * s, 0.3 * s, False) for sx in (-1, 1)]
        out += [(cx + sx * 0.3 * s, cy + 0.25 * s, cy + 1.15 * s, 0.32 * s, True) for sx in (-1, 1)]
        return out

    def neck_points(self):
        tx, ty, rx, ry = self.torso
        f = self.facing
        base = (tx + f * 0.5 * rx, ty - 0.62 * ry)
        top = self.at_head(-f * 0.2 * self.r, 0.5 * self.r)
        return base, top

    def neck_width(self):
        return 0.78 * self.s

    def torso_path(self, cr, grow=0.0):
        tx, ty, rx, ry = self.torso
        kit.ellipse(cr, tx, ty, rx + grow, ry + grow)

    def rump(self):
        """Where the tail grows from."""
        tx, ty, rx, ry = self.torso
        return (tx - self.facing * 0.9 * rx, ty - 0.3 * ry)


BOY = Pony("boy", (379, 554), (325, 562), torso_x=232, shoes_y=281, s=112,
           coat=style.BOY_COAT, mane=style.BOY_MANE, iris=rgb("#3f8f7a"), facing=1)
GIRL = Pony("girl", (587, 525), (645, 532), torso_x=758, shoes_y=278, s=106,
            coat=style.GIRL_COAT, mane=style.GIRL_MANE, iris=style.IRIS, facing=-1)
BABY = Pony("baby", (410, 389), (466, 384), torso_x=502, shoes_y=238, s=62,
            coat=style.BABY_COAT, mane=style.BABY_MANE, iris=rgb("#4a90c8"), facing=-1)
FAMILY = {"boy": BOY, "girl": GIRL, "baby": BABY}

# Where the room puts each pony's sprites (reference points).
POINTS = {
    "boy": dict(tail=(127, 355), body=(250, 451), hair=(300, 518), eye_L=(379, 554),
                eye_R=(325, 562), blink=(344, 560), cap=(343, 608), horn=(388, 611),
                pants=(171, 370), pants_up=(171, 374), shoes=(228, 281), shirt=(275, 409),
                neck=(293, 486), back_wing=(287, 460), front_wing=(222, 408)),
    "baby": dict(back_wing=(494, 316), tail=(556, 299), body=(479, 333), hair=(461, 368),
                 eye_L=(410, 389), eye_R=(466, 384), blink=(445, 387), shoes=(484, 238),
                 dress=(493, 285), neck=(461, 324), front_wing=(511, 303), cap=(449, 438)),
    "girl": dict(tail=(873, 336), back_wing=(733, 423), body=(718, 420), hair=(651, 440),
                 eye_L=(587, 525), eye_R=(645, 532), blink=(624, 531), shoes=(733, 278),
                 dress=(762, 368), neck=(648, 464), front_wing=(781, 404), earring=(687, 552),
                 cap=(623, 578), horn=(576, 582)),
}


# --------------------------------------------------------------------------------------------
# [SECTION] bodies


def _neck(cr, p):
    """A neck, wide at the withers and narrower under the head, outlined only outside the torso."""
    (bx, by), (tx, ty) = p.neck_points()
    length = math.hypot(tx - bx, ty - by)
    nx, ny = (ty - by) / length, -(tx - bx) / length       # unit normal of the neck's line
    wb, wt = p.neck_width() * 0.7, p.neck_width() * 0.5    # half widths at base and top
    sag = 0.12 * length                                      # the front edge curves out a little
    cr.save()
    cr.new_path()
    cr.move_to(bx + nx * wb, by + ny * wb)
    cr.curve_to(bx + nx * wb * 0.9 + nx * sag * 0.3, by + ny * wb * 0.9 + ny * sag * 0.3,
                tx + nx * wt * 1.1, ty + ny * wt * 1.1, tx + nx * wt, ty + ny * wt)
    cr.line_to(tx - nx * wt, ty - ny * wt)
    cr.curve_to(tx - nx * wt * 1.1, ty - ny * wt * 1.1,
                bx - nx * wb * 0.9 - nx * sag, by - ny * wb * 0.9 - ny * sag,
                bx - nx * wb, by - ny * wb)
    cr.close_path()
    path = cr.copy_path()
    cr.save()
    cr.new_path()
    cr.rectangle(-2000, -2000, 5000, 5000)
    p.torso_path(cr, -2)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    cr.clip()
    cr.new_path()
    cr.append_path(path)
    cr.set_source_rgb(*p.line)
    cr.set_line_width(style.OUTLINE_WIDTH)
    cr.stroke()
    cr.restore()
    cr.new_path()
    cr.append_path(path)
    cr.set_source_rgb(*p.coat)
    cr.fill()
    cr.restore()


def _head(cr, p):
    cr.save()
    p.head_frame(cr)
    kit.head(cr, 0, 0, p.r, coat=p.coat)
    for c in (p.fp.left_cheek, p.fp.right_cheek):
        kit.cheek(cr, c[0], c[1], 0.17 * p.r)
    cr.restore()


def draw_body(p):
    def _(cr):
        kit.body(cr, *p.body_c, p.s, coat=p.coat, tail_side=0)
        _neck(cr, p)
        _head(cr, p)
        if p is BABY:   # the baby has no separate lips layer
            cr.save()
            p.head_frame(cr)
            kit.lips(cr, *p.fp.mouth, p.fp.mouth_w * 0.9, "happy")
            cr.restore()
    return _


def draw_eye_whites(p):
    def _(cr):
        cr.save()
        p.head_frame(cr)
        for x, y in (p.fp.left_eye, p.fp.right_eye):
            kit.eye_white(cr, x, y, p.fp.eye_rx, p.fp.eye_ry, line=darker(p.coat, 0.45))
        cr.restore()
    return _


def draw_lips(p, mood):
    def _(cr):
        cr.save()
        p.head_frame(cr)
        kit.lips(cr, *p.fp.mouth, p.fp.mouth_w, mood)
        cr.restore()
    return _


def draw_lashes(p):
    def _(cr):
        cr.save()
        p.head_frame(cr)
        kit.eyebrows(cr, p.fp.left_brow, p.fp.right_brow, p.fp.brow_w, "normal",
                     colour=darker(p.mane, 0.35))
        cr.restore()
    return _


def draw_eyelids(p, frame):
    def _(cr):
        cr.save()
        p.head_frame(cr)
        for (x, y), side in ((p.fp.left_eye, -1), (p.fp.right_eye, 1)):
            kit.eyelid(cr, x, y, p.fp.eye_rx, p.fp.eye_ry, frame, coat=p.coat, side=side)
        cr.restore()
    return _


def _pupil_picture(name, p, sx=1.0, sy=1.0):
    """A pupil centred on its canvas; sx, sy undo the scale the room shows it at."""
    r = p.fp.pupil_r
    w = 2 * math.ceil(r * sx + 2)
    h = 2 * math.ceil(r * sy + 2)

    @picture(name, w, h)
    def _(cr):
        cr.translate(w / 2, h / 2)
        cr.scale(sx, sy)
        kit.pupil(cr, 0, 0, r, iris=p.iris)


def _declare_bodies():
    # body, eye whites, lips and lashes stack on one canvas per pony
    sizes = {}
    for key, p, extra in (("boy", BOY, [("boy_lips.png", draw_lips(BOY, "normal")),
                                        ("boy_eye_lash.png", draw_lashes(BOY))]),
                          ("girl", GIRL, [("girl_lips.png", draw_lips(GIRL, "happy"))]),
                          ("baby", BABY, [])):
        layer = Layer()
        pt = POINTS[key]["body"]
        layer.add(f"{key}_body.png", pt, draw_body(p))
        layer.add(f"{key}eye_white.png", pt, draw_eye_whites(p))
        for name, draw in extra:
            layer.add(name, pt, draw)
        sizes[key] = layer.declare()
    _pupil_picture("boyeye_L.png", BOY)
    _pupil_picture("boyeye_R.png", BOY)
    _pupil_picture("girleye_L.png", GIRL)
    _pupil_picture("girleye_R.png", GIRL)
    # the room shows the baby's pupils at 0.7 (and the left one 0.5 across)
    _pupil_picture("babyeye_R.png", BABY, 1 / 0.7, 1 / 0.7)
    _pupil_picture("babyeye_L.png", BABY, 1 / 0.5, 1 / 0.7)
    # blink frames: 1 open (lash line) .. last closed; the boy has four frames
    for key, p, frames in (("girl", GIRL, (1, 2, 3, 4, 5)), ("baby", BABY, (1, 2, 3, 4, 5)),
                           ("boy", BOY, (1, 2, 4, 5))):
        layer = Layer()
        for i, f in enumerate(frames, 1):
            layer.add(f"dress_{key}_eyeani_{i}.png", POINTS[key]["blink"], draw_eyelids(p, f))
        layer.declare()
    return sizes


BODY_SIZES = _declare_bodies()


# --------------------------------------------------------------------------------------------
# [SECTION] hair, tails, wings, horns


def _union(cr, add, colour, width=style.OUTLINE_WIDTH, line=None, alpha=1.0):
    """Fill the union of the sub-paths that add(cr) makes, with one soft outline around it all."""
    cr.save()
    cr.new_path()
    add(cr)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    cr.set_source_rgba(*(line or darker(colour)), alpha)
    cr.set_line_width(width * 2)
    cr.stroke_preserve()
    cr.set_source_rgba(*colour, alpha)
    cr.fill()
    cr.restore()


def _neck_edges(p, t):
    """Front (throat) and back (crest) points of the neck at t (0 withers .. 1 under the head)."""
    (bx, by), (tx, ty) = p.neck_points()
    length = math.hypot(tx - bx, ty - by)
    nx, ny = (ty - by) / length, -(tx - bx) / length
    hw = p.neck_width() * (0.7 + (0.5 - 0.7) * t)
    cx, cy = bx + (tx - bx) * t, by + (ty - by) * t
    a, b = (cx + nx * hw, cy + ny * hw), (cx - nx * hw, cy - ny * hw)
    # the crest is the edge on the far side from the face
    return (b, a) if (a[0] - cx) * p.facing < 0 else (a, b)


def _neck_mane(cr, p, colour, kind="curls", size=1.0):
    """Mane along the crest of the neck, from behind the ears down to the withers."""
    n = 7
    pts = [_neck_edges(p, 1.0 - i / (n - 1))[1] for i in range(n)]
    top = p.at_head(-p.facing * 0.8 * p.r, -0.5 * p.r)
    pts = [top] + pts
    r0 = 0.36 * p.r * size

    def curls(cr):
        for i, (x, y) in enumerate(pts):
            rr = r0 * (1.0 - 0.45 * i / len(pts))
            kit.ellipse(cr, x - p.facing * rr * 0.3, y, rr, rr * 0.85)

    def flow(cr):
        # one long lock: along the crest, then back up a little further out
        out = [(x - p.facing * r0 * (0.9 - 0.5 * i / len(pts)), y + r0 * 0.2)
               for i, (x, y) in enumerate(pts)]
        cr.move_to(*pts[0])
        for (x, y) in pts[1:]:
            cr.line_to(x, y)
        tail_x, tail_y = pts[-1]
        cr.curve_to(tail_x - p.facing * r0, tail_y + r0 * 0.8, out[-1][0] - p.facing * r0,
                    out[-1][1] + r0, out[-1][0], out[-1][1])
        for (x, y) in reversed(out[:-1]):
            cr.line_to(x, y)
        cr.close_path()

    def crest(cr):
        for i, (x, y) in enumerate(pts):
            rr = r0 * 0.55
            cr.new_sub_path()
            cr.move_to(x - rr * 0.6, y)
            cr.line_to(x - p.facing * rr * 1.6, y - rr * 1.7)
            cr.line_to(x + rr * 0.6, y + rr * 0.3)
            cr.close_path()

    _union(cr, {"curls": curls, "flow": flow, "crest": crest}[kind], colour)


# Hair styles: (colour, kit mane style, side locks, extras); the first is each pony's own hair.
HAIR = {
    "girl": [(style.GIRL_MANE, 0, True, ["neck_curls", "long_locks"]),
             (style.ACCENT_PINK, 1, True, ["neck_flow", "ponytail", "bow"]),
             (style.ACCENT_YELLOW, 2, True, ["neck_curls"]),
             (style.ACCENT_GREEN, 0, False, ["neck_curls", "pigtails"]),
             (style.ACCENT_BLUE, 1, True, ["neck_flow", "long_locks", "flower"]),
             (style.ACCENT_ORANGE, 0, True, ["neck_curls", "braid"]),
             (rgb("#b7a4f0"), 2, True, ["neck_flow", "flower"])],
    "boy": [(style.BOY_MANE, 0, False, ["neck_curls"]),
            (style.ACCENT_YELLOW, 1, False, ["neck_crest", "spikes"]),
            (rgb("#c49a74"), 1, True, ["neck_flow"]),
            (style.ACCENT_ORANGE, None, False, ["neck_crest", "mohawk"]),
            (style.ACCENT_PURPLE, 0, True, ["neck_curls", "big_curls"]),
            (style.ACCENT_BLUE, None, False, ["neck_flow", "quiff"]),
            (style.ACCENT_RED, 1, False, ["neck_flow", "ponytail"])],
    "baby": [(style.BABY_MANE, 0, False, []),
             (style.ACCENT_PINK, None, False, ["kiss_curl"]),
             (style.ACCENT_YELLOW, 1, False, ["pigtails"]),
             (style.ACCENT_GREEN, 2, False, []),
             (style.ACCENT_PURPLE, 1, True, []),
             (style.ACCENT_ORANGE, 0, True, ["big_curls"]),
             (style.ACCENT_BLUE, 0, False, ["ponytail", "bow"])],
}


def _bow(cr, x, y, size, colour, angle=0.0):
    """A ribbon bow: two loops, two tails and a knot."""
    cr.save()
    cr.translate(x, y)
    cr.rotate(math.radians(angle))
    s = size
    for sx in (-1, 1):
        cr.new_path()
        cr.move_to(0, 0)
        cr.line_to(sx * 0.25 * s, 0.55 * s)
        cr.line_to(sx * 0.45 * s, 0.45 * s)
        cr.close_path()
        _path_paint(cr, darker(colour, 0.1), style.THIN_OUTLINE)
    for sx in (-1, 1):
        cr.new_path()
        cr.move_to(0, 0)
        cr.curve_to(sx * 0.3 * s, -0.5 * s, sx * 0.75 * s, -0.35 * s, sx * 0.6 * s, 0.0)
        cr.curve_to(sx * 0.75 * s, 0.35 * s, sx * 0.3 * s, 0.4 * s, 0, 0)
        cr.close_path()
        _path_paint(cr, colour, style.THIN_OUTLINE)
    kit.fill_ellipse(cr, 0, 0, 0.16 * s, 0.18 * s, darker(colour, 0.08), True, style.THIN_OUTLINE)
    cr.restore()


def _flower(cr, x, y, size, colour, centre=style.ACCENT_YELLOW, petals=5):
    cr.save()
    for i in range(petals):
        a = 2 * math.pi * i / petals
        kit.fill_ellipse(cr, x + math.cos(a) * size * 0.5, y + math.sin(a) * size * 0.5,
                         size * 0.36, size * 0.36, colour, True, style.THIN_OUTLINE)
    kit.fill_ellipse(cr, x, y, size * 0.3, size * 0.3, centre, True, style.THIN_OUTLINE)
    cr.restore()


def draw_hair(p, i):
    colour, mane_style, sides, extras = HAIR[p.key][i - 1]
    r, f = p.r, p.facing
    back = -f     # head-frame x of the back of the head

    def _(cr):
        # locks behind the head first, then the neck mane, then what lies on the head
        cr.save()
        p.head_frame(cr)
        if "ponytail" in extras:
            def tail_lock(cr):
                cr.move_to(back * 0.55 * r, -0.75 * r)
                cr.curve_to(back * 1.5 * r, -1.0 * r, back * 1.9 * r, -0.2 * r,
                            back * 1.55 * r, 0.55 * r)
                cr.curve_to(back * 1.5 * r, 0.1 * r, back * 1.2 * r, -0.3 * r,
                            back * 0.7 * r, -0.35 * r)
                cr.close_path()
            _union(cr, tail_lock, colour)
        if "braid" in extras:
            def braid(cr):
                for k in range(6):
                    kit.ellipse(cr, back * (0.95 + 0.12 * k) * r, (-0.3 + 0.3 * k) * r,
                                0.2 * r * (1 - 0.06 * k), 0.17 * r)
            _union(cr, braid, colour)
            kit.fill_ellipse(cr, back * 1.6 * r, 1.45 * r, 0.14 * r, 0.14 * r,
                             style.ACCENT_RED, True, style.THIN_OUTLINE)
        if "long_locks" in extras:
            def locks(cr):
                for sx in (-1, 1):
                    cr.new_sub_path()
                    cr.move_to(sx * 0.75 * r, -0.5 * r)
                    cr.curve_to(sx * 1.35 * r, -0.2 * r, sx * 1.2 * r, 0.7 * r, sx * 1.3 * r,
                                1.15 * r)
                    cr.curve_to(sx * 1.1 * r, 1.0 * r, sx * 0.95 * r, 0.9 * r, sx * 0.9 * r,
                                0.55 * r)
                    cr.close_path()
            _union(cr, locks, colour)
        cr.restore()
        if "neck_curls" in extras:
            _neck_mane(cr, p, colour, "curls", 0.8 if p is BABY else 1.0)
        if "neck_flow" in extras:
            _neck_mane(cr, p, colour, "flow")
        if "neck_crest" in extras:
            _neck_mane(cr, p, colour, "crest")
        cr.save()
        p.head_frame(cr)
        if "mohawk" in extras:
            def mohawk(cr):
                for k in range(5):
                    a = math.radians(-90 + back * (-20 + 28 * k))
                    x, y = math.cos(a) * 0.9 * r, math.sin(a) * 0.85 * r - 0.05 * r
                    cr.new_sub_path()
                    cr.move_to(x - 0.16 * r, y + 0.12 * r)
                    cr.line_to(x + math.cos(a) * 0.45 * r, y + math.sin(a) * 0.45 * r)
                    cr.line_to(x + 0.16 * r, y + 0.12 * r)
                    cr.close_path()
            _union(cr, mohawk, colour)
        if "pigtails" in extras:
            for sx in (-1, 1):
                kit.fill_ellipse(cr, sx * 1.12 * r, 0.05 * r, 0.3 * r, 0.42 * r, colour)
                kit.fill_ellipse(cr, sx * 0.95 * r, -0.32 * r, 0.11 * r, 0.11 * r,
                                 style.ACCENT_RED, True, style.THIN_OUTLINE)
        if mane_style is not None:
            kit.mane(cr, 0, 0, r, colour, mane_style, forelock=True, sides=sides)
        if "big_curls" in extras:
            def curls(cr):
                for k in range(5):
                    a = math.radians(-160 + 35 * k)
                    kit.ellipse(cr, math.cos(a) * 0.85 * r, math.sin(a) * 0.8 * r - 0.1 * r,
                                0.28 * r, 0.26 * r)
            _union(cr, curls, colour)
        if "spikes" in extras:
            def spikes(cr):
                for k in range(4):
                    x = (-0.5 + 0.33 * k) * r
                    cr.new_sub_path()
                    cr.move_to(x - 0.2 * r, -0.8 * r)
                    cr.line_to(x + f * 0.2 * r, -1.45 * r + abs(k - 1.5) * 0.1 * r)
                    cr.line_to(x + 0.2 * r, -0.8 * r)
                    cr.close_path()
            _union(cr, spikes, colour)
            kit.mane(cr, 0, 0, r, colour, 1, forelock=True, sides=False)
        if "quiff" in extras:
            def quiff(cr):
                cr.move_to(back * 0.8 * r, -0.5 * r)
                cr.curve_to(back * 0.9 * r, -1.1 * r, f * 0.2 * r, -1.5 * r, f * 0.75 * r,
                            -1.1 * r)
                cr.curve_to(f * 0.5 * r, -1.05 * r, f * 0.3 * r, -0.8 * r, f * 0.35 * r,
                            -0.45 * r)
                cr.curve_to(0, -0.7 * r, back * 0.4 * r, -0.55 * r, back * 0.8 * r, -0.5 * r)
                cr.close_path()
            _union(cr, quiff, colour)
        if "kiss_curl" in extras:
            def curl(cr):
                kit.ellipse(cr, 0.05 * r, -0.98 * r, 0.32 * r, 0.2 * r)
            _union(cr, curl, colour)
            cr.new_path()
            cr.arc(0.1 * r, -1.22 * r, 0.16 * r, math.radians(100), math.radians(420))
            cr.set_source_rgb(*darker(colour))
            cr.set_line_width(style.OUTLINE_WIDTH)
            cr.stroke()
        if "bow" in extras:
            _bow(cr, back * 0.65 * r, -0.85 * r, 0.45 * r, style.ACCENT_RED, back * 20)
        if "flower" in extras:
            _flower(cr, back * 0.7 * r, -0.75 * r, 0.3 * r, style.WHITE)
        cr.restore()
    return _


# Tails: (colour, decoration); the first is each pony's own tail.
TAILS = [(None, None), (style.ACCENT_PINK, "bow"), (None, "rainbow"), (style.ACCENT_YELLOW, "curly"),
         (style.ACCENT_PURPLE, "braid"), (style.ACCENT_BLUE, "fluffy"), (rgb("#8fb3f0"), "stars")]
RAINBOW = [style.ACCENT_RED, style.ACCENT_ORANGE, style.ACCENT_YELLOW, style.ACCENT_GREEN,
           style.ACCENT_BLUE, style.ACCENT_PURPLE]


def _tail_size(p):
    return 1.0 * p.s if p is not BABY else 0.95 * p.s


def draw_tail(p, i):
    colour, deco = TAILS[i - 1]
    colour = colour or p.mane
    x, y = p.rump()
    d = -p.facing
    size = _tail_size(p)

    def _(cr):
        if deco == "curly":
            def curls(cr):
                for k in range(6):
                    t = k / 5
                    kit.ellipse(cr, x + d * (0.2 + 0.7 * math.sin(t * 2.2)) * size,
                                y + (-0.05 + 0.95 * t) * size, 0.22 * size, 0.2 * size)
            _union(cr, curls, colour)
        elif deco == "braid":
            def braid(cr):
                for k in range(6):
                    t = k / 5
                    kit.ellipse(cr, x + d * (0.25 + 0.6 * t) * size, y + (0.0 + 0.85 * t) * size,
                                0.17 * size, 0.14 * size)
            _union(cr, braid, colour)
            _bow(cr, x + d * 0.9 * size, y + 0.95 * size, 0.35 * size, style.ACCENT_PINK)
        elif deco == "fluffy":
            cr.save()
            cr.translate(x, y)
            cr.scale(1.2, 1.15)
            kit.tail(cr, 0, 0, size, colour, d)
            cr.restore()
        else:
            kit.tail(cr, x, y, size, colour, d)
        if deco == "rainbow":
            cr.save()
            # a striped copy clipped to the tail: draw the tail's fill again through bands
            for k, c in enumerate(RAINBOW):
                cr.save()
                cr.rectangle(x - 3 * size, y - size + k * 0.32 * size, 6 * size, 0.32 * size)
                cr.clip()
                kit.tail(cr, x, y, size, c, d)
                cr.restore()
            cr.restore()
        if deco == "bow":
            _bow(cr, x + d * 0.45 * size, y - 0.18 * size, 0.42 * size, style.ACCENT_RED, d * 15)
        if deco == "stars":
            for (tx, ty) in ((0.55, 0.05), (0.85, 0.45), (0.75, 0.8)):
                kit.star(cr, x + d * tx * size, y + ty * size, 0.13 * size, style.ACCENT_YELLOW,
                         width=style.THIN_OUTLINE)
        if deco == "fluffy":
            for (tx, ty) in ((0.6, 0.2), (0.95, 0.6)):
                kit.sparkle(cr, x + d * tx * size, y + ty * size, 0.1 * size)
    return _


# Wings are drawn pointing up and back from their root, which sits at 15 % from the left and
# 20 % from the bottom of the image (the boy wears the girl's wings mirrored).
WING_SIZE = {"girl": (200, 176), "baby": (120, 108)}
WINGS = [(style.WHITE, "feather"), (style.ACCENT_PINK, "feather"), (style.ACCENT_ORANGE, "butterfly"),
         (rgb("#bfe9ff"), "fairy"), (None, "rainbow"), (style.ACCENT_YELLOW, "star"),
         (style.ACCENT_RED, "heart")]


def _wing_shape(cr, kind, s):
    """Add one wing's outline to the path: root at (0, 0), reaching about s up and to the right."""
    if kind in ("feather", "rainbow", "star"):
        cr.save()
        cr.rotate(math.radians(-28))
        cr.move_to(0, 0)
        cr.curve_to(0.3 * s, -0.55 * s, 0.8 * s, -0.7 * s, 1.0 * s, -0.55 * s)
        cr.curve_to(1.05 * s, -0.35 * s, 0.95 * s, -0.2 * s, 0.82 * s, -0.2 * s)
        cr.curve_to(0.85 * s, -0.05 * s, 0.72 * s, 0.08 * s, 0.58 * s, 0.02 * s)
        cr.curve_to(0.58 * s, 0.18 * s, 0.42 * s, 0.25 * s, 0.3 * s, 0.15 * s)
        cr.curve_to(0.22 * s, 0.25 * s, 0.05 * s, 0.2 * s, 0, 0)
        cr.close_path()
        cr.restore()
    elif kind == "butterfly":
        kit.ellipse(cr, 0.45 * s, -0.55 * s, 0.42 * s, 0.33 * s)
        kit.ellipse(cr, 0.38 * s, -0.1 * s, 0.28 * s, 0.2 * s)
    elif kind == "fairy":
        cr.save()
        cr.rotate(math.radians(-40))
        kit.ellipse(cr, 0.55 * s, 0, 0.55 * s, 0.2 * s)
        cr.restore()
        cr.save()
        cr.rotate(math.radians(-5))
        kit.ellipse(cr, 0.38 * s, 0, 0.38 * s, 0.13 * s)
        cr.restore()
    elif kind == "heart":
        cr.save()
        cr.translate(0.45 * s, -0.4 * s)
        cr.rotate(math.radians(35))
        k = 0.45 * s
        cr.move_to(0, k * 0.95)
        cr.curve_to(-k * 0.2, k * 0.7, -k * 1.0, k * 0.25, -k * 1.0, -k * 0.3)
        cr.curve_to(-k * 1.0, -k * 0.85, -k * 0.3, -k * 1.05, 0, -k * 0.55)
        cr.curve_to(k * 0.3, -k * 1.05, k * 1.0, -k * 0.85, k * 1.0, -k * 0.3)
        cr.curve_to(k * 1.0, k * 0.25, k * 0.2, k * 0.7, 0, k * 0.95)
        cr.close_path()
        cr.restore()


def draw_wing(i, s, back=False):
    """One wing with its root at (0, 0); the back wing is a touch darker, as it is further away."""
    colour, kind = WINGS[i - 1]
    shade = (lambda c: darker(c, 0.1)) if back else (lambda c: c)

    def _(cr):
        base = shade(colour or style.WHITE)
        cr.new_path()
        _wing_shape(cr, kind, s)
        path = cr.copy_path()
        alpha = 0.85 if kind == "fairy" else 1.0
        _path_paint(cr, base, style.OUTLINE_WIDTH, darker(base, 0.3), alpha)
        cr.save()
        cr.append_path(path)
        cr.clip()
        if kind == "rainbow":
            cr.rotate(math.radians(-28))
            for k, c in enumerate(RAINBOW):
                cr.rectangle(-s, -s + k * 0.22 * s, 3 * s, 0.22 * s)
                cr.set_source_rgb(*shade(c))
                cr.fill()
        elif kind == "butterfly":
            for (x, y, rr) in ((0.5, -0.6, 0.14), (0.3, -0.45, 0.08), (0.42, -0.1, 0.08)):
                kit.fill_ellipse(cr, x * s, y * s, rr * s, rr * s, shade(style.ACCENT_YELLOW),
                                 True, style.THIN_OUTLINE)
        elif kind == "fairy":
            cr.set_source_rgba(*darker(base, 0.25), 0.8)
            cr.set_line_width(style.THIN_OUTLINE * 0.8)
            for a in (-48, -35, -15, -2):
                cr.move_to(0, 0)
                cr.line_to(math.cos(math.radians(a)) * s, math.sin(math.radians(a)) * s)
            cr.stroke()
        elif kind == "heart":
            kit.heart(cr, 0.5 * s, -0.45 * s, 0.4 * s, shade(style.ACCENT_PINK),
                      width=style.THIN_OUTLINE, angle=35)
        cr.restore()
        if kind in ("feather", "rainbow", "star"):
            cr.save()
            cr.rotate(math.radians(-28))
            cr.set_source_rgb(*darker(base, 0.22))
            cr.set_line_width(style.THIN_OUTLINE)
            for fx, fy in ((0.62, -0.38), (0.42, -0.22)):
                cr.new_path()
                cr.move_to(0.12 * s, -0.05 * s)
                cr.curve_to(0.3 * s, fy * s, fx * s, fy * s, (fx + 0.15) * s, (fy + 0.05) * s)
                cr.stroke()
            cr.restore()
        if kind == "star":
            kit.star(cr, 0.55 * s, -0.6 * s, 0.2 * s, style.WHITE, width=style.THIN_OUTLINE)
        cr.new_path()
        kit.fill_ellipse(cr, 0, 0, 0.09 * s, 0.08 * s, darker(base, 0.05), True,
                         style.THIN_OUTLINE)
    return _


def _wing_scale(key):
    """The largest wing length at which every design fits its canvas around the root."""
    w, h = WING_SIZE[key]
    room_left, room_right, room_up, room_down = 0.15 * w, 0.85 * w, 0.8 * h, 0.2 * h
    fit = 10.0
    for i in range(1, len(WINGS) + 1):
        x0, y0, x1, y1 = _record(draw_wing(i, 100.0))
        fit = min(fit, (room_left - 2) / max(1, -x0), (room_right - 2) / x1,
                  (room_up - 2) / max(1, -y0), (room_down - 2) / max(1, y1))
    return 100.0 * fit


def _wing_picture(name, key, i, back):
    w, h = WING_SIZE[key]
    s = _WING_S[key] * (0.92 if back else 1.0)

    @picture(name, w, h)
    def _(cr):
        cr.translate(0.15 * w, 0.8 * h)
        draw_wing(i, s, back)(cr)


# The girl's horn, worn mirrored by the boy: the base sits on both foreheads.
HORN_GIRL_AT = room(576, 582)
HORN_BOY_AT = room(388, 611)


def _mirror_to_girl(pt):
    """Room point on the boy's flipped horn image -> the same image point on the girl's."""
    return (HORN_GIRL_AT[0] + (HORN_BOY_AT[0] - pt[0]), pt[1] - HORN_BOY_AT[1] + HORN_GIRL_AT[1])


def _horn_base():
    g = GIRL.at_head(0, -0.82 * GIRL.r)
    b = _mirror_to_girl(BOY.at_head(0, -0.82 * BOY.r))
    return ((g[0] + b[0]) / 2, (g[1] + b[1]) / 2)


HORNS = [style.ACCENT_YELLOW, style.ACCENT_PINK, None, rgb("#e8eef5"), style.ACCENT_PURPLE,
         style.ACCENT_BLUE, style.ACCENT_GREEN]


def draw_horn(i):
    colour = HORNS[i - 1]
    x, y = _horn_base()
    length = 0.85 * GIRL.r
    angle = math.degrees(GIRL.tilt) - 16     # leaning forward over the girl's face

    def _(cr):
        kit.horn(cr, x, y, length, colour or style.WHITE, angle)
        if colour is None:   # rainbow spiral
            cr.save()
            cr.translate(x, y)
            cr.rotate(math.radians(angle))
            w = length * 0.36
            for k, c in enumerate(RAINBOW[:4]):
                t0, t1 = k / 4, (k + 1) / 4
                cr.new_path()
                cr.move_to(-w / 2 * (1 - t0), -length * t0)
                cr.line_to(w / 2 * (1 - t0), -length * t0 - length * 0.04)
                cr.line_to(w / 2 * (1 - t1), -length * t1 - length * 0.04)
                cr.line_to(-w / 2 * (1 - t1), -length * t1)
                cr.close_path()
                cr.set_source_rgba(*c, 0.85)
                cr.fill()
            cr.restore()
        if i == 4:
            tip = (x + math.sin(math.radians(angle)) * length,
                   y - math.cos(math.radians(angle)) * length)
            kit.sparkle(cr, tip[0] + 6, tip[1] + 2, 9, style.ACCENT_YELLOW)
        if i == 6:
            kit.star(cr, x + math.sin(math.radians(angle)) * length * 0.45,
                     y - math.cos(math.radians(angle)) * length * 0.45, 8, style.WHITE,
                     width=style.THIN_OUTLINE)
    return _


_WING_S = {}


def _declare_parts():
    for key, p in FAMILY.items():
        pts = POINTS[key]
        hair = Layer()
        tails = Layer()
        for i in range(1, 8):
            hair.add(f"{key}_hair{i}.png", pts["hair"], draw_hair(p, i))
            tails.add(f"{key}_tail{i}.png", pts["tail"], draw_tail(p, i))
        hair.declare()
        tails.declare()
    _WING_S.update({k: _wing_scale(k) for k in WING_SIZE})
    for i in range(1, 8):
        _wing_picture(f"girl_backWing{i}.png", "girl", i, True)
        _wing_picture(f"girl_frontWing{i}.png", "girl", i, False)
        _wing_picture(f"baby_backWing{i}.png", "baby", i, True)
        _wing_picture(f"baby_frontWing{i}.png", "baby", i, False)
    horns = Layer()
    for i in range(1, 8):
        horns.add(f"girl_horn{i}.png", POINTS["girl"]["horn"], draw_horn(i))
    horns.declare()


_declare_parts()
