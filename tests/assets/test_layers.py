#!/usr/bin/python3
"""Checks that layered and swapped pictures line up where the game puts them.

run: /usr/bin/python3 tests/assets/test_layers.py
Renders in memory (no files). Covers the faults that only show on screen: pupils outside
their eye whites, eyelids that do not close over the eyes, a mouth away from the soother's
target, swapped textures of another size (the game keeps the old rectangle), an arrow whose
tip is not where the rooms expect it, title children off the sign, an open lid whose lash line
floats above the eye, lids or eye whites cut off by their canvas, a cradle mobile hanging onto
the baby's hair.
"""
import pathlib
import sys
import unittest

# The picture modules under test live in assets/pictures.
PICTURES = pathlib.Path(__file__).resolve().parents[2] / "assets" / "pictures"
sys.path.insert(0, str(PICTURES))

import picture  # noqa: E402
import bath  # noqa: E402,F401  (declares its pictures)
import frame  # noqa: E402,F401
import title  # noqa: E402,F401
import level  # noqa: E402,F401
import bed  # noqa: E402,F401
import food  # noqa: E402,F401
import dressup  # noqa: E402,F401

_declared = {name: (w, h, draw) for name, w, h, draw in picture.pictures()}
_alpha_cache = {}


def alpha(name):
    """(w, h, get) where get(x, y) is the pixel's alpha 0..255 (0 outside the picture)."""
    if name not in _alpha_cache:
        w, h, draw = _declared[name]
        surface = picture.render(w, h, draw)
        data = bytes(surface.get_data())
        stride = surface.get_stride()

        def get(x, y, data=data, stride=stride, w=w, h=h):
            x, y = int(x), int(y)
            if 0 <= x < w and 0 <= y < h:
                return data[y * stride + x * 4 + 3]     # ARGB32, little-endian: alpha last
            return 0
        _alpha_cache[name] = (w, h, get)
    return _alpha_cache[name]


def alpha_at(name, px, py, X, Y, sx=1.0, sy=1.0):
    """Alpha of a sprite centred at (px, py) with scale, at reference point (X, Y)."""
    w, h, get = alpha(name)
    return get((X - px) / sx + w / 2, h / 2 - (Y - py) / sy)


def to_canvas(canvas, X, Y):
    return canvas.p(X, Y)


def sprite_pixels(name, px, py, sx=1.0, sy=1.0, threshold=128):
    """Reference points of the opaque pixels of a sprite centred at (px, py) with scale."""
    w, h, get = alpha(name)
    for v in range(h):
        for u in range(w):
            if get(u, v) >= threshold:
                yield px + (u + 0.5 - w / 2) * sx, py - (v + 0.5 - h / 2) * sy


class SameSizeWhenSwapped(unittest.TestCase):
    """The game swaps textures in place (and stacks layers on one point): sizes must match."""

    GROUPS = [
        ["title.png", "Title_Russian.png", "Title_Japanese.png", "Title_Spanish.png"],
        ["main_sound-on.png", "main_sound-off.png"],
        ["sound-on.png", "sound-off.png", "menu.png", "setting.png"],
        ["bath_body.png", "bath_eye_white.png", "bath_lips_happy.png", "bath_lips_sad.png",
         "bath_lips_normal.png", "bath_lips_weird.png", "bath_hair.png"],
        [f"bath_L_eye{i}.png" for i in range(1, 6)],
        [f"bath_R_eye{i}.png" for i in range(1, 6)],
        ["shampoo1.png", "shampoo2.png", "shampoo3.png"],
        ["Bath_tub.png", "Bath_tub_water.png", "Bath_tub_upper_part.png",
         "Bath_tub_water_front_part.png"],
        ["Basket.png", "Basket_upper_part.png"],
        [f"view{i}.png" for i in range(1, 7)],
    ]

    def test_groups(self):
        for group in self.GROUPS:
            sizes = {name: _declared[name][:2] for name in group}
            self.assertEqual(len(set(sizes.values())), 1, sizes)


