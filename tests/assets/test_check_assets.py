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
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "assets" / "sounds"))
from check_assets import (SEAM_GAP_DB, check_built, clash_share, end_problems, line_problems,  # noqa: E402
                          loudness_problems, scan_code, seam_gap_db, seam_ratio, small_speaker_problems,
                          song_problems, song_times, word_errors, words)
import soundgen  # noqa: E402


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

    def test_a_loop_that_falls_silent_before_its_end_has_a_gap(self):
        rate = 22050
        tone = [0.5 * math.sin(2 * math.pi * 441 * i / rate) for i in range(2 * rate)]
        self.assertLess(seam_gap_db(tone, rate), 3.0)
        stops = tone[: int(1.7 * rate)] + [0.0] * int(0.3 * rate)
        self.assertGreater(seam_gap_db(stops, rate), SEAM_GAP_DB)


class Speech(unittest.TestCase):
    KNOWN = {"i", "need", "a", "toy", "to", "play", "hey", "am", "is", "it", "that", "my",
             "check", "heartbeat"}

    def test_word_errors(self):
        cases = [
            # said, heard, errors, known words said
            ("I need a toy to play.", "i need a toy to play", 0, 6),
            ("I need a toy to play.", "i need the toy play", 2, 6),       # one wrong, one lost
            ("I need a toy to play.", "", 6, 6),
            ("hey, sonography!", "hey sonography", 0, 1),                # unknown word, any one
            ("hey, sonography!", "hey", 0, 1),                           # ...or none
            ("hey, sonography!", "they say not roughly", 3, 1),          # ...but not three
            ("I am enjoying it!", "i'm enjoying it", 0, 3),              # a short form is right
            ("it's my toy", "that's my toy", 1, 4),               # "it is" against "that is"
            ("check my heart-beat", "check my heartbeat", 0, 3),  # a hyphen only guides the voice
        ]
        for said, heard, errors, known in cases:
            with self.subTest(said=said, heard=heard):
                self.assertEqual(word_errors(words(said), words(heard), self.KNOWN), (errors, known))


class Timing(unittest.TestCase):
    def test_songs_against_the_players_time(self):
        cases = [
            # notes end, file seconds, player seconds, problem expected
            (16.3, 17.5, 17, None),
            (16.3, 16.8, 17, "lasts 16.8 s"),          # the player would run on past the end
            (17.4, 18.5, 17, "after the player"),      # the last phrase is cut off
            (12.0, 17.5, 17, "long before"),           # the player waits on silence
        ]
        for end, seconds, given, problem in cases:
            with self.subTest(end=end, seconds=seconds):
                found = song_problems("song.ogg", end, seconds, given)
                self.assertEqual(bool(found), problem is not None, found)
                if problem:
                    self.assertIn(problem, found[0])

    def test_song_times_are_read_from_the_players_table(self):
        with tempfile.TemporaryDirectory() as d:
            (pathlib.Path(d) / "Food_View.cpp").write_text(
                'static const Song kSongs[2] = {\n    {"A SONG.ogg", 17},\n'
                '    {"another one.ogg", 9.5},\n};\nplay("eat.ogg");\n')
            self.assertEqual(song_times(d), {"A SONG.ogg": 17.0, "another one.ogg": 9.5})

    def test_voice_lines_against_their_rooms_gaps(self):
        cases = [
            ("hey its a bathing time.ogg", 1.9, False),
            ("hey its a bathing time.ogg", 2.1, True),     # runs into "shampoo plz"
            ("thank you.ogg", 2.9, False),                 # no scheduled follower: 3 s
            ("thank you.ogg", 3.2, True),
            ("wow bubble.ogg", 1.0, False),                # allowed to run 0.6 s under the next
            ("wow bubble.ogg", 1.2, True),
        ]
        for name, seconds, fails in cases:
            with self.subTest(name=name, seconds=seconds):
                self.assertEqual(bool(line_problems(name, seconds)), fails)


class Sounds(unittest.TestCase):
    RATE = 22050

    def tone(self, hz, seconds, fade=0.0):
        n = int(seconds * self.RATE)
        f = max(1, int(fade * self.RATE))
        return [0.5 * math.sin(2 * math.pi * hz * i / self.RATE) * (min(1.0, (n - 1 - i) / f) if fade else 1.0)
                for i in range(n)]

    def test_small_speakers_lose_the_low_sounds_only(self):
        cases = [("hum.ogg", 60, 1.0, True), ("beep.ogg", 1000, 1.0, False),
                 ("short hum.ogg", 60, 0.2, False)]       # too short to be judged
        for name, hz, seconds, fails in cases:
            with self.subTest(name=name):
                found, _ = small_speaker_problems(name, self.tone(hz, seconds), self.RATE)
                self.assertEqual(bool(found), fails, found)

    def test_a_sound_ends_in_silence(self):
        self.assertTrue(end_problems("cut.ogg", self.tone(440, 0.5), self.RATE))
        self.assertEqual(end_problems("faded.ogg", self.tone(440, 0.5, fade=0.02) + [0.0] * 200, self.RATE), [])

    def test_a_semitone_against_a_sounding_note_clashes(self):
        theme = [(0.0, 1.0, 65), (1.0, 2.0, 67)]          # F then G, looping every 2 s
        cases = [
            ([(0.0, 0.5, 64)], 0.0, 1.0),                 # E under F
            ([(0.0, 0.5, 76)], 0.0, 1.0),                 # E an octave up: still a rub
            ([(0.0, 0.5, 72)], 0.0, 0.0),                 # C over F
            ([(0.0, 0.5, 66)], 1.2, 1.0),                 # F# under G, placed 1.2 s in
            ([(0.0, 0.5, 64), (0.5, 1.0, 69)], 2.0, 0.5),  # one of two, a whole loop later
        ]
        for song, offset, share in cases:
            with self.subTest(song=song, offset=offset):
                self.assertEqual(clash_share(song, theme, 2.0, offset), share)


