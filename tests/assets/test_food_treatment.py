#!/usr/bin/python3
"""Checks that the food and treatment room pictures line up where the game puts them.

run: /usr/bin/python3 tests/assets/test_food_treatment.py
Renders in memory. Covers what only shows on screen: swapped textures of another size, pupils
outside their eye whites (also zoomed), lids that do not close, targets that miss the pony,
a thermometer column off its tube, juice outside its glass, a liquid that does not follow the
plunger, a chest piece away from the stethoscope's hit point, a mask that leaves the screen
uncovered or hides the unborn baby.
"""
import math
import pathlib
import sys
import unittest

# The picture modules under test live in assets/pictures.
PICTURES = pathlib.Path(__file__).resolve().parents[2] / "assets" / "pictures"
sys.path.insert(0, str(PICTURES))

import picture  # noqa: E402
import food  # noqa: E402
import treatment  # noqa: E402

_declared = {name: (w, h, draw) for name, w, h, draw in picture.pictures()}
_cache = {}
_ALPHA = 3 if sys.byteorder == "little" else 0


def alpha(name):
    """(w, h, get): get(u, v) is the alpha 0..255 of canvas pixel (u, v), 0 outside."""
    if name not in _cache:
        w, h, draw = _declared[name]
        surface = picture.render(w, h, draw)
        data, stride = bytes(surface.get_data()), surface.get_stride()

        def get(u, v):
            u, v = int(math.floor(u)), int(math.floor(v))
            return data[v * stride + 4 * u + _ALPHA] if 0 <= u < w and 0 <= v < h else 0
        _cache[name] = (w, h, get)
    return _cache[name]


class Sprite:
    """A picture placed as the game places it: point, scale, rotation (degrees clockwise)
    and anchor (0..1 from the bottom-left)."""

    def __init__(self, name, at, scale=(1.0, 1.0), rotation=0.0, anchor=(0.5, 0.5)):
        self.name, self.at, self.scale, self.anchor = name, at, scale, anchor
        self.w, self.h, self.get = alpha(name)
        self.rot = math.radians(rotation)

    def alpha_at(self, X, Y):
        dx, dy = X - self.at[0], Y - self.at[1]
        c, s = math.cos(self.rot), math.sin(self.rot)
        lx = (dx * c - dy * s) / self.scale[0] + self.anchor[0] * self.w
        ly = (dx * s + dy * c) / self.scale[1] + self.anchor[1] * self.h
        return self.get(lx, self.h - ly)

    def points(self, threshold=128, step=1):
        """Reference points of its opaque pixels."""
        c, s = math.cos(self.rot), math.sin(self.rot)
        for v in range(0, self.h, step):
            for u in range(0, self.w, step):
                if self.get(u, v) >= threshold:
                    lx = (u + 0.5 - self.anchor[0] * self.w) * self.scale[0]
                    ly = (self.h - v - 0.5 - self.anchor[1] * self.h) * self.scale[1]
                    yield (self.at[0] + lx * c + ly * s, self.at[1] - lx * s + ly * c)


def zoom(p):
    return treatment.zoomed(p)


PONY = (512, 480)
Z = (treatment.ZOOM, treatment.ZOOM)


class SameSizeWhenSwapped(unittest.TestCase):
    """Textures swapped in place keep the old rectangle; layers on one point share a canvas."""

    GROUPS = [
        ["food_hair.png", "food_face.png", "whitepart.png", "food_body.png", "preg_body.png"]
        + [f"food_lips_{m}.png" for m in ("happy", "sad", "normal", "weird")],
        [f"food_eyeani_{i}.png" for i in range(1, 6)],
        ["food_eye_L.png", "food_eye_R.png"],
        [f"food{t}.png" for t in range(1, 14)]
        + [fmt % i for _, fmt, last in food.FOODS.values() if fmt for i in range(2, last + 1)]
        + [f"{k}{i}.png" for k in ("glass", "juice") for i in (1, 2, 3)],
        [f"food_thumb{t}.png" for t in range(1, 14)],
        [f"food_music{i}.png" for i in range(1, 5)],
        ["ipod_trim_pause.png", "ipod_trim_pause1.png", "ipod_trim_ply1.png",
         "ipod_trim_ply2.png"],
        ["ipod_trim_next.png", "ipod_trim_next1.png", "ipod_trim_pre.png", "ipod_trim_pre1.png"],
        ["Medicine_button.png", "Medicine_button2.png", "Thermometer_button.png",
         "Injection_button.png", "Bloodpressure_button.png", "X-ray_button.png",
         "Stethoscope_button.png"],
        ["Thermometer_tool.png", "Thermometer_tool copy.png", "Thermometer_Red.png",
         "Thermometer_Gray.png"],
        ["Bloodpressure_wrap.png", "Bloodpressure_wire.png", "Bloodpressure_machine.png"],
        [f"hb_ani{i}.png" for i in (1, 2, 3)],
        [f"hb_baby_ani{i}.png" for i in (1, 2, 3)],
    ]

    def test_groups(self):
        for group in self.GROUPS:
            sizes = {name: _declared[name][:2] for name in group}
            self.assertEqual(len(set(sizes.values())), 1, sizes)