class BathFace(unittest.TestCase):
    EYES = [  # eye white point, pupil picture, pupil point, scale, eyelid pattern, lid point
        (bath.LEFT_EYE, "bath_eye_L.png", (432, 518), (0.5, 0.7), "bath_L_eye%d.png",
         (431, 517)),
        (bath.RIGHT_EYE, "bath_eye_R.png", (515, 511), (0.75, 0.75), "bath_R_eye%d.png",
         (511, 512)),
    ]

    def test_pupils_inside_eye_whites(self):
        _, _, white = alpha("bath_eye_white.png")
        for _, name, (px, py), (sx, sy), _, _ in self.EYES:
            pts = list(sprite_pixels(name, px, py, sx, sy))
            self.assertTrue(pts, name)
            outside = [p for p in pts if white(*to_canvas(bath.BODY, *p)) < 128]
            self.assertLess(len(outside), 0.01 * len(pts), f"{name}: {len(outside)} px outside")

    def test_eyelids_close_step_by_step(self):
        _, _, white = alpha("bath_eye_white.png")
        for (ex, ey), _, _, _, pattern, (lx, ly) in self.EYES:
            eye = [p for p in sprite_pixels("bath_eye_white.png", bath.BODY.x, bath.BODY.y)
                   if abs(p[0] - ex) < 40 and abs(p[1] - ey) < 40]
            covered = []
            for frame_no in range(1, 6):
                lw, lh, lid = alpha(pattern % frame_no)
                hidden = sum(1 for X, Y in eye
                             if lid(X - lx + lw / 2, lh / 2 - (Y - ly)) >= 230)
                covered.append(hidden / len(eye))
            self.assertLess(covered[0], 0.15, (pattern, covered))
            self.assertGreater(covered[4], 0.99, (pattern, covered))
            self.assertEqual(covered, sorted(covered), (pattern, covered))

    def test_mouth_in_soother_target(self):
        for mood in ("happy", "sad", "normal", "weird"):
            pts = list(sprite_pixels(f"bath_lips_{mood}.png", bath.BODY.x, bath.BODY.y))
            cx = sum(p[0] for p in pts) / len(pts)
            cy = sum(p[1] for p in pts) / len(pts)
            self.assertLess(abs(cx - 452), 30, mood)
            self.assertLess(abs(cy - 440), 30, mood)

    def test_crown_below_shampoo_target(self):
        top = max(Y for _, Y in sprite_pixels("bath_hair.png", bath.HAIR.x, bath.HAIR.y))
        self.assertLess(top, 700 - 30)      # the target (472, 700) is 60 units tall
        self.assertGreater(top, 700 - 120)  # and close enough for the bottle to reach both


