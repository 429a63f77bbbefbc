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
            # a drawing that paints through a group says what it covers with .measure
            x0, y0, x1, y1 = _record(getattr(draw, "measure", draw))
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
        self.lean = None

    # head frame: origin at the head's centre, x along the eyes, y down the face
    def head_frame(self, cr):
        cr.translate(*self.head)
        cr.rotate(self.tilt)

    def at_head(self, hx, hy):
        """Room point of a head-frame point."""
        x, y = _rot(hx, hy, self.tilt)
        return (self.head[0] + x, self.head[1] + y)

    def legs(self):
        """(x, top, bottom, width, near) of the four legs as kit.body draws them, far ones first;
        a leaning pony's front pair are its forelegs resting on the shelf."""
        cx, cy = self.body_c
        s = self.s
        out = [(cx + sx * 0.62 * s, cy + 0.1 * s, cy + 1.05 * s, 0.3 * s, False) for sx in (-1, 1)]
        if self.lean:
            return out + [(hx, room(0, top)[1], room(0, sole)[1], 0.32 * s, True)
                          for (hx, sole, top, _) in self.lean]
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
        return (tx - self.facing * 0.93 * rx, ty - 0.25 * ry)

    def tail_droop(self):
        """Degrees the tail hangs down from kit's pose; the girl's hangs steeply, clear of the
        side panel that the room puts just right of her."""
        return 42 if self.key == "girl" else 15


BOY = Pony("boy", (379, 554), (325, 562), torso_x=232, shoes_y=281, s=112,
           coat=style.BOY_COAT, mane=style.BOY_MANE, iris=rgb("#3f8f7a"), facing=1)
GIRL = Pony("girl", (587, 525), (645, 532), torso_x=745, shoes_y=278, s=106,
            coat=style.GIRL_COAT, mane=style.GIRL_MANE, iris=style.IRIS, facing=-1)
BABY = Pony("baby", (410, 389), (466, 384), torso_x=502, shoes_y=238, s=62,
            coat=style.BABY_COAT, mane=style.BABY_MANE, iris=rgb("#4a90c8"), facing=-1)
# The baby is short: standing, its hooves would be hidden behind the shelf (top edge y 278).
# It leans on the shelf instead, its forelegs reaching out under the muzzle, clear of the
# dress, with the hooves resting on the shelf's edge where its shoes show.
# (hoof x, sole y, top of the hoof's leg y, shoulder (x, y)), reference units, far one first
BABY.lean = [(421, 286, 300, (462, 292)), (395, 287, 301, (450, 287))]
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


def _neck_edges(p, t, grow=0.0):
    """(crest, throat) points of the neck at t (0 withers .. 1 under the head)."""
    (bx, by), (tx, ty) = p.neck_points()
    length = math.hypot(tx - bx, ty - by)
    nx, ny = (ty - by) / length, -(tx - bx) / length
    if nx * p.facing < 0:       # make n point from the crest to the throat
        nx, ny = -nx, -ny
    hw = p.neck_width() * (0.7 + (0.5 - 0.7) * t)
    sag = 0.12 * length * math.sin(math.pi * max(0.0, min(1.0, t)))   # the throat curves out
    cx, cy = bx + (tx - bx) * t, by + (ty - by) * t
    crest = (cx - nx * (hw + grow), cy - ny * (hw + grow))
    throat = (cx + nx * (hw + sag * 0.5 + grow), cy + ny * (hw + sag * 0.5 + grow))
    return crest, throat


def _neck_outline(p, t0=0.0, t1=1.0, grow=0.0, n=12):
    """Points round the neck from t0 (withers) to t1 (under the head): throat side, then crest."""
    ts = [t0 + (t1 - t0) * k / n for k in range(n + 1)]
    front = [_neck_edges(p, t, grow)[1] for t in ts]
    back = [_neck_edges(p, t, grow)[0] for t in reversed(ts)]
    return front + back


def _poly(cr, pts):
    """Add a closed polygon, always turning the same way as cairo's arcs so unions never cancel."""
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]))
    if area < 0:
        pts = pts[::-1]
    cr.new_sub_path()
    cr.move_to(*pts[0])
    for pt in pts[1:]:
        cr.line_to(*pt)
    cr.close_path()


def _neck(cr, p):
    """The neck, outlined only outside the torso so it grows out of the barrel without a seam."""
    cr.save()
    cr.new_path()
    _poly(cr, _neck_outline(p, -0.15, 1.0))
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
    _face(cr, p)
    cr.restore()


def _face(cr, p):
    """The head and cheeks, in the head frame."""
    kit.head(cr, 0, 0, p.r, coat=p.coat)
    for c in (p.fp.left_cheek, p.fp.right_cheek):
        kit.cheek(cr, c[0], c[1], 0.17 * p.r)


def _foreleg(cr, p, hx, sole, top, shoulder, far):
    """A foreleg bent forward from the shoulder, coming down onto its hoof at (hx, sole)."""
    w = 0.32 * p.s
    coat = darker(p.coat, 0.06) if far else p.coat
    (sx, sy), (_, ty), (_, by) = room(*shoulder), room(hx, top), room(hx, sole)
    hoof_h = max(6, w * 0.55)
    cr.new_path()
    cr.move_to(sx, sy)
    cr.curve_to(sx - 0.2 * (sx - hx), sy - 0.5 * w, hx, ty - 0.6 * w, hx, by - hoof_h * 0.5)
    for width, colour in ((w + 2 * style.OUTLINE_WIDTH, darker(coat)), (w, coat)):
        cr.set_source_rgb(*colour)
        cr.set_line_width(width)
        cr.stroke_preserve()
    cr.new_path()
    kit.rounded_box(cr, hx - w * 0.58, by - hoof_h, w * 1.16, hoof_h, hoof_h * 0.4)
    kit._paint(cr, style.HOOF, True, style.OUTLINE_WIDTH)


def _torso(cr, p):
    if not p.lean:
        kit.body(cr, *p.body_c, p.s, coat=p.coat, tail_side=0)
        return
    cx, cy = p.body_c
    s = p.s
    for sx in (-1, 1):   # hind legs, behind the barrel (and the shelf)
        kit._leg(cr, cx + sx * 0.62 * s, cy + 0.1 * s, cy + 1.05 * s, 0.3 * s,
                 darker(p.coat, 0.06), style.HOOF, style.OUTLINE_WIDTH)
    p.torso_path(cr)
    kit._paint(cr, p.coat, True, style.OUTLINE_WIDTH)
    for i, (hx, sole, top, shoulder) in enumerate(p.lean):
        _foreleg(cr, p, hx, sole, top, shoulder, far=(i == 0))


def draw_body(p):
    def _(cr):
        _torso(cr, p)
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
            # the lid shows the face under it, so the muzzle and the cheeks stay whole
            kit.eyelid(cr, x, y, p.fp.eye_rx, p.fp.eye_ry, frame, coat=p.coat, side=side,
                       skin=lambda cr: _face(cr, p))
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


def _neck_mane(cr, p, colour, kind="curls", size=1.0):
    """Mane along the crest of the neck, from behind the ears down to the withers."""
    n = 7
    pts = [_neck_edges(p, 1.0 - i / (n - 1))[0] for i in range(n)]
    top = p.at_head(-p.facing * 0.8 * p.r, -0.5 * p.r)
    pts = [top] + pts
    r0 = 0.36 * p.r * size
    (bx, by), (tx, ty) = p.neck_points()
    length = math.hypot(tx - bx, ty - by)
    ox, oy = -(ty - by) / length, (tx - bx) / length      # normal of the neck's line ...
    if ox * p.facing > 0:                                 # ... turned out of the crest
        ox, oy = -ox, -oy
    ax, ay = (bx - tx) / length, (by - ty) / length       # down the neck, to the withers

    def curls(cr):
        for i, (x, y) in enumerate(pts):
            rr = r0 * (1.0 - 0.45 * i / len(pts))
            kit.ellipse(cr, x + ox * rr * 0.3, y + oy * rr * 0.3, rr, rr * 0.85)

    def flow(cr):
        # one long lock lying along the crest, wide at the top, curling out at the withers
        m = len(pts)
        inner = [(x - ox * 0.25 * r0, y - oy * 0.25 * r0) for x, y in pts]
        outer = [(x + ox * r0 * (1.0 - 0.45 * i / m), y + oy * r0 * (1.0 - 0.45 * i / m))
                 for i, (x, y) in enumerate(pts)]
        ex, ey = pts[-1]
        cr.new_sub_path()
        cr.move_to(*inner[0])
        for q in inner[1:]:
            cr.line_to(*q)
        cr.curve_to(ex + ax * r0, ey + ay * r0, ex + ox * r0 + ax * r0 * 1.2,
                    ey + oy * r0 + ay * r0 * 1.2, *outer[-1])
        for q in reversed(outer[:-1]):
            cr.line_to(*q)
        cr.close_path()

    def crest(cr):
        # spiky: the outer edge zigzags, every spike swept back towards the tail
        m = len(pts)
        inner = [(x - ox * 0.25 * r0, y - oy * 0.25 * r0) for x, y in pts]
        outer = []
        for i in range(m - 1):
            (x0, y0), (x1, y1) = pts[i], pts[i + 1]
            k = 1.1 * r0 * (1.0 - 0.4 * i / m)
            outer.append((x0 + ox * 0.35 * r0, y0 + oy * 0.35 * r0))
            outer.append(((x0 + x1) / 2 + ox * k + ax * 0.5 * k,
                          (y0 + y1) / 2 + oy * k + ay * 0.5 * k))
        outer.append((pts[-1][0] + ox * 0.3 * r0, pts[-1][1] + oy * 0.3 * r0))
        _poly(cr, inner + outer[::-1])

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
             (style.ACCENT_PINK, 1, False, ["kiss_curl"]),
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
TAILS = [(None, None), (style.ACCENT_PINK, "bow"), (None, "rainbow"),
         (style.ACCENT_YELLOW, "curly"), (style.ACCENT_PURPLE, "braid"),
         (style.ACCENT_BLUE, "fluffy"), (rgb("#8fb3f0"), "stars")]
