#!/usr/bin/python3
"""The asset checks on small fixtures: each fault the checks exist for is found, and nothing
else is reported."""
import base64
import gzip
import io
import math
import pathlib
import plistlib
import subprocess
import sys
import tempfile
import unittest

import cairo

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_assets import check_built, scan_code, seam_ratio  # noqa: E402


def png(path, width, height, opaque=False):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    cr = cairo.Context(surface)
    cr.set_source_rgba(0.5, 0.7, 0.9, 1.0)
    if opaque:
        cr.paint()
    else:
        cr.arc(width / 2, height / 2, min(width, height) / 3, 0, 2 * math.pi)
        cr.fill()
    surface.write_to_png(str(path))


def embedded_png():
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 8, 8)
    data = io.BytesIO()
    surface.write_to_png(data)
    return base64.b64encode(gzip.compress(data.getvalue())).decode()


def plist(path, **keys):
    base = dict(capacity=10, duration=0.5, rate=20.0, mode="gravity", life=1.0,
                colorStart="1 1 1 1", additive=False)
    base.update(keys)
    path.write_bytes(plistlib.dumps({k: v for k, v in base.items() if v is not None}))


class BuiltAssets(unittest.TestCase):
    def test_each_fault_is_reported_once_and_good_files_pass(self):
        with tempfile.TemporaryDirectory() as d:
            d = pathlib.Path(d)
            png(d / "sprite.png", 40, 30)
            png(d / "flat sprite.png", 40, 30, opaque=True)
            png(d / "sky.png", 1024, 20, opaque=True)
            (d / "text.png").write_text("not a picture")
            subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", str(d / "beep.ogg"),
                            "synth", "0.1", "sine", "440"], check=True)
            (d / "other.ogg").write_bytes(b"OggS" + b"\0" * 24 + b"\x7fFLAC" + b"\0" * 64)
            plist(d / "file texture.plist", texture="sprite.png")
            plist(d / "data texture.plist", textureData=embedded_png())
            plist(d / "lost texture.plist", texture="nowhere.png")
            plist(d / "no texture.plist")
            plist(d / "typo.plist", texture="sprite.png", sizeStrat=4.0)
            plist(d / "short colour.plist", texture="sprite.png", colorEnd="1 1 1")
            plist(d / "bad mode.plist", texture="sprite.png", mode="spiral")
            (d / "broken.plist").write_text("<plist><dict><key>rate</key>")
            cases = {
                "sprite.png": None,
                "sky.png": None,
                "beep.ogg": None,
                "file texture.plist": None,
                "data texture.plist": None,
                "flat sprite.png": "no alpha channel",
                "text.png": "not a PNG",
                "other.ogg": "not Vorbis",
                "never made.ogg": "not built",
                "lost texture.plist": "'nowhere.png', which was not built",
                "no texture.plist": "neither texture nor textureData",
                "typo.plist": "unknown key 'sizeStrat'",
                "short colour.plist": "bad value for 'colorEnd'",
                "bad mode.plist": "bad value for 'mode'",
                "broken.plist": "does not parse",
            }
            problems = check_built(d, [(name, ["title"]) for name in cases])
        for name, expected in cases.items():
            found = [p for p in problems if p.startswith(name + ": ")]
            with self.subTest(name=name):
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(expected, found[0])


class NamesInCode(unittest.TestCase):
    MANIFEST = ["bath_bg.png", "view1.png", "view6.png", "thank you.ogg", "Bubbles.plist"]

    def test_literals_outside_comments_are_checked_against_the_manifest(self):
        with tempfile.TemporaryDirectory() as d:
            d = pathlib.Path(d)
            (d / "rooms").mkdir()
            (d / "rooms" / "Bath.cpp").write_text(
                'auto bg = imageAdd("bath_bg.png");   // "in a comment.png" is not asked for\n'
                'auto page = format("view%d.png", n); /* "also a comment.ogg" */\n'
                'auto ghost = format("ghost%d.png", n);\n'
                "char quote = '\"'; auto said = \"say \\\"hi.png\\\"\";\n"
                'play("thank you.ogg"); play("thank you!.ogg");\n')
            (d / "rooms" / "Bath.h").write_text('const char* burst = "Burst.plist";\n'
                                                 'const char* ok = "Bubbles.plist";\n')
            (d / "notes.txt").write_text('"not code.png"\n')
            problems = scan_code(d, self.MANIFEST)
        self.assertEqual(sorted(problems), sorted([
            "rooms/Bath.cpp:3: no manifest name fits the format 'ghost%d.png'",
            "rooms/Bath.cpp:5: 'thank you!.ogg' is not in the manifest",
            "rooms/Bath.h:1: 'Burst.plist' is not in the manifest",
        ]))

    def test_a_missing_or_empty_source_folder_passes(self):
        with tempfile.TemporaryDirectory() as d:
            self.assertEqual(scan_code(pathlib.Path(d) / "Classes", self.MANIFEST), [])
            self.assertEqual(scan_code(d, self.MANIFEST), [])


class LoopSeam(unittest.TestCase):
    def test_a_loop_cut_mid_note_is_told_from_a_whole_one(self):
        rate, f = 22050, 441.0
        tone = lambda n: [0.5 * math.sin(2 * math.pi * f * i / rate) for i in range(n)]
        self.assertLess(seam_ratio(tone(rate)), 3.0)           # 441 whole periods
        self.assertGreater(seam_ratio(tone(rate + 12)), 3.0)   # stops a quarter period early


if __name__ == "__main__":
    unittest.main()