class OpenEyes(unittest.TestCase):
    """The open lid (blink frame 1) of every room, over the eye whites it is shown with."""

    ROOMS = [  # lid pattern, lid point, frames, eye white picture, its point, eye centres
        ("bath_L_eye%d.png", (431, 517), 5, "bath_eye_white.png", (519, 450), [(431, 517)]),
        ("bath_R_eye%d.png", (511, 512), 5, "bath_eye_white.png", (519, 450), [(511, 512)]),
        ("Eye_Ani_%d_L.png", (462, 553), 5, "Eye_Whitepart_L.png", (461, 550), [(461, 550)]),
        ("Eye_Ani_%d_R.png", (570, 553), 5, "Eye_Whitepart_R.png", (573, 550), [(573, 550)]),
        ("food_eyeani_%d.png", (373, 619), 5, "whitepart.png", (512, 480),
         [(326, 608), (400, 619)]),
        ("dress_girl_eyeani_%d.png", (624, 531), 5, "girleye_white.png", (718, 420),
         [(587, 525), (645, 532)]),
        ("dress_baby_eyeani_%d.png", (445, 387), 5, "babyeye_white.png", (479, 333),
         [(410, 389), (466, 384)]),
        ("dress_boy_eyeani_%d.png", (344, 560), 4, "boyeye_white.png", (250, 451),
         [(379, 554), (325, 562)]),
    ]

    def test_lash_line_lies_on_the_upper_rim(self):
        for pattern, lid_at, _, white, white_at, eyes in self.ROOMS:
            lid = pattern % 1
            for ex, ey in eyes:
                half = 0
                while alpha_at(white, *white_at, ex + half + 1, ey) >= 128:
                    half += 1
                for x in (ex - half / 2, ex, ex + half / 2):
                    rim = max(Y for Y in range(int(ey), int(ey) + 60)
                              if alpha_at(white, *white_at, x, Y) >= 128)
                    lash = [Y for Y in range(int(ey), int(ey) + 80)
                            if alpha_at(lid, *lid_at, x, Y) >= 128]
                    self.assertTrue(lash, (lid, x))
                    # no strip of skin between lash and eye, and not up near the brow
                    self.assertLessEqual(min(lash), rim + 1, (lid, x, rim, lash))
                    self.assertLessEqual(max(lash), rim + 6, (lid, x, rim, lash))

    def test_nothing_cut_off_at_the_canvas_edge(self):
        names = [white for _, _, _, white, _, _ in self.ROOMS]
        names += [pattern % f for pattern, _, frames, *_ in self.ROOMS
                  for f in range(1, frames + 1)]
        names += ["Eye_Close_1_L.png", "Eye_Close_1_R.png"]
        for name in names:
            w, h, get = alpha(name)
            edge = [(u, v) for u in range(w) for v in (0, h - 1) if get(u, v)]
            edge += [(u, v) for v in range(h) for u in (0, w - 1) if get(u, v)]
            self.assertFalse(edge, (name, edge[:3]))

    def test_bed_pupils_stay_inside_the_whites(self):
        # at the care room's 0.75, following the finger (up to 9) and lowered when sad (10)
        for pupil, at, white in (("bed_eye_1.png", (461, 550), "Eye_Whitepart_L.png"),
                                 ("bed_eye_2.png", (573, 550), "Eye_Whitepart_R.png")):
            for dx, dy in ((0, 0), (9, 0), (-9, 0), (0, 8), (0, -10)):
                pts = list(sprite_pixels(pupil, at[0] + dx, at[1] + dy, 0.75, 0.75))
                outside = [p for p in pts if alpha_at(white, *at, *p) < 128]
                self.assertLess(len(outside), 0.01 * len(pts), (pupil, dx, dy, len(outside)))


class CradleMobile(unittest.TestCase):
    def test_clear_of_the_hair_and_ears(self):
        head = [("hair-up.png", (512, 480)), ("hair-down.png", (516, 495)),
                ("Babby_Face.png", (512, 480))]
        for m in range(1, 11):
            touching = [(X, Y) for X, Y in sprite_pixels(f"Cradle toy{m}.png", 512, 676,
                                                         0.5, 0.5, threshold=64)
                        if any(alpha_at(name, *at, X, Y) >= 64 for name, at in head)]
            self.assertFalse(touching, (m, touching[:3]))


class Arrow(unittest.TestCase):
    def test_tip_is_bottom_centre(self):
        w, h, get = alpha("arrow.png")
        rows = [v for v in range(h) if any(get(u, v) >= 128 for u in range(w))]
        tip_row = rows[-1]
        xs = [u for u in range(w) if get(u, tip_row) >= 128]
        self.assertGreater(tip_row, h - 8)
        self.assertLess(abs(sum(xs) / len(xs) - w / 2), 3)


class TitleChildren(unittest.TestCase):
    """Children sit in the sign's own coordinates: each point must lie on the board or its
    rim (within 45 px of an opaque pixel), in every language."""

    POINTS = {
        "title.png": [(38, 361), (23, 357), (55, 368), (373, 141), (385, 341), (370, 341),
                      (365, 150), (390, 140)],
        "Title_Russian.png": [(80, 301), (91, 313), (370, 321), (385, 321)],
        "Title_Japanese.png": [(100, 301), (110, 313), (90, 301), (370, 321), (385, 321)],
        "Title_Spanish.png": [(80, 301), (91, 313), (385, 341), (370, 341)],
    }

    def test_children_on_the_sign(self):
        for name, points in self.POINTS.items():
            w, h, get = alpha(name)
            for x, y in points:
                near = any(get(x + dx, h - y + dy) >= 128
                           for dx in range(-45, 46, 5) for dy in range(-45, 46, 5))
                self.assertTrue(near, (name, x, y))


if __name__ == "__main__":
    unittest.main()