RAINBOW = [style.ACCENT_RED, style.ACCENT_ORANGE, style.ACCENT_YELLOW, style.ACCENT_GREEN,
           style.ACCENT_BLUE, style.ACCENT_PURPLE]


def _tail_size(p):
    return 0.85 * p.s if p is not BABY else 0.95 * p.s


def draw_tail(p, i):
    colour, deco = TAILS[i - 1]
    colour = colour or p.mane
    x, y = p.rump()
    d = -p.facing
    size = _tail_size(p)

    def _(cr):
        # hang the tail down a little from its root
        cr.save()
        cr.translate(x, y)
        cr.rotate(math.radians(d * p.tail_droop()))
        cr.translate(-x, -y)
        _tail(cr)
        cr.restore()

    def _tail(cr):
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
WINGS = [(style.WHITE, "feather"), (style.ACCENT_PINK, "feather"),
         (lighter(style.ACCENT_PURPLE, 0.25), "butterfly"),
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
    # low on the forehead, over the forelock, so the tip stays under the character buttons
    g = GIRL.at_head(-0.08 * GIRL.r, -0.66 * GIRL.r)
    b = _mirror_to_girl(BOY.at_head(0.08 * BOY.r, -0.66 * BOY.r))
    return ((g[0] + b[0]) / 2, (g[1] + b[1]) / 2)


HORNS = [style.ACCENT_YELLOW, style.ACCENT_PINK, None, rgb("#e8eef5"), style.ACCENT_PURPLE,
         style.ACCENT_BLUE, style.ACCENT_GREEN]


def draw_horn(i):
    colour = HORNS[i - 1]
    x, y = _horn_base()
    length = 0.72 * GIRL.r
    angle = math.degrees(GIRL.tilt) - 24     # leaning forward over the girl's face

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


# --------------------------------------------------------------------------------------------
# [SECTION] clothes

# Caps: (kind, main colour, second colour), in the order of the thumbnails.
CAPS = {
    "girl": [("bow", style.ACCENT_PINK, None), ("flowers", style.ACCENT_PINK, style.ACCENT_YELLOW),
             ("tiara", style.ACCENT_YELLOW, style.ACCENT_PINK),
             ("sunhat", style.ACCENT_YELLOW, style.ACCENT_PINK), ("beret", style.ACCENT_RED, None),
             ("party", style.ACCENT_PURPLE, style.ACCENT_YELLOW),
             ("crown", style.ACCENT_YELLOW, style.ACCENT_RED),
             ("witch", style.ACCENT_PURPLE, style.ACCENT_YELLOW),
             ("tophat", style.ACCENT_PINK, style.WHITE), ("hearts", style.ACCENT_RED, None)],
    "boy": [("cap", style.ACCENT_BLUE, style.WHITE), ("tophat", rgb("#8a8fb3"), style.ACCENT_RED),
            ("cowboy", style.WOOD, style.WOOD_DARK),
            ("crown", style.ACCENT_YELLOW, style.ACCENT_BLUE),
            ("beanie", style.ACCENT_GREEN, style.WHITE),
            ("party", style.ACCENT_ORANGE, style.ACCENT_BLUE),
            ("propeller", style.ACCENT_RED, style.ACCENT_YELLOW)],
    "baby": [("bow", style.ACCENT_YELLOW, None), ("beanie", style.ACCENT_BLUE, style.WHITE),
             ("party", style.ACCENT_GREEN, style.ACCENT_PINK),
             ("crown", style.ACCENT_YELLOW, style.ACCENT_PURPLE),
             ("flowers", style.WHITE, style.ACCENT_PINK),
             ("propeller", style.ACCENT_PURPLE, style.ACCENT_GREEN),
             ("sunhat", style.ACCENT_PINK, style.ACCENT_BLUE),
             ("cap", style.ACCENT_RED, style.WHITE),
             ("tiara", rgb("#e8eef5"), style.ACCENT_BLUE), ("hearts", style.ACCENT_PINK, None)],
}


def _hat(cr, kind, r, f, c, a):
    """A hat on a kit head of radius r at the origin (head frame); f is the way the pony faces."""
    b = -f
    a = a or lighter(c, 0.6)
    ow, tw = style.OUTLINE_WIDTH, style.THIN_OUTLINE
    if kind == "bow":
        _bow(cr, b * 0.3 * r, -0.98 * r, 0.75 * r, c, b * 15)
    elif kind == "flowers":
        cr.new_path()
        cr.arc(0, -0.05 * r, 0.93 * r, math.radians(-165), math.radians(-15))
        cr.set_source_rgb(*style.ACCENT_GREEN)
        cr.set_line_width(0.12 * r)
        cr.stroke()
        for k in range(6):
            t = math.radians(-155 + 26 * k)
            _flower(cr, math.cos(t) * 0.93 * r, math.sin(t) * 0.88 * r - 0.05 * r, 0.3 * r,
                    (c, a, style.WHITE)[k % 3] if c != style.WHITE else (c, a)[k % 2],
                    style.ACCENT_YELLOW if k % 3 != 1 else style.ACCENT_ORANGE)
    elif kind == "tiara":
        cr.new_path()
        cr.move_to(-0.55 * r, -0.8 * r)
        for x, y in ((-0.45, -1.05), (-0.25, -0.95), (0, -1.3), (0.25, -0.95), (0.45, -1.05),
                     (0.55, -0.8)):
            cr.line_to(x * r, y * r)
        cr.curve_to(0.2 * r, -0.9 * r, -0.2 * r, -0.9 * r, -0.55 * r, -0.8 * r)
        cr.close_path()
        _path_paint(cr, c, tw)
        kit.fill_ellipse(cr, 0, -1.0 * r, 0.1 * r, 0.12 * r, a, True, tw)
        for sx in (-1, 1):
            kit.fill_ellipse(cr, sx * 0.42 * r, -0.9 * r, 0.06 * r, 0.06 * r, a, True, tw)
    elif kind == "sunhat":
        kit.fill_ellipse(cr, 0, -0.8 * r, 1.3 * r, 0.26 * r, c, True, ow)
        cr.new_path()
        cr.move_to(-0.62 * r, -0.8 * r)
        cr.curve_to(-0.62 * r, -1.45 * r, 0.62 * r, -1.45 * r, 0.62 * r, -0.8 * r)
        cr.curve_to(0.3 * r, -0.72 * r, -0.3 * r, -0.72 * r, -0.62 * r, -0.8 * r)
        cr.close_path()
        _path_paint(cr, c, ow)
        cr.new_path()
        cr.move_to(-0.62 * r, -0.82 * r)
        cr.curve_to(-0.3 * r, -0.74 * r, 0.3 * r, -0.74 * r, 0.62 * r, -0.82 * r)
        cr.line_to(0.6 * r, -0.98 * r)
        cr.curve_to(0.3 * r, -0.9 * r, -0.3 * r, -0.9 * r, -0.6 * r, -0.98 * r)
        cr.close_path()
        _path_paint(cr, a, tw)
        _flower(cr, b * 0.5 * r, -0.9 * r, 0.3 * r, style.WHITE)
    elif kind == "beret":
        cr.save()
        cr.translate(b * 0.12 * r, -0.98 * r)
        cr.rotate(math.radians(b * 12))
        kit.fill_ellipse(cr, 0, 0, 0.82 * r, 0.3 * r, c, True, ow)
        kit.fill_ellipse(cr, 0, 0.18 * r, 0.6 * r, 0.1 * r, darker(c, 0.12), True, tw)
        kit.fill_ellipse(cr, 0, -0.32 * r, 0.07 * r, 0.09 * r, darker(c, 0.1), True, tw)
        cr.restore()
    elif kind == "party":
        tip = (b * 0.18 * r, -1.9 * r)
        cr.new_path()
        cr.move_to(-0.4 * r, -0.8 * r)
        cr.line_to(*tip)
        cr.line_to(0.4 * r, -0.8 * r)
        cr.curve_to(0.2 * r, -0.72 * r, -0.2 * r, -0.72 * r, -0.4 * r, -0.8 * r)
        cr.close_path()
        path = cr.copy_path()
        _path_paint(cr, c, ow)
        cr.save()
        cr.append_path(path)
        cr.clip()
        for k in range(3):
            y = -0.95 * r - k * 0.3 * r
            cr.new_path()
            cr.move_to(-r, y + 0.12 * r)
            cr.line_to(r, y - 0.12 * r)
            cr.set_source_rgb(*a)
            cr.set_line_width(0.1 * r)
            cr.stroke()
        cr.restore()
        kit.fill_ellipse(cr, tip[0], tip[1], 0.14 * r, 0.14 * r, a, True, tw)
    elif kind == "crown":
        cr.new_path()
        cr.move_to(-0.52 * r, -0.78 * r)
        for x, y in ((-0.58, -1.3), (-0.3, -1.05), (0, -1.42), (0.3, -1.05), (0.58, -1.3),
                     (0.52, -0.78)):
            cr.line_to(x * r, y * r)
        cr.close_path()
        _path_paint(cr, c, ow)
        for x, y in ((-0.58, -1.3), (0, -1.42), (0.58, -1.3)):
            kit.fill_ellipse(cr, x * r, y * r, 0.08 * r, 0.08 * r, a, True, tw)
        kit.fill_ellipse(cr, 0, -0.9 * r, 0.1 * r, 0.08 * r, a, True, tw)
    elif kind == "witch":
        kit.fill_ellipse(cr, 0, -0.85 * r, 1.0 * r, 0.2 * r, c, True, ow)
        cr.new_path()
        cr.move_to(-0.45 * r, -0.88 * r)
        cr.curve_to(-0.3 * r, -1.4 * r, b * 0.1 * r, -1.7 * r, b * 0.6 * r, -2.0 * r)
        cr.curve_to(b * 0.3 * r, -1.6 * r, 0.35 * r, -1.4 * r, 0.45 * r, -0.88 * r)
        cr.curve_to(0.2 * r, -0.8 * r, -0.2 * r, -0.8 * r, -0.45 * r, -0.88 * r)
        cr.close_path()
        _path_paint(cr, c, ow)
        kit.star(cr, 0, -1.12 * r, 0.16 * r, a, width=tw)
    elif kind == "tophat":
        cr.save()
        cr.translate(0, -0.85 * r)
        cr.rotate(math.radians(b * 8))
        kit.fill_ellipse(cr, 0, 0, 0.66 * r, 0.13 * r, c, True, ow)
        cr.new_path()
        cr.move_to(-0.4 * r, -0.02 * r)
        cr.line_to(-0.46 * r, -0.72 * r)
        cr.curve_to(-0.2 * r, -0.8 * r, 0.2 * r, -0.8 * r, 0.46 * r, -0.72 * r)
        cr.line_to(0.4 * r, -0.02 * r)
        cr.curve_to(0.2 * r, 0.05 * r, -0.2 * r, 0.05 * r, -0.4 * r, -0.02 * r)
        cr.close_path()
        _path_paint(cr, c, ow)
        cr.new_path()
        cr.move_to(-0.41 * r, -0.1 * r)
        cr.curve_to(-0.2 * r, -0.04 * r, 0.2 * r, -0.04 * r, 0.41 * r, -0.1 * r)
        cr.line_to(0.42 * r, -0.24 * r)
        cr.curve_to(0.2 * r, -0.18 * r, -0.2 * r, -0.18 * r, -0.42 * r, -0.24 * r)
        cr.close_path()
        _path_paint(cr, a, tw)
        cr.restore()
    elif kind == "hearts":
        cr.new_path()
        cr.arc(0, -0.05 * r, 0.95 * r, math.radians(-170), math.radians(-10))
        cr.set_source_rgb(*darker(c, 0.3))
        cr.set_line_width(0.16 * r)
        cr.stroke()
        cr.arc(0, -0.05 * r, 0.95 * r, math.radians(-170), math.radians(-10))
        cr.set_source_rgb(*c)
        cr.set_line_width(0.1 * r)
        cr.stroke()
        for sx in (-1, 1):
            cr.new_path()
            cr.move_to(sx * 0.35 * r, -0.92 * r)
            cr.curve_to(sx * 0.5 * r, -1.15 * r, sx * 0.3 * r, -1.3 * r, sx * 0.5 * r, -1.45 * r)
            cr.set_source_rgb(*darker(c, 0.3))
            cr.set_line_width(tw)
            cr.stroke()
            kit.heart(cr, sx * 0.5 * r, -1.55 * r, 0.32 * r, c, width=tw)
    elif kind in ("cap", "beanie", "propeller"):
        top = -0.72 * r if kind == "cap" else -0.66 * r
        cr.new_path()
        cr.move_to(-0.82 * r, top)
        cr.curve_to(-0.82 * r, -1.45 * r, 0.82 * r, -1.45 * r, 0.82 * r, top)
        cr.curve_to(0.4 * r, top + 0.08 * r, -0.4 * r, top + 0.08 * r, -0.82 * r, top)
        cr.close_path()
        path = cr.copy_path()
        _path_paint(cr, c, ow)
        if kind == "propeller":
            cr.save()
            cr.append_path(path)
            cr.clip()
            for sx in (-1, 1):
                cr.new_path()
                cr.move_to(0, top)
                cr.line_to(sx * 0.25 * r, -1.3 * r)
                cr.line_to(sx * 0.9 * r, -1.3 * r)
                cr.line_to(sx * 0.9 * r, top)
                cr.close_path()
                cr.set_source_rgb(*(a if sx < 0 else lighter(a, 0.3)))
                cr.fill()
            cr.restore()
            cr.new_path()
            cr.append_path(path)
            cr.set_source_rgb(*darker(c))
            cr.set_line_width(ow)
            cr.stroke()
            cr.new_path()
            cr.move_to(0, -1.18 * r)
            cr.line_to(0, -1.4 * r)
            cr.set_source_rgb(*style.INK)
            cr.set_line_width(tw)
            cr.stroke()
            for sx in (-1, 1):
                kit.fill_ellipse(cr, sx * 0.3 * r, -1.42 * r, 0.3 * r, 0.07 * r,
                                 style.ACCENT_BLUE if sx < 0 else style.ACCENT_YELLOW, True, tw)
            kit.fill_ellipse(cr, 0, -1.42 * r, 0.06 * r, 0.06 * r, style.ACCENT_RED, True, tw)
        elif kind == "beanie":
            cr.new_path()
            kit.rounded_box(cr, -0.86 * r, top - 0.16 * r, 1.72 * r, 0.24 * r, 0.1 * r)
            _path_paint(cr, a, tw, darker(c))
            for k in range(9):
                x = (-0.72 + 0.18 * k) * r
                cr.move_to(x, top - 0.12 * r)
                cr.line_to(x, top + 0.04 * r)
            cr.set_source_rgb(*darker(a, 0.2))
            cr.set_line_width(1.5)
            cr.stroke()
            kit.fill_ellipse(cr, 0, -1.28 * r, 0.2 * r, 0.18 * r, a, True, tw)
        else:
            # visor across the forehead, turned a little the way the pony looks
            kit.fill_ellipse(cr, f * 0.3 * r, top + 0.02 * r, 0.72 * r, 0.13 * r, darker(c, 0.1),
                             True, ow)
            kit.fill_ellipse(cr, 0, -1.2 * r, 0.07 * r, 0.05 * r, darker(c, 0.1), True, tw)
            kit.star(cr, b * 0.2 * r, -0.98 * r, 0.16 * r, a, width=tw)
    elif kind == "cowboy":
        cr.new_path()
        cr.move_to(-1.15 * r, -1.05 * r)
        cr.curve_to(-0.9 * r, -0.75 * r, 0.9 * r, -0.75 * r, 1.15 * r, -1.05 * r)
        cr.curve_to(1.0 * r, -0.7 * r, -1.0 * r, -0.7 * r, -1.15 * r, -1.05 * r)
        cr.close_path()
        cr.new_path()
        cr.move_to(-0.45 * r, -0.85 * r)
        cr.curve_to(-0.55 * r, -1.5 * r, -0.2 * r, -1.45 * r, 0, -1.32 * r)
        cr.curve_to(0.2 * r, -1.45 * r, 0.55 * r, -1.5 * r, 0.45 * r, -0.85 * r)
        cr.close_path()
        _path_paint(cr, c, ow)
        cr.new_path()
        cr.move_to(-1.2 * r, -1.1 * r)
        cr.curve_to(-0.9 * r, -0.72 * r, 0.9 * r, -0.72 * r, 1.2 * r, -1.1 * r)
        cr.curve_to(1.05 * r, -0.6 * r, -1.05 * r, -0.6 * r, -1.2 * r, -1.1 * r)
        cr.close_path()
        _path_paint(cr, c, ow)
        cr.new_path()
        cr.move_to(-0.46 * r, -0.9 * r)
        cr.curve_to(-0.2 * r, -0.84 * r, 0.2 * r, -0.84 * r, 0.46 * r, -0.9 * r)
        cr.line_to(0.48 * r, -1.02 * r)
        cr.curve_to(0.2 * r, -0.96 * r, -0.2 * r, -0.96 * r, -0.48 * r, -1.02 * r)
        cr.close_path()
        _path_paint(cr, a, tw)


HAT_SCALE = 0.85     # hats stay small enough to keep clear of the character buttons


def _scaled_hat(cr, kind, p, c, a):
    cr.save()
    cr.translate(0, -0.85 * p.r)
    cr.scale(HAT_SCALE, HAT_SCALE)
    cr.translate(0, 0.85 * p.r)
    _hat(cr, kind, p.r, p.facing, c, a)
    cr.restore()


def _without_ears(cr, p, draw):
    """Draw draw(cr) in the head frame with holes where the ears stand, so they poke through."""
    cr.save()
    p.head_frame(cr)
    cr.rectangle(-3 * p.r, -3 * p.r, 6 * p.r, 5 * p.r)   # keeps the paint below bounded
    cr.clip()
    cr.push_group()
    draw(cr)
    cr.push_group()
    kit.head(cr, 0, 0, p.r, coat=p.coat, ears=True)
    cr.set_operator(cairo.OPERATOR_DEST_OUT)
    kit.head(cr, 0, 0, p.r, coat=p.coat, ears=False)
    cr.pop_group_to_source()
    cr.set_operator(cairo.OPERATOR_DEST_OUT)
    cr.paint()
    cr.pop_group_to_source()
    cr.set_operator(cairo.OPERATOR_OVER)
    cr.paint()
    cr.restore()


def draw_cap(p, i):
    kind, c, a = CAPS[p.key][i - 1]

    def hat(cr):
        _scaled_hat(cr, kind, p, c, a)

    def _(cr):
        _without_ears(cr, p, hat)

    def measure(cr):
        cr.save()
        p.head_frame(cr)
        hat(cr)
        cr.restore()
    _.measure = measure
    return _


# Patterns that clothes are printed with.
def _pattern(cr, kind, colour, box):
    x0, y0, x1, y1 = box
    cr.save()
    cr.set_source_rgb(*colour)
    if kind == "dots":
        for j, y in enumerate(range(int(y0), int(y1) + 16, 16)):
            for x in range(int(x0) + (8 if j % 2 else 0), int(x1) + 16, 16):
                kit.ellipse(cr, x, y, 3.6, 3.6)
                cr.fill()
    elif kind == "stripes":
        for x in range(int(x0) - 200, int(x1) + 16, 18):
            cr.new_path()
            cr.move_to(x, y1 + 10)
            cr.line_to(x + (y1 - y0) * 0.35 + 10, y0 - 10)
            cr.set_line_width(7)
            cr.stroke()
    elif kind == "hstripes":
        for y in range(int(y0), int(y1) + 14, 14):
            cr.rectangle(x0 - 10, y, x1 - x0 + 20, 6)
        cr.fill()
    elif kind == "checks":
        for y in range(int(y0), int(y1) + 14, 14):
            cr.rectangle(x0 - 10, y, x1 - x0 + 20, 5)
        for x in range(int(x0), int(x1) + 14, 14):
            cr.rectangle(x, y0 - 10, 5, y1 - y0 + 20)
        cr.set_source_rgba(*colour, 0.7)
        cr.fill()
    elif kind in ("hearts", "stars", "flowers"):
        for j, y in enumerate(range(int(y0) + 6, int(y1) + 24, 24)):
            for x in range(int(x0) + (12 if j % 2 else 0), int(x1) + 24, 24):
                if kind == "hearts":
                    kit.heart(cr, x, y, 11, colour, outline=False)
                elif kind == "stars":
                    kit.star(cr, x, y, 6.5, colour, outline=False)
                else:
                    _flower(cr, x, y, 9, colour)
    cr.restore()


def _garment(cr, add, colour, pattern=None, pattern_colour=None, trim=None):
    """A piece of clothing: flat colour, a printed pattern inside, one soft outline."""
    cr.save()
    cr.new_path()
    add(cr)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    path = cr.copy_path()
    x0, y0, x1, y1 = cr.fill_extents()
    cr.set_source_rgb(*darker(colour))
    cr.set_line_width(style.OUTLINE_WIDTH * 2)
    cr.stroke_preserve()
    cr.set_source_rgb(*colour)
    cr.fill()
    if pattern:
        cr.save()
        cr.append_path(path)
        cr.clip()
        _pattern(cr, pattern, pattern_colour or lighter(colour, 0.6), (x0, y0, x1, y1))
        cr.restore()
    cr.restore()
    return (x0, y0, x1, y1)


def _scallops(cr, x0, x1, y, size, colour):
    """A frill of half-round scallops hanging from y between x0 and x1."""
    n = max(2, int(round((x1 - x0) / size)))
    step = (x1 - x0) / n
    cr.save()
    cr.new_path()
    cr.move_to(x0, y - size * 0.3)
    for k in range(n):
        cr.curve_to(x0 + (k + 0.1) * step, y + size * 0.7, x0 + (k + 0.9) * step, y + size * 0.7,
                    x0 + (k + 1) * step, y - size * 0.3)
    cr.close_path()
    _path_paint(cr, colour, style.THIN_OUTLINE)
    cr.restore()


# Dresses: (colour, pattern, pattern colour, trim colour)
DRESSES = [(style.ACCENT_PINK, "dots", style.WHITE, style.WHITE),
           (style.ACCENT_BLUE, "stripes", lighter(style.ACCENT_BLUE, 0.5), style.WHITE),
           (style.ACCENT_YELLOW, "flowers", style.WHITE, style.ACCENT_ORANGE),
           (style.ACCENT_PURPLE, "stars", style.ACCENT_YELLOW, style.WHITE),
           (style.ACCENT_GREEN, "hearts", style.ACCENT_PINK, style.WHITE),
           (style.ACCENT_RED, "dots", style.ACCENT_YELLOW, style.ACCENT_YELLOW)]


def _clip_half(pts, p0, p1):
    """Clip a convex polygon to the half-plane left of the line p0 -> p1 (room y is down)."""
    (x0, y0), (x1, y1) = p0, p1
    side = lambda q: (x1 - x0) * (q[1] - y0) - (y1 - y0) * (q[0] - x0)
    out = []
    for a, b in zip(pts, pts[1:] + pts[:1]):
        sa, sb = side(a), side(b)
        if sa <= 0:
            out.append(a)
        if (sa < 0) != (sb < 0) and sa != sb:
            u = sa / (sa - sb)
            out.append((a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u))
    return out


def _ellipse_cut(tx, ty, rx, ry, *lines, n=120):
    """An ellipse as a polygon, cut by lines (each keeps what lies to its left)."""
    pts = [(tx + rx * math.cos(2 * math.pi * k / n), ty + ry * math.sin(2 * math.pi * k / n))
           for k in range(n)]
    for p0, p1 in lines:
        pts = _clip_half(pts, p0, p1)
    return pts


def draw_dress(p, i):
    """A dress as ponies wear it: over the back and down the sides to a frilled skirt."""
    colour, pattern, pcol, trim = DRESSES[i - 1]
    tx, ty, rx, ry = p.torso
    (bx, by), _ = p.neck_points()
    f = p.facing
    g = 0.05 * p.s
    hem = ty + 0.42 * ry

    above_hem = ((tx - 2 * rx, hem), (tx + 2 * rx, hem))

    def bodice(cr):
        _poly(cr, _ellipse_cut(tx, ty, rx + g, ry + g, above_hem))
        _poly(cr, _neck_outline(p, -0.1, 0.22, g * 0.6, 6))
        for k in range(9):
            kit.ellipse(cr, tx + (-0.8 + 0.2 * k) * rx, hem, 0.12 * rx, 0.1 * ry)

    def _(cr):
        # a lace petticoat peeks out under the scalloped hem
        _scallops(cr, tx - 0.92 * rx, tx + 0.92 * rx, hem + 0.08 * ry, 0.24 * ry, trim)
        _garment(cr, bodice, colour, pattern, pcol)
        # a sash round the middle and a bow on the back
        sx = tx + f * 0.12 * rx
        cr.save()
        cr.new_path()
        _poly(cr, _ellipse_cut(tx, ty, rx + g, ry + g, above_hem))
        cr.clip()
        cr.new_path()
        cr.rectangle(sx - 0.08 * rx, ty - 2 * ry, 0.16 * rx, 4 * ry)
        _path_paint(cr, trim, style.THIN_OUTLINE, darker(colour))
        cr.restore()
        top = ty - (ry + g) * math.sqrt(max(0.0, 1 - ((sx - tx) / (rx + g)) ** 2))
        _bow(cr, sx, top + 0.05 * ry, 0.42 * ry * (1.25 if p is BABY else 1.0),
             trim if trim != style.WHITE else lighter(colour, 0.35))
        # lace collar at the withers
        pts = _neck_outline(p, 0.22, 0.22, g * 0.6, 1)
        (x0, y0), (x1, y1) = pts[0], pts[-1]
        for k in range(5):
            u = k / 4
            kit.fill_ellipse(cr, x0 + (x1 - x0) * u, y0 + (y1 - y0) * u + 0.03 * p.s,
                             0.1 * p.neck_width(), 0.09 * p.neck_width(), trim, True,
                             style.THIN_OUTLINE)
    return _


SHIRTS = [(style.ACCENT_RED, None, None), (style.WHITE, "hstripes", style.ACCENT_RED),
          (style.ACCENT_YELLOW, "stars", style.ACCENT_ORANGE),
          (style.ACCENT_GREEN, "checks", style.WHITE),
          (style.ACCENT_ORANGE, "hearts", style.ACCENT_RED),
          (style.ACCENT_PURPLE, "dots", style.WHITE),
          (rgb("#9ee0d0"), None, None), (style.ACCENT_BLUE, None, None)]


def _sleeves(cr, legs, grow_w, depth):
    for (x, top, bottom, w, near) in legs:
        kit.rounded_box(cr, x - grow_w * w, top, 2 * grow_w * w, depth * (bottom - top), 0.3 * w)


def draw_shirt(p, i):
    """A shirt over the chest and the front of the barrel, with short sleeves on the front legs."""
    colour, pattern, pcol = SHIRTS[i - 1]
    tx, ty, rx, ry = p.torso
    f = p.facing
    g = 0.05 * p.s
    trim = lighter(colour, 0.55) if colour != style.WHITE else style.ACCENT_BLUE
    # the back edge slants forward to the hem, which stops above the belly
    back_top, back_low = (tx - f * 0.2 * rx, ty - 1.5 * ry), (tx + f * 0.05 * rx, ty + 1.5 * ry)
    hem_back, hem_front = (tx - f * rx, ty + 0.72 * ry), (tx + f * rx, ty + 0.8 * ry)
    lines = [(back_top, back_low) if f > 0 else (back_low, back_top),
             (hem_back, hem_front) if f > 0 else (hem_front, hem_back)]

    def neckline(cr):
        # lower at the back than at the front, like a crew neck seen from the side
        front = [_neck_edges(p, -0.1 + 0.4 * k / 6, g)[1] for k in range(7)]
        back = [_neck_edges(p, 0.02 - 0.12 * k / 3, g)[0] for k in range(4)]
        (fx_, fy_), (bx_, by_) = front[-1], back[0]
        mx, my = (fx_ + bx_) / 2, (fy_ + by_) / 2
        (nx0, ny0), (nx1, ny1) = p.neck_points()
        d = math.hypot(nx1 - nx0, ny1 - ny0)
        bulge = 0.12 * p.neck_width()
        ctrl = (mx + (nx1 - nx0) / d * bulge, my + (ny1 - ny0) / d * bulge)
        top = [((1 - u) ** 2 * fx_ + 2 * u * (1 - u) * ctrl[0] + u * u * bx_,
                (1 - u) ** 2 * fy_ + 2 * u * (1 - u) * ctrl[1] + u * u * by_)
               for u in (k / 8 for k in range(1, 8))]
        _poly(cr, front + top + back)

    def shape(cr):
        _poly(cr, _ellipse_cut(tx, ty, rx + g, ry + g, *lines))
        neckline(cr)

    def _(cr):
        _garment(cr, shape, colour, pattern, pcol)
        # collar points at the top of the chest, buttons down the front
        crest, throat = _neck_edges(p, 0.3, g)
        cx, cy = (crest[0] + throat[0]) / 2, (crest[1] + throat[1]) / 2
        crest, throat = _neck_edges(p, 0.02, g)[0], _neck_edges(p, 0.3, g)[1]
        cx, cy = (crest[0] + throat[0]) / 2, (crest[1] + throat[1]) / 2
        for u0, u1 in ((0.0, 0.5), (1.0, 0.5)):
            ax, ay = crest[0] + (throat[0] - crest[0]) * u0, crest[1] + (throat[1] - crest[1]) * u0
            cr.new_path()
            cr.move_to(ax, ay)
            cr.line_to(cx, cy)
            cr.line_to(cx + (ax - cx) * 0.3, cy + 0.2 * p.s)
            cr.close_path()
            _path_paint(cr, trim, style.THIN_OUTLINE, darker(colour))
        for k in range(3):
            kit.fill_ellipse(cr, cx + f * (0.1 + 0.1 * k) * p.s, cy + (0.26 + 0.15 * k) * p.s,
                             0.035 * p.s, 0.035 * p.s, trim, True, 1.5)
        if i == 8:
            kit.label(cr, "1", tx + f * 0.5 * rx, ty + 0.05 * ry, 0.55 * ry, style.WHITE)
        if i == 7:
            cr.new_path()
            kit.rounded_box(cr, tx + f * 0.45 * rx - 0.12 * rx, ty - 0.15 * ry, 0.24 * rx,
                            0.3 * ry, 3)
            _path_paint(cr, lighter(colour, 0.4), style.THIN_OUTLINE, darker(colour))
    return _


PANTS = [(rgb("#6f95cf"), "pocket", None), (style.ACCENT_RED, "stripe", style.WHITE),
         (rgb("#c9a27e"), "checks", rgb("#a67c5b")), (style.ACCENT_GREEN, None, None),
         (style.ACCENT_PURPLE, "stars", style.ACCENT_YELLOW), (style.ACCENT_ORANGE, "straps", None),
         (rgb("#b08a6a"), "patch", style.ACCENT_YELLOW), (style.ACCENT_YELLOW, "dots", style.WHITE)]


def draw_pants(p, i):
    """Shorts over the rump and the tops of the hind legs."""
    colour, deco, dcol = PANTS[i - 1]
    tx, ty, rx, ry = p.torso
    f = p.facing
    g = 0.05 * p.s
    # the waist slants back from the belly to the top of the back; the shirt covers the join
    waist_top, waist_low = (tx - f * 0.3 * rx, ty - 1.5 * ry), (tx + f * 0.25 * rx, ty + 1.5 * ry)
    line = (waist_low, waist_top) if f > 0 else (waist_top, waist_low)
    legs = [l for l in p.legs() if (l[0] - tx) * f < 0]
    band = darker(colour, 0.15)
    belly = ty + ry
    short = [(x, top, belly + 0.12 * (bottom - belly), w, near)
             for (x, top, bottom, w, near) in legs]

    def shape(cr):
        _poly(cr, _ellipse_cut(tx, ty, rx + g, ry + g, line))
        _sleeves(cr, short, 0.7, 1.0)

    def _(cr):
        pattern = deco if deco in ("checks", "stars", "dots") else None
        _garment(cr, shape, colour, pattern, dcol)
        # waistband along the front edge, hems round the legs
        # waistband along the slanted front edge, hems round the legs
        (ax, ay), (bx2, by2) = line
        dx, dy = bx2 - ax, by2 - ay
        d = math.hypot(dx, dy)
        ox, oy = -dy / d * 0.12 * rx, dx / d * 0.12 * rx     # inwards, to the left of the line
        cr.save()
        cr.new_path()
        _poly(cr, _ellipse_cut(tx, ty, rx + g, ry + g, line))
        cr.clip()
        cr.new_path()
        _poly(cr, [(ax, ay), (bx2, by2), (bx2 - ox, by2 - oy), (ax - ox, ay - oy)])
        _path_paint(cr, band, style.THIN_OUTLINE)
        cr.restore()
        for (x, top, bottom, w, near) in short:
            cr.new_path()
            cr.rectangle(x - 0.7 * w, bottom - 0.14 * w, 1.4 * w, 0.14 * w)
            cr.set_source_rgb(*band)
            cr.fill()
            if deco == "stripe":
                cr.new_path()
                cr.rectangle(x - 0.1 * w, belly - 0.3 * ry, 0.2 * w, bottom - belly + 0.16 * ry)
                cr.set_source_rgb(*dcol)
                cr.fill()
        if deco == "pocket":
            cr.new_path()
            kit.rounded_box(cr, tx - f * 0.55 * rx - 0.13 * rx, ty - 0.15 * ry, 0.26 * rx,
                            0.32 * ry, 4)
            _path_paint(cr, lighter(colour, 0.35), style.THIN_OUTLINE, darker(colour))
        elif deco == "straps":
            cr.new_path()
            cr.move_to(tx, ty - 0.05 * ry)
            cr.line_to(tx + f * 0.25 * rx, ty - ry * 0.98)
            cr.set_source_rgb(*band)
            cr.set_line_width(0.12 * rx)
            cr.stroke()
            kit.fill_ellipse(cr, tx, ty - 0.1 * ry, 0.05 * rx, 0.05 * rx,
                             style.ACCENT_YELLOW, True, 1.5)
        elif deco == "patch":
            x0, y0 = tx - f * 0.5 * rx - 0.14 * rx, ty - 0.35 * ry
            cr.new_path()
            kit.rounded_box(cr, x0, y0, 0.28 * rx, 0.28 * rx, 5)
            _path_paint(cr, dcol, style.THIN_OUTLINE)
            cr.set_source_rgb(*darker(dcol, 0.3))
            cr.set_line_width(1.5)
            cr.set_dash([3, 3])
            cr.new_path()
            kit.rounded_box(cr, x0 + 0.04 * rx, y0 + 0.04 * rx, 0.2 * rx, 0.2 * rx, 3)
            cr.stroke()
            cr.set_dash([])
    return _


# Shoes: (kind, colour, second colour)
SHOES = {
    "girl": [("booties", style.ACCENT_PINK, style.WHITE),
             ("sneakers", style.WHITE, style.ACCENT_PURPLE),
             ("boots", rgb("#c98f6b"), rgb("#f3e0c8")),
             ("ballet", style.ACCENT_RED, style.ACCENT_PINK),
             ("rain", style.ACCENT_YELLOW, style.WHITE),
             ("sparkle", style.ACCENT_PURPLE, style.ACCENT_YELLOW)],
    "boy": [("booties", rgb("#c49a74"), style.WHITE), ("sneakers", style.WHITE, style.ACCENT_RED),
            ("boots", rgb("#b98c62"), rgb("#e8d2b5")),
            ("buckle", style.ACCENT_GREEN, style.ACCENT_YELLOW),
            ("rain", style.ACCENT_YELLOW, style.WHITE),
            ("sparkle", style.ACCENT_BLUE, style.ACCENT_YELLOW)],
    "baby": [("booties", style.ACCENT_YELLOW, style.WHITE),
             ("sneakers", style.WHITE, style.ACCENT_BLUE),
             ("boots", style.ACCENT_PINK, style.WHITE),
             ("ballet", style.ACCENT_PURPLE, style.ACCENT_PINK),
             ("rain", style.ACCENT_GREEN, style.WHITE),
             ("sparkle", style.ACCENT_RED, style.ACCENT_YELLOW)],
}


def _shoe(cr, x, bottom, w, kind, c, a, far=False):
    """One shoe over a hoof of width w whose sole is at y = bottom."""
    if far:
        c, a = darker(c, 0.08), darker(a, 0.08)
    tall = {"boots": 1.0, "rain": 0.95}.get(kind, 0.55) * w
    hw = 0.66 * w
    cr.save()
    cr.new_path()
    kit.rounded_box(cr, x - hw, bottom - tall, 2 * hw, tall + 0.06 * w, 0.28 * w)
    _path_paint(cr, c, style.THIN_OUTLINE + 0.5)
    if kind == "sneakers":
        cr.new_path()
        kit.rounded_box(cr, x - hw, bottom - 0.2 * w, 2 * hw, 0.26 * w, 0.1 * w)
        _path_paint(cr, a, style.THIN_OUTLINE)
        cr.new_path()
        cr.move_to(x - 0.3 * w, bottom - 0.55 * w)
        cr.line_to(x + 0.3 * w, bottom - 0.4 * w)
        cr.set_source_rgb(*a)
        cr.set_line_width(0.12 * w)
        cr.stroke()
    elif kind in ("boots", "rain"):
        cr.new_path()
        kit.rounded_box(cr, x - hw - 0.04 * w, bottom - tall - 0.02 * w, 2 * hw + 0.08 * w,
                        0.28 * w, 0.12 * w)
        _path_paint(cr, a, style.THIN_OUTLINE, darker(c))
        if kind == "rain":
            cr.new_path()
            cr.move_to(x - 0.35 * w, bottom - 0.75 * w)
            cr.line_to(x - 0.35 * w, bottom - 0.3 * w)
            cr.set_source_rgba(1, 1, 1, 0.7)
            cr.set_line_width(0.1 * w)
            cr.stroke()
    elif kind == "booties":
        cr.new_path()
        kit.rounded_box(cr, x - hw - 0.03 * w, bottom - tall - 0.02 * w, 2 * hw + 0.06 * w,
                        0.22 * w, 0.1 * w)
        _path_paint(cr, a, style.THIN_OUTLINE, darker(c))
    elif kind == "ballet":
        _bow(cr, x, bottom - 0.55 * w, 0.55 * w, a)
    elif kind == "buckle":
        cr.new_path()
        cr.rectangle(x - hw, bottom - 0.5 * w, 2 * hw, 0.16 * w)
        cr.set_source_rgb(*darker(c, 0.2))
        cr.fill()
        cr.new_path()
        cr.rectangle(x - 0.14 * w, bottom - 0.56 * w, 0.28 * w, 0.28 * w)
        cr.set_source_rgb(*a)
        cr.set_line_width(0.07 * w)
        cr.stroke()
    elif kind == "sparkle":
        kit.star(cr, x, bottom - 0.38 * w, 0.24 * w, a, width=1.5)
    cr.restore()


def draw_shoes(p, i):
    kind, c, a = SHOES[p.key][i - 1]

    def _(cr):
        for (x, top, bottom, w, near) in p.legs():
            _shoe(cr, x, bottom, w * 1.0, kind, c, a, far=not near)
    return _


class Laid:
    """Stands in for a pony when a necklace is shown laid out flat, on its thumbnail."""
    facing = -1
    r = 70.0

    def neck_width(self):
        return GIRL.neck_width()


def _collar(p, t=0.5):
    """(crest point, throat point, lowest point) of a loop worn round the neck at t."""
    if isinstance(p, Laid):
        return (-42.0, -34.0), (42.0, -34.0), (0.0, 30.0)
    if p is BABY:    # the baby's head hides its neck: the loop lies just under the chin
        f = p.facing
        return (p.at_head(-f * 0.6 * p.r, 0.72 * p.r), p.at_head(f * 0.2 * p.r, 0.97 * p.r),
                p.at_head(-f * 0.15 * p.r, 1.12 * p.r))
    crest, throat = _neck_edges(p, t)
    (bx, by), (tx, ty) = p.neck_points()
    d = math.hypot(bx - tx, by - ty)
    sag = 0.3 * p.neck_width()
    low = ((crest[0] + throat[0] * 2) / 3 + (bx - tx) / d * sag,
           (crest[1] + throat[1] * 2) / 3 + (by - ty) / d * sag)
    return crest, throat, low


def _chain(cr, p, colour, width, t=0.5, beads=0, bead_colours=None, bead_r=0.0):
    crest, throat, low = _collar(p, t)
    cr.save()
    cr.new_path()
    cr.move_to(*crest)
    cr.curve_to(crest[0] + (low[0] - crest[0]) * 0.9, crest[1] + (low[1] - crest[1]) * 0.9,
                low[0] + (throat[0] - low[0]) * 0.4, low[1] + (throat[1] - low[1]) * 0.1, *throat)
    if beads:
        path = cr.copy_path_flat()
        pts = [pt for kind, pt in path if kind in (cairo.PATH_MOVE_TO, cairo.PATH_LINE_TO)]
        # even spacing along the flattened curve
        lengths = [0.0]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            lengths.append(lengths[-1] + math.hypot(x1 - x0, y1 - y0))
        total = lengths[-1]
        cr.new_path()
        for k in range(beads):
            d = total * (k + 0.5) / beads
            j = max(0, min(len(pts) - 2, next(j for j, L in enumerate(lengths) if L >= d) - 1))
            seg = lengths[j + 1] - lengths[j] or 1
            u = (d - lengths[j]) / seg
            x = pts[j][0] + (pts[j + 1][0] - pts[j][0]) * u
            y = pts[j][1] + (pts[j + 1][1] - pts[j][1]) * u
            kit.fill_ellipse(cr, x, y, bead_r, bead_r, bead_colours[k % len(bead_colours)], True,
                             1.5)
    else:
        cr.set_source_rgb(*darker(colour, 0.2))
        cr.set_line_width(width + 2)
        cr.stroke_preserve()
        cr.set_source_rgb(*colour)
        cr.set_line_width(width)
        cr.stroke()
    cr.restore()
    return low


NECKLACES = {
    "girl": ["pearls", "heart", "beads", "lei", "star", "bell", "gem"],
    "boy": ["bowtie", "tie", "scarf", "medal", "bandana", "bell", "dotbow"],
    "baby": ["bib", "bow", "bell", "soother", "lei", "star", "pearls"],
}


def draw_necklace(p, i):
    kind = NECKLACES[p.key][i - 1]
    laid = isinstance(p, Laid)
    k = 1.25 * p.neck_width() / (0.78 * 106)      # pendants big enough to see on a phone
    gold = style.ACCENT_YELLOW

    def _(cr):
        crest, throat, low = _collar(p)
        if kind == "pearls":
            _chain(cr, p, style.WHITE, 0, beads=9, bead_colours=[style.WHITE, rgb("#f6eefa")],
                   bead_r=5.5 * k)
        elif kind == "beads":
            _chain(cr, p, style.WHITE, 0, beads=8, bead_colours=RAINBOW, bead_r=6 * k)
        elif kind == "lei":
            crest, throat, low = _collar(p, 0.7)
            pts = [(crest[0] + (throat[0] - crest[0]) * u,
                    crest[1] + (throat[1] - crest[1]) * u
                    + math.sin(u * math.pi) * 0.2 * p.neck_width())
                   for u in (0.05, 0.28, 0.5, 0.72, 0.95)]
            for j, (x, y) in enumerate(pts):
                _flower(cr, x, y, 15 * k,
                        (style.ACCENT_PINK, style.WHITE, style.ACCENT_YELLOW)[j % 3])
        elif kind in ("heart", "star", "gem", "medal"):
            colour = style.ACCENT_RED if kind == "medal" else gold
            low = _chain(cr, p, colour, 7 * k if kind == "medal" else 3.0 * k)
            if kind == "heart":
                kit.heart(cr, low[0], low[1] + 9 * k, 20 * k, style.ACCENT_PINK,
                          width=style.THIN_OUTLINE)
            elif kind == "star":
                kit.star(cr, low[0], low[1] + 10 * k, 12 * k, gold, width=style.THIN_OUTLINE)
            elif kind == "gem":
                cr.new_path()
                x, y = low[0], low[1] + 4 * k
                cr.move_to(x, y)
                cr.line_to(x + 9 * k, y + 8 * k)
                cr.line_to(x, y + 22 * k)
                cr.line_to(x - 9 * k, y + 8 * k)
                cr.close_path()
                _path_paint(cr, style.ACCENT_BLUE, style.THIN_OUTLINE)
                kit.sparkle(cr, x - 2 * k, y + 8 * k, 4 * k)
            else:
                kit.fill_ellipse(cr, low[0], low[1] + 12 * k, 12 * k, 12 * k, gold, True,
                                 style.THIN_OUTLINE)
                kit.star(cr, low[0], low[1] + 12 * k, 7 * k, lighter(gold, 0.5), width=1.5)
        elif kind == "bell":
            low = _chain(cr, p, style.ACCENT_RED, 8 * k)
            x, y = low[0], low[1] + 3 * k
            cr.new_path()
            cr.move_to(x - 10 * k, y + 16 * k)
            cr.curve_to(x - 10 * k, y - 2 * k, x + 10 * k, y - 2 * k, x + 10 * k, y + 16 * k)
            cr.close_path()
            _path_paint(cr, gold, style.THIN_OUTLINE)
            kit.fill_ellipse(cr, x, y + 17 * k, 3.5 * k, 3.5 * k, darker(gold, 0.3), False)
        elif kind in ("bowtie", "dotbow", "bow"):
            colour = {"bowtie": style.ACCENT_RED, "dotbow": style.ACCENT_YELLOW,
                      "bow": style.ACCENT_PINK}[kind]
            _chain(cr, p, colour, 3 * k)
            cx, cy = (throat[0] * 0.75 + crest[0] * 0.25), low[1] - 2 * k
            if laid:
                cx, cy = low
            cr.save()
            cr.translate(cx, cy)
            for sx in (-1, 1):
                cr.new_path()
                cr.move_to(0, 0)
                cr.line_to(sx * 20 * k, -11 * k)
                cr.curve_to(sx * 24 * k, -4 * k, sx * 24 * k, 4 * k, sx * 20 * k, 11 * k)
                cr.close_path()
                _path_paint(cr, colour, style.THIN_OUTLINE)
                if kind == "dotbow":
                    kit.fill_ellipse(cr, sx * 13 * k, 0, 3 * k, 3 * k, style.WHITE, False)
            kit.fill_ellipse(cr, 0, 0, 6 * k, 7 * k, darker(colour, 0.1), True, style.THIN_OUTLINE)
            cr.restore()
        elif kind == "tie":
            _chain(cr, p, style.WHITE, 5 * k)
            x, y = (throat[0] * 0.7 + crest[0] * 0.3), low[1] - 2 * k
            if laid:
                x, y = low[0], low[1] - 8
            cr.new_path()
            cr.move_to(x - 6 * k, y)
            cr.line_to(x + 6 * k, y)
            cr.line_to(x + 9 * k, y + 34 * k)
            cr.line_to(x, y + 44 * k)
            cr.line_to(x - 9 * k, y + 34 * k)
            cr.close_path()
            _path_paint(cr, style.ACCENT_BLUE, style.THIN_OUTLINE)
            for j in range(3):
                cr.new_path()
                cr.move_to(x - 8 * k, y + (10 + 10 * j) * k)
                cr.line_to(x + 8 * k, y + (4 + 10 * j) * k)
                cr.set_source_rgb(*lighter(style.ACCENT_BLUE, 0.5))
                cr.set_line_width(3 * k)
                cr.stroke()
        elif kind in ("scarf", "bandana"):
            colour = style.ACCENT_GREEN if kind == "scarf" else style.ACCENT_RED
            _chain(cr, p, colour, 16 * k, t=0.72)
            crest2, throat2, low2 = _collar(p, 0.72)
            if kind == "scarf":
                x, y = crest2[0], crest2[1]
                cr.new_path()
                kit.rounded_box(cr, x - 8 * k, y, 16 * k, 46 * k, 5 * k)
                _path_paint(cr, colour, style.THIN_OUTLINE)
                for j in range(3):
                    cr.rectangle(x - 8 * k, y + (8 + 12 * j) * k, 16 * k, 4 * k)
                cr.set_source_rgb(*style.WHITE)
                cr.fill()
            else:
                x, y = low2[0], low2[1]
                cr.new_path()
                cr.move_to(x - 20 * k, y - 6 * k)
                cr.line_to(x + 20 * k, y - 6 * k)
                cr.line_to(x, y + 26 * k)
                cr.close_path()
                _path_paint(cr, colour, style.THIN_OUTLINE)
                for (dx, dy) in ((-8, 0), (8, 0), (0, 12)):
                    kit.fill_ellipse(cr, x + dx * k, y + dy * k, 2.5 * k, 2.5 * k, style.WHITE,
                                     False)
        elif kind == "bib":
            x, y = low[0], low[1] - 6 * k
            kit.fill_ellipse(cr, x, y + 16 * k, 24 * k, 22 * k, style.WHITE, True,
                             style.THIN_OUTLINE)
            kit.heart(cr, x, y + 18 * k, 16 * k, style.ACCENT_PINK, width=1.5)
            _chain(cr, p, style.ACCENT_BLUE, 4 * k)
        elif kind == "soother":
            low = _chain(cr, p, style.ACCENT_BLUE, 4 * k)
            x, y = low[0], low[1] + 10 * k
            kit.fill_ellipse(cr, x, y, 13 * k, 9 * k, style.ACCENT_BLUE, True, style.THIN_OUTLINE)
            kit.fill_ellipse(cr, x, y + 10 * k, 5 * k, 6 * k, style.ACCENT_YELLOW, True, 1.5)
            cr.new_path()
            cr.arc(x, y - 7 * k, 6 * k, math.pi, 2 * math.pi)
            cr.set_source_rgb(*darker(style.ACCENT_BLUE))
            cr.set_line_width(2.5)
            cr.stroke()
    return _


EARRINGS = ["hoop", "heart", "star", "pearl", "flower", "cherry", "moon"]


def draw_earring(i):
    kind = EARRINGS[i - 1]
    p = GIRL
    # the lower outer corner of the ear on the right of the picture
    x, y = p.at_head(0.8 * p.r, -0.5 * p.r)
    gold = style.ACCENT_YELLOW

    def _(cr):
        cr.save()
        cr.translate(x, y)
        cr.scale(1.4, 1.4)      # big enough to see on a phone
        cr.translate(-x, -y)
        _earring(cr)
        cr.restore()

    def _earring(cr):
        kit.fill_ellipse(cr, x, y, 4, 4, gold, True, 1.5)
        if kind == "hoop":
            cr.new_path()
            cr.arc(x, y + 11, 10, 0, 2 * math.pi)
            cr.set_source_rgb(*darker(gold, 0.25))
            cr.set_line_width(5.5)
            cr.stroke_preserve()
            cr.set_source_rgb(*gold)
            cr.set_line_width(3)
            cr.stroke()
            return
        cr.new_path()
        cr.move_to(x, y)
        cr.line_to(x, y + 9)
        cr.set_source_rgb(*darker(gold, 0.25))
        cr.set_line_width(2)
        cr.stroke()
        cy = y + 19
        if kind == "heart":
            kit.heart(cr, x, cy, 20, style.ACCENT_PINK, width=style.THIN_OUTLINE)
        elif kind == "star":
            kit.star(cr, x, cy, 12, gold, width=style.THIN_OUTLINE)
        elif kind == "pearl":
            kit.fill_ellipse(cr, x, cy, 8, 10, style.WHITE, True, style.THIN_OUTLINE)
            kit.sparkle(cr, x - 3, cy - 3, 3)
        elif kind == "flower":
            _flower(cr, x, cy - 2, 16, style.ACCENT_PINK)
        elif kind == "cherry":
            for dx in (-6, 6):
                cr.new_path()
                cr.move_to(x, y + 5)
                cr.line_to(x + dx, cy + 2)
                cr.set_source_rgb(*darker(style.ACCENT_GREEN, 0.3))
                cr.set_line_width(2)
                cr.stroke()
                kit.fill_ellipse(cr, x + dx, cy + 6, 7, 7, style.ACCENT_RED, True,
                                 style.THIN_OUTLINE)
        elif kind == "moon":
            cr.new_path()
            cr.arc(x, cy, 11, math.radians(-60), math.radians(240))
            cr.arc_negative(x + 5, cy - 3, 9, math.radians(230), math.radians(-50))
            cr.close_path()
            _path_paint(cr, style.ACCENT_YELLOW, style.THIN_OUTLINE)
    return _


def _declare_clothes():
    for key, p in FAMILY.items():
        pts = POINTS[key]
        caps = Layer()
        for i in range(1, len(CAPS[key]) + 1):
            caps.add(f"{key}_cap{i}.png", pts["cap"], draw_cap(p, i))
        caps.declare()
        shoes = Layer()
        shoe_name = "baby_shues" if key == "baby" else f"{key}_shoes"
        for i in range(1, 7):
            shoes.add(f"{shoe_name}{i}.png", pts["shoes"], draw_shoes(p, i))
        shoes.declare()
        necks = Layer()
        neck_name = "girl_necklace" if key == "girl" else f"{key}_neckObject"
        for i in range(1, 8):
            necks.add(f"{neck_name}{i}.png", pts["neck"], draw_necklace(p, i))
        necks.declare()
    for key, fmt in (("girl", "girl_dress{}.png"), ("baby", "baby_dress_{}.png")):
        dresses = Layer()
        for i in range(1, 7):
            dresses.add(fmt.format(i), POINTS[key]["dress"], draw_dress(FAMILY[key], i))
        dresses.declare()
    shirts, pants = Layer(), Layer()
    for i in range(1, 9):
        shirts.add(f"boy_shirt{i}.png", POINTS["boy"]["shirt"], draw_shirt(BOY, i))
        # pants 1, 2 and 6 are placed 4 units higher by the room
        pants.add(f"boy_pants{i}.png", POINTS["boy"]["pants_up" if i in (1, 2, 6) else "pants"],
                  draw_pants(BOY, i))
    shirts.declare()
    pants.declare()
    earrings = Layer()
    for i in range(1, 8):
        earrings.add(f"girl_earring{i}.png", POINTS["girl"]["earring"], draw_earring(i))
    earrings.declare()


_declare_clothes()


# --------------------------------------------------------------------------------------------
# [SECTION] thumbnails

THUMB_W, THUMB_H = 90, 80
TINT = {"girl": lighter(style.ACCENT_PINK, 0.65), "boy": lighter(style.ACCENT_BLUE, 0.65),
        "baby": lighter(style.ACCENT_YELLOW, 0.55)}


def _fit(cr, draw, cx, cy, w, h, most=2.4):
    """Draw draw(cr) scaled to fit a w by h box centred at (cx, cy)."""
    x0, y0, x1, y1 = _record(draw)
    k = min(w / max(1.0, x1 - x0), h / max(1.0, y1 - y0), most)
    cr.save()
    cr.translate(cx, cy)
    cr.scale(k, k)
    cr.translate(-(x0 + x1) / 2, -(y0 + y1) / 2)
    draw(cr)
    cr.restore()


def _tile(tint):
    def _(cr):
        cr.new_path()
        kit.box(cr, 3, 3, THUMB_W - 6, THUMB_H - 6, 16, tint, width=style.THIN_OUTLINE + 0.5)
    return _


def _thumb(name, key, show):
    @picture(name, THUMB_W, THUMB_H)
    def _(cr):
        _tile(TINT[key])(cr)
        _fit(cr, show, THUMB_W / 2, THUMB_H / 2, THUMB_W - 22, THUMB_H - 20)


def _wing_pair(i, s=100.0):
    def _(cr):
        for sx in (-1, 1):
            cr.save()
            cr.scale(sx, 1)
            cr.translate(8, 0)
            draw_wing(i, s)(cr)
            cr.restore()
    return _


def _on_body(p, *draws, neck=True):
    """A pony's torso (and neck base) wearing the given garments, for garment thumbnails."""
    def _(cr):
        kit.body(cr, *p.body_c, p.s, coat=p.coat, tail_side=0)
        if neck:
            cr.save()
            cr.new_path()
            _poly(cr, _neck_outline(p, -0.15, 0.45))
            _path_paint(cr, p.coat, style.OUTLINE_WIDTH, p.line)
            cr.restore()
            kit.body(cr, *p.body_c, p.s, coat=p.coat, tail_side=0)
        for d in draws:
            d(cr)
    return _


def _bust(p, hair=1):
    """Head and hair of a pony, for hair thumbnails and the character buttons."""
    def _(cr):
        _head(cr, p)
        draw_hair(p, hair)(cr)
        draw_eye_whites(p)(cr)
        for x, y in (p.fp.left_eye, p.fp.right_eye):
            cr.save()
            p.head_frame(cr)
            kit.pupil(cr, x, y, p.fp.pupil_r, iris=p.iris)
            cr.restore()
        draw_eyelids(p, 1)(cr)
        if p is BOY:
            draw_lashes(p)(cr)
        if p is not BABY:
            draw_lips(p, "happy")(cr)
    return _


def _hat_only(p, i):
    kind, c, a = CAPS[p.key][i - 1]

    def _(cr):
        cr.save()
        p.head_frame(cr)
        _scaled_hat(cr, kind, p, c, a)
        cr.restore()
    return _


def _shoe_pair(key, i):
    kind, c, a = SHOES[key][i - 1]

    def _(cr):
        for x in (0, 34):
            _shoe(cr, x, 0, 30, kind, c, a)
    return _


def _necklace_laid(i, key):
    p = Laid()
    p.key = key
    draw = draw_necklace(p, i)
    return draw


def _mirrored(draw):
    """The boy wears the girl's horn flipped; his thumbnails show it his way round."""
    def _(cr):
        cr.save()
        cr.scale(-1, 1)
        draw(cr)
        cr.restore()
    return _


def _declare_thumbs():
    for i in range(1, 8):
        _thumb(f"girl_wing_thumb{i}.png", "girl", _wing_pair(i))
        _thumb(f"boy_wing_thumb{i}.png", "boy", _wing_pair(i))
        _thumb(f"girl_horn_thumb{i}.png", "girl", draw_horn(i))
        _thumb(f"boy_horn_thumb{i}.png", "boy", _mirrored(draw_horn(i)))
        _thumb(f"girl_earring_thumb{i}.png", "girl", draw_earring(i))
    for key, p in FAMILY.items():
        for i in range(1, len(CAPS[key]) + 1):
            _thumb(f"{key}_cap_thumb{i}.png", key, _hat_only(p, i))
        for i in range(1, 8):
            _thumb(f"{key}_tail_thumb{i}.png", key, draw_tail(p, i))
            _thumb(f"{key}_hair_thumb{i}.png", key, _bust(p, i))
        for i in range(1, 7):
            _thumb(f"{key}_shoes_thumb{i}.png", key, _shoe_pair(key, i))
        neck_name = "girl_necklace_thumb" if key == "girl" else f"{key}_neckObject_thumb"
        for i in range(1, 8):
            _thumb(f"{neck_name}{i}.png", key, _necklace_laid(i, key))
    for key in ("girl", "baby"):
        for i in range(1, 7):
            p = FAMILY[key]
            _thumb(f"{key}_dress_thumb{i}.png", key, _on_body(p, draw_dress(p, i)))
    for i in range(1, 9):
        _thumb(f"boy_pants_thumb{i}.png", "boy", _on_body(BOY, draw_pants(BOY, i), neck=False))
        _thumb(f"boy_shirt_thumb{i}.png", "boy", _on_body(BOY, draw_shirt(BOY, i)))


_declare_thumbs()


# --------------------------------------------------------------------------------------------
# [SECTION] buttons

BUTTON = 96      # category buttons: about 90 by 102 units at the mean factor
FACE_BUTTON = 88   # character buttons, at the window factors: 88 units, 97 while pulsing


def _badge(cr, fill, rim, size=BUTTON):
    c = size / 2
    kit.fill_ellipse(cr, c, c, c - 4, c - 4, rim, True, style.OUTLINE_WIDTH)
    kit.fill_ellipse(cr, c, c, c - 11, c - 11, fill, True, style.THIN_OUTLINE)
    cr.save()
    kit.ellipse(cr, c, c - (c - 11) * 0.45, (c - 11) * 0.62, (c - 11) * 0.32)
    cr.set_source_rgba(1, 1, 1, 0.35)
    cr.fill()
    cr.restore()


def _character_button(name, p, rim):
    size = FACE_BUTTON

    @picture(name, size, size)
    def _(cr):
        c = size / 2
        _badge(cr, lighter(rim, 0.7), rim, size)
        cr.save()
        kit.ellipse(cr, c, c, c - 12, c - 12)
        cr.clip()
        _fit(cr, _bust(p), c, c + 6, size - 18, size - 14)
        cr.restore()


# Category icons, in tag order: wings, cap, dress, tail, hair, horn, necklace, shoes,
# earring, pants, shirt.
CATEGORIES = [
    (style.ACCENT_BLUE, lambda: _wing_pair(2)),
    (style.ACCENT_ORANGE, lambda: _hat_only(BOY, 1)),
    (style.ACCENT_PINK, lambda: _on_body(GIRL, draw_dress(GIRL, 1), neck=False)),
    (style.ACCENT_PURPLE, lambda: draw_tail(GIRL, 1)),
    (style.ACCENT_GREEN, lambda: _bust(GIRL, 2)),
    (style.ACCENT_YELLOW, lambda: draw_horn(1)),
    (style.ACCENT_RED, lambda: _necklace_laid(2, "girl")),
    (rgb("#9ee0d0"), lambda: _shoe_pair("girl", 2)),
    (style.ACCENT_PINK, lambda: draw_earring(2)),
    (style.ACCENT_BLUE, lambda: _on_body(BOY, draw_pants(BOY, 1), neck=False)),
    (style.ACCENT_ORANGE, lambda: _on_body(BOY, draw_shirt(BOY, 1))),
]


def _category_button(name, tag, pressed):
    colour, icon = CATEGORIES[tag - 1]

    @picture(name, BUTTON, BUTTON)
    def _(cr):
        c = BUTTON / 2
        if pressed:   # the chosen category: filled with its colour and pushed in a little
            _badge(cr, lighter(colour, 0.25), darker(colour, 0.15))
        else:
            _badge(cr, style.WHITE, colour)
        _fit(cr, icon(), c, c + (2 if pressed else 0), BUTTON - 34, BUTTON - 34)


_character_button("pony-boy.png", BOY, style.ACCENT_BLUE)
_character_button("pony-baby.png", BABY, style.ACCENT_YELLOW)
_character_button("pony-girl.png", GIRL, style.ACCENT_PINK)
for _tag in range(1, 12):
    _category_button(f"dressUp0{_tag}.png", _tag, False)
    _category_button(f"dressUp{_tag}.png", _tag, True)


# --------------------------------------------------------------------------------------------
# [SECTION] scenery

# The garden is open above the hills (y 500 and up in reference units), where the sky shows.
HILLS_TOP = 500


@picture("treat_bg.png", 1024, 768)
def _(cr):
    horizon = ROOM_H - HILLS_TOP          # room y of the lowest point of the skyline
    grass = style.GRASS
    # far hills, then near hills, then the meadow
    for colour, base, amp, phase in ((lighter(grass, 0.35), horizon - 40, 30, 0.6),
                                     (lighter(grass, 0.15), horizon - 10, 24, 2.1)):
        cr.new_path()
        cr.move_to(0, ROOM_H)
        for x in range(0, 1025, 16):
            cr.line_to(x, base + amp * math.sin(x / 170.0 + phase) * math.sin(x / 410.0 + phase))
        cr.line_to(1024, ROOM_H)
        cr.close_path()
        cr.set_source_rgb(*colour)
        cr.fill_preserve()
        cr.set_source_rgb(*darker(colour, 0.12))
        cr.set_line_width(style.THIN_OUTLINE)
        cr.stroke()
    meadow_top = horizon + 10
    cr.new_path()
    cr.move_to(0, ROOM_H)
    cr.line_to(0, meadow_top + 8)
    cr.curve_to(300, meadow_top - 6, 700, meadow_top + 14, 1024, meadow_top)
    cr.line_to(1024, ROOM_H)
    cr.close_path()
    cr.set_source_rgb(*grass)
    cr.fill_preserve()
    cr.set_source_rgb(*darker(grass, 0.15))
    cr.set_line_width(style.THIN_OUTLINE)
    cr.stroke()
    # a white picket fence across the garden, behind the family
    top, bottom = ROOM_H - 430, ROOM_H - 330
    fence = style.WHITE
    for y in (top + 28, bottom - 28):
        cr.new_path()
        kit.rounded_box(cr, -10, y - 7, 1044, 14, 5)
        _path_paint(cr, fence, style.THIN_OUTLINE, rgb("#c9c2cf"))
    for x in range(14, 1024, 52):
        cr.new_path()
        cr.move_to(x - 13, bottom)
        cr.line_to(x - 13, top + 14)
        cr.line_to(x, top)
        cr.line_to(x + 13, top + 14)
        cr.line_to(x + 13, bottom)
        cr.close_path()
        _path_paint(cr, fence, style.THIN_OUTLINE, rgb("#c9c2cf"))
    # bushes and flowers along the fence foot, and a few tufts on the lawn
    for x, r in ((60, 46), (300, 38), (520, 44), (760, 40), (990, 48)):
        def bush(cr, x=x, r=r):
            for dx, dy, k in ((-0.7, 0.1, 0.7), (0, -0.2, 1.0), (0.7, 0.1, 0.7)):
                kit.ellipse(cr, x + dx * r, bottom - 10 + dy * r, k * r, k * r * 0.85)
        _union(cr, bush, lighter(style.ACCENT_GREEN, 0.1), style.THIN_OUTLINE)
    flowers = [(120, 0), (175, 18), (235, 6), (410, 14), (455, -2), (640, 10), (690, 22), (860, 4),
               (905, 16), (35, 30)]
    colours = [style.ACCENT_PINK, style.ACCENT_YELLOW, style.WHITE, style.ACCENT_PURPLE,
               style.ACCENT_RED]
    for k, (x, dy) in enumerate(flowers):
        y = bottom + 8 + dy
        cr.new_path()
        cr.move_to(x, y)
        cr.line_to(x, y + 22)
        cr.set_source_rgb(*darker(style.ACCENT_GREEN, 0.25))
        cr.set_line_width(3)
        cr.stroke()
        _flower(cr, x, y, 16, colours[k % len(colours)])
    for x, y in ((80, 560), (240, 620), (420, 585), (610, 640), (800, 575), (950, 630), (330, 700),
                 (700, 720), (130, 690), (880, 700)):
        cr.new_path()
        for dx in (-7, 0, 7):
            cr.move_to(x + dx * 0.6, y)
            cr.line_to(x + dx, y - 12 - abs(dx))
        cr.set_source_rgb(*darker(grass, 0.18))
        cr.set_line_width(2.5)
        cr.stroke()


PANEL_W, PANEL_H = 136, 620     # at (950, 450): x 882..1018, y 140..760, behind the strips


@picture("food_panal.png", PANEL_W, PANEL_H)
def _(cr):
    kit.box(cr, 4, 4, PANEL_W - 8, PANEL_H - 8, 26, style.WOOD, width=style.OUTLINE_WIDTH)
    cr.new_path()
    kit.rounded_box(cr, 16, 18, PANEL_W - 32, PANEL_H - 36, 18)
    _path_paint(cr, lighter(style.WALL_DRESS, 0.4), style.THIN_OUTLINE, style.WOOD_DARK)
    for y in (10, PANEL_H - 10):
        for x in (22, PANEL_W - 22):
            kit.fill_ellipse(cr, x, y + (2 if y < 50 else -2), 4, 4, style.WOOD_DARK, False)