class Loudness(unittest.TestCase):
    def test_ranges_per_kind(self):
        cases = [
            # kind, seconds, LUFS, true peak, problem expected
            ("voice", 1.5, -16.4, -3.0, None),
            ("voice", 1.5, -19.0, -3.0, "voices are at -16"),
            ("tune", 20.0, -26.0, -0.5, "true peak"),
            ("effect", 0.2, -21.5, -6.0, None),           # a click, over one 400 ms block
            ("effect", 0.2, -30.0, -14.0, "effects are at -21"),
            ("effect", 0.2, -24.0, -2.5, None),           # held down by its true peak
            ("effect", 0.2, -17.0, -2.5, "effects are at -21"),
        ]
        for kind, seconds, lufs, peak, problem in cases:
            with self.subTest(kind=kind, lufs=lufs, peak=peak):
                found = loudness_problems("x.ogg", kind, seconds, lufs, peak)
                self.assertEqual(bool(found), problem is not None, found)
                if problem:
                    self.assertIn(problem, found[0])

    def test_the_limiter_holds_peaks_and_leaves_the_rest(self):
        rate = 22050
        quiet = [0.1 * math.sin(2 * math.pi * 300 * i / rate) for i in range(rate)]
        burst = quiet[:]
        for i in range(5000, 5200):
            burst[i] *= 9.0                                   # a peak at 0.9
        out = soundgen.limit(burst, 0.5, rate)
        self.assertLessEqual(max(map(abs, out)), 0.5 + 1e-9)
        self.assertEqual(len(out), len(burst))
        self.assertAlmostEqual(max(map(abs, out[:4000])), max(map(abs, quiet[:4000])), places=6)
        self.assertAlmostEqual(max(map(abs, out[-4000:])), max(map(abs, quiet[-4000:])), places=3)


class Notation(unittest.TestCase):
    RECIPES = """
[music]
reverb: 30
[instrument harp]
program: 46
[instrument ting]
drums: yes
velocity: 40
[tune.ogg]
kind: tune
tempo: 120
parts: tune=harp:0.25 beat=ting:1
tune: C4:1 r:0.5 E4+G4:1.5
beat: 81:1 | 81:1
"""

    def test_notes_become_midi(self):
        blocks = soundgen.parse(self.RECIPES)
        song, seconds = soundgen.tune_midi(blocks, "tune.ogg", blocks["tune.ogg"], 1.0)
        self.assertEqual(seconds, 1.5)                        # three beats at 120
        melody, beat = song.tracks[1], song.tracks[2]
        ticks, ons = 0, []
        for m in melody:
            ticks += m.time
            if m.type == "note_on" and m.velocity:
                ons.append((ticks, m.note))
        self.assertEqual(ons, [(0, 60), (720, 64), (720, 67)])    # a rest of half a beat
        programs = [m.program for m in melody if m.type == "program_change"]
        self.assertEqual(programs, [46])
        volume = [m.value for m in melody if m.type == "control_change" and m.control == 7]
        self.assertEqual(volume, [64])                        # a quarter of the amplitude
        self.assertEqual({m.channel for m in beat if hasattr(m, "channel")}, {9})
        self.assertFalse([m for m in beat if m.type == "program_change"])

    def test_a_lines_voice_adds_its_mood_and_its_own_settings(self):
        blocks = soundgen.parse("""
[voice]
alpha: 0.5
pitch: 5
speed: 0.9
mood !: pitch 1 speed 1.1
mood ?: rise 400
mood .: louder 3
[glad.ogg]
kind: voice
say: wow!
pitch: -2
[asks.ogg]
kind: voice
say: do I?
[plain.ogg]
kind: voice
[odd.ogg]
kind: voice
say: hm.
""")
        cases = [
            ("glad.ogg", "wow!", 4.0, 0.99, 0.0),
            ("asks.ogg", "do I?", 5.0, 0.9, 400.0),
            ("plain.ogg", "plain", 5.0, 0.9, 0.0),           # the file name is said
        ]
        for name, text, pitch, speed, rise in cases:
            with self.subTest(name=name):
                said, options, bend = soundgen.voice_settings(blocks, blocks[name])
                self.assertEqual(said, text)
                options = dict(options)
                self.assertEqual(options["-a"], 0.5)
                self.assertAlmostEqual(options["-fm"], pitch)
                self.assertAlmostEqual(options["-r"], speed)
                self.assertEqual(bend, rise)
        with self.assertRaises(ValueError):                  # a setting the voice lacks
            soundgen.voice_settings(blocks, blocks["odd.ogg"])

    def test_bad_notes_and_instruments_are_named(self):
        cases = [("C4:1 r:0.5", notes) for notes in ("H4:1", "C4", "C4:0", "C11:1")] + [
            ("program: 46", "sox: synth {d} pluck {f}"),      # an instrument of sox's days
            ("program: 46", "program: 128"),
            ("tune=harp", "tune=lute"),
        ]
        for old, new in cases:
            with self.subTest(new=new):
                blocks = soundgen.parse(self.RECIPES.replace(old, new))
                with self.assertRaises(ValueError):
                    soundgen.tune_midi(blocks, "tune.ogg", blocks["tune.ogg"], 1.0)


if __name__ == "__main__":
    unittest.main()
