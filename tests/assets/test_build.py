#!/usr/bin/python3
"""The asset build on a few sounds and the particle systems: the same sources give the same
bytes in another folder, and a second run remakes only what went missing."""
import pathlib
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = ["/usr/bin/python3", str(ROOT / "assets" / "build.py"), "--jobs", "2",
         "--only", "sounds", "particles",
         # a voice line, an effect and a tune: one of each way a sound is made
         "--sound", "thank you.ogg", "heart beat.ogg", "Pony little baby.ogg"]


def build(out):
    result = subprocess.run(BUILD + ["--out", str(out)], capture_output=True, text=True,
                            env={"PATH": "/usr/bin:/bin", "PYTHONDONTWRITEBYTECODE": "1"})
    if result.returncode != 0:
        raise AssertionError(f"build failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def contents(folder):
    return {p.name: p.read_bytes() for p in folder.iterdir() if p.is_file()}


class AssetBuild(unittest.TestCase):
    def test_reproducible_and_incremental(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            a, b = pathlib.Path(a), pathlib.Path(b)
            self.assertIn("sounds: 3 made", build(a))
            build(b)
            first = contents(a)
            self.assertEqual(len(first), 3 + 7)            # three sounds, five plists, two textures
            self.assertEqual(first, contents(b))

            again = build(a)
            self.assertIn("sounds: 0 made, 3 up to date", again)
            self.assertIn("particles: 0 made", again)

            (a / "heart beat.ogg").unlink()
            (a / "Bubbles.plist").unlink()
            again = build(a)
            self.assertIn("sounds: 1 made, 2 up to date", again)
            self.assertIn("particles: 7 made", again)
            self.assertEqual(contents(a), first)


if __name__ == "__main__":
    unittest.main()