class Face(unittest.TestCase):
    # (scale of the layers, left pupil point, right pupil point, eyelid point)
    POSES = [((1.0, 1.0), (326, 608), (400, 619), (373, 619)),        # as set up
             (Z, (251, 657), (355, 670), (316, 674))]                  # zoomed for the pressure

    def test_pupils_inside_eye_whites(self):
        for scale, left, right, _ in self.POSES:
            whites = Sprite("whitepart.png", PONY, scale)
            for name, at in (("food_eye_L.png", left), ("food_eye_R.png", right)):
                pts = list(Sprite(name, at, scale).points())
                outside = [p for p in pts if whites.alpha_at(*p) < 128]
                self.assertLess(len(outside), 0.01 * len(pts), (name, scale, len(outside)))

    def test_eyelids_close_step_by_step(self):
        whites = Sprite("whitepart.png", PONY)
        eye = [p for p in whites.points(threshold=250) if abs(p[1] - 613) < 60]
        covered = []
        for frame in range(1, 6):
            lid = Sprite(f"food_eyeani_{frame}.png", (373, 619))
            covered.append(sum(1 for p in eye if lid.alpha_at(*p) >= 230) / len(eye))
        self.assertLess(covered[0], 0.15, covered)
        self.assertGreater(covered[4], 0.99, covered)
        self.assertEqual(covered, sorted(covered), covered)

    def test_targets_on_the_pony(self):
        # (picture on the pony canvas, reference point a tool must find on it)
        cases = [("food_face.png", (377, 526)),       # pill and thermometer
                 ("preg_body.png", (441, 494)),       # stethoscope target on the chest
                 ("preg_body.png", (575, 472)),       # injection spot on the foreleg
                 ("preg_body.png", unzoom((444, 309)))]   # the unborn baby, zoomed
        for name, point in cases:
            self.assertGreater(Sprite(name, PONY).alpha_at(*point), 200, (name, point))

    def test_lips_on_the_mouth_target(self):
        for mood in ("happy", "sad", "normal", "weird"):
            pts = list(Sprite(f"food_lips_{mood}.png", PONY).points())
            cx = sum(p[0] for p in pts) / len(pts)
            cy = sum(p[1] for p in pts) / len(pts)
            self.assertLess(math.hypot(cx - 377, cy - 526), 30, (mood, cx, cy))


def unzoom(p):
    return treatment.unzoomed(p)


class Tools(unittest.TestCase):
    def test_thermometer_column_in_its_tube_and_bulb_in_the_mouth(self):
        tube = Sprite("Thermometer_tool copy.png", (450, 527), rotation=-110)
        red = Sprite("Thermometer_Red.png", (446, 525), rotation=-110)
        pts = list(red.points(threshold=200))
        off = [p for p in pts if tube.alpha_at(*p) < 200]
        self.assertLess(len(off), 0.01 * len(pts), len(off))
        self.assertGreater(red.alpha_at(377, 526), 200)

    def test_juice_inside_its_glass(self):
        for k in (1, 2, 3):
            juice, glass = Sprite(f"juice{k}.png", (0, 0)), Sprite(f"glass{k}.png", (0, 0))
            pts = list(juice.points())
            outside = [p for p in pts if glass.alpha_at(*p) == 0]
            self.assertFalse(outside, k)

    def test_liquid_follows_the_plunger(self):
        def top(sprite):
            return max(p[1] for p in sprite.points())

        def bottom(sprite):
            return min(p[1] for p in sprite.points())
        # (liquid squeeze, plunger pushed down): before, after the first and second press
        for squeeze, pushed in ((None, 0), (0.89, 17), (0.65, 52)):
            if squeeze is None:
                liquid = Sprite("Injection_Liquid.png", (576, 455), anchor=(0.5, 0))
            else:
                liquid = Sprite("Injection_Liquid.png", (576, 540), (1.0, squeeze),
                                anchor=(0.5, 0.35))
            plunger = Sprite("Injection_top_pin.png", (576, 455 - pushed), anchor=(0.5, 0))
            self.assertLess(abs(top(liquid) - bottom(plunger)), 3, (squeeze, pushed))

    def test_chest_piece_at_the_hit_point(self):
        finger = (400, 300)
        scope = Sprite("Stethoscope_tool1.png", (finger[0] - 500, finger[1]))
        hit = (finger[0] + 50, finger[1] + 160)
        for dx, dy in ((0, 0), (20, 0), (-20, 0), (0, 20), (0, -20)):
            self.assertGreater(scope.alpha_at(hit[0] + dx, hit[1] + dy), 200, (dx, dy))

    def test_readout_on_the_gauge_and_cuff_on_the_zoomed_leg(self):
        gauge = Sprite("Bloodpressure_machine.png", (600, 401))
        for x, y in ((520, 407), (656, 407), (520, 357), (656, 357), (558, 391), (628, 341)):
            self.assertGreater(gauge.alpha_at(x, y), 200, (x, y))
        body = Sprite("preg_body.png", PONY, Z)
        cuff = list(Sprite("Bloodpressure_wrap.png", (600, 401)).points(step=2))
        on_leg = sum(1 for p in cuff if body.alpha_at(*p) > 200)
        self.assertGreater(on_leg, 0.85 * len(cuff))

    def test_mask_covers_the_screen_but_not_the_baby(self):
        mask = Sprite("Masking_part.png", (485, 314), (1.02, 1.02))
        for corner in ((0, 0), (1024, 0), (0, 768), (1024, 768)):
            self.assertGreater(mask.alpha_at(*corner), 100, corner)
        for p in Sprite("Pony_infant.png", (444, 309)).points(step=2):
            self.assertEqual(mask.alpha_at(*p), 0, p)


if __name__ == "__main__":
    unittest.main()
