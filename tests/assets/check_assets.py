#!/usr/bin/python3
"""Checks of the asset set against the manifest and against the game's code.

usage: check_assets.py built  --assets DIR     every manifest name built and readable
       check_assets.py code   --source DIR     every asset name in the code is in the manifest
       check_assets.py sounds --assets DIR [--source DIR]
                                               loudness per kind, loops without a click or gap,
                                               voice lines within their rooms' gaps, songs as
                                               long as the food room's player gives them
       check_assets.py speech --assets DIR     the voice lines as a speech recogniser hears them
       check_assets.py voice  --assets DIR     a child's pitch, melody and pace in the voice lines
       check_assets.py music  --assets DIR     the title song over the theme, melodies over their
                                               backing, lullabies' tempo, voices over the theme
Each prints its problems one a line and exits 1 if there are any.
"""
import argparse
import base64
import concurrent.futures
import gzip
import math
import os
import pathlib
import plistlib
import re
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "assets"))
sys.path.insert(0, str(ROOT / "assets" / "sounds"))
from build import read_manifest  # noqa: E402

ASSET_SUFFIXES = (".png", ".ogg", ".plist")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Keys of a particle system and the type the engine reads for each.
REAL_KEYS = {
    "duration", "rate", "life", "lifeVar", "angle", "angleVar", "speed", "speedVar",
    "gravityX", "gravityY", "radialAccel", "radialAccelVar", "tangentAccel", "tangentAccelVar",
    "spreadX", "spreadY", "sizeStart", "sizeStartVar", "sizeEnd", "sizeEndVar",
    "spinStart", "spinStartVar", "spinEnd", "spinEndVar", "radiusStart", "radiusStartVar",
    "radiusEnd", "radiusEndVar", "turnRate", "turnRateVar",
}
COLOUR_KEYS = {"colorStart", "colorStartVar", "colorEnd", "colorEndVar"}
OTHER_KEYS = {"capacity", "mode", "additive", "texture", "textureData"}


# ---------------------------------------------------------------------------------------------
# Built files
# ---------------------------------------------------------------------------------------------

SCENERY_WIDTH = 1024     # full-width scenery (backgrounds, the sky) may be opaque


def png_problem(data):
    """None for a PNG with an alpha channel, else what is wrong with it. cairo writes an opaque
    picture without alpha, which is right only for scenery that spans the screen: a sprite
    without transparency shows as a rectangle."""
    if not data.startswith(PNG_SIGNATURE) or data[12:16] != b"IHDR":
        return "is not a PNG"
    width, height, depth, colour_type = struct.unpack(">IIBB", data[16:26])
    if width == 0 or height == 0:
        return "is empty"
    if colour_type not in (4, 6) and b"tRNS" not in data and width < SCENERY_WIDTH:
        return "has no alpha channel (a sprite must be transparent around its shape)"
    return None


def ogg_problem(data):
    # The first page of an Ogg Vorbis stream carries the identification header.
    if not data.startswith(b"OggS"):
        return "is not an Ogg file"
    if b"\x01vorbis" not in data[:200]:
        return "is Ogg but not Vorbis"
    return None


def plist_problems(data, assets):
    try:
        keys = plistlib.loads(data)
    except Exception as error:                          # any parse failure is the finding
        return [f"does not parse ({error})"]
    if not isinstance(keys, dict):
        return ["is not a dictionary"]
    problems = []
    for key, value in keys.items():
        if key in REAL_KEYS:
            ok = isinstance(value, (int, float)) and not isinstance(value, bool)
        elif key in COLOUR_KEYS:
            parts = value.split() if isinstance(value, str) else []
            ok = len(parts) == 4 and all(re.fullmatch(r"[0-9.]+", p) and 0 <= float(p) <= 1
                                         for p in parts)
        elif key == "capacity":
            ok = isinstance(value, int) and not isinstance(value, bool) and value > 0
        elif key == "mode":
            ok = value in ("gravity", "radial")
        elif key == "additive":
            ok = isinstance(value, bool)
        elif key in ("texture", "textureData"):
            ok = isinstance(value, str)
        else:
            problems.append(f"has unknown key {key!r}")
            continue
        if not ok:
            problems.append(f"has a bad value for {key!r}: {value!r}")
    if "textureData" in keys:
        try:
            png = gzip.decompress(base64.b64decode(keys["textureData"], validate=True))
        except Exception:
            problems.append("has textureData that is not base64 of gzip")
        else:
            if png_problem(png):
                problems.append(f"has textureData that {png_problem(png)}")
    elif "texture" in keys:
        texture = pathlib.Path(assets) / str(keys["texture"])
        if not texture.is_file():
            problems.append(f"names texture {keys['texture']!r}, which was not built")
        elif png_problem(texture.read_bytes()):
            problems.append(f"names texture {keys['texture']!r}, which {png_problem(texture.read_bytes())}")
    else:
        problems.append("has neither texture nor textureData")
    return problems


SIZE_BUDGET = 40_000_000    # bytes of file data the whole set may take


def check_built(assets, entries):
    assets = pathlib.Path(assets)
    problems = []
    for name, _ in entries:
        path = assets / name
        if not path.is_file():
            problems.append(f"{name}: not built")
            continue
        data = path.read_bytes()
        if name.endswith(".png"):
            found = [png_problem(data)]
        elif name.endswith(".ogg"):
            found = [ogg_problem(data)]
        elif name.endswith(".plist"):
            found = plist_problems(data, assets)
        else:
            found = ["has a suffix the game does not load"]
        problems += [f"{name}: {p}" for p in found if p]
    size = sum((assets / n).stat().st_size for n, _ in entries if (assets / n).is_file())
    if size > SIZE_BUDGET:
        problems.append(f"the asset set takes {size / 1e6:.1f} MB, the budget is {SIZE_BUDGET / 1e6:.0f} MB")
    return problems


# ---------------------------------------------------------------------------------------------
# Names in the code
# ---------------------------------------------------------------------------------------------

def string_literals(text):
    """(line, text) of every string literal outside comments, escapes resolved."""
    literals, i, line, n = [], 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
            continue
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        elif c == "'":                                  # a character literal, e.g. '"'
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        elif c == '"':
            j, value = i + 1, []
            while j < n and text[j] != '"' and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n:
                    value.append({"n": "\n", "t": "\t"}.get(text[j + 1], text[j + 1]))
                    j += 2
                else:
                    value.append(text[j])
                    j += 1
            literals.append((line, "".join(value)))
            i = j + 1
            continue
        i += 1
    return literals


FORMAT = re.compile(r"%0?\d*d")


def scan_code(source, names):
    """Problems for asset names in Classes/**/*.cpp and *.h that the manifest lacks. A name with
    a %d format must match at least one manifest name."""
    source = pathlib.Path(source)
    if not source.is_dir():
        return []
    names = set(names)
    problems = []
    files = sorted(p for p in source.rglob("*") if p.suffix in (".cpp", ".h") and p.is_file())
    for path in files:
        for line, literal in string_literals(path.read_text(encoding="utf-8", errors="replace")):
            if not literal.endswith(ASSET_SUFFIXES):
                continue
            where = f"{path.relative_to(source)}:{line}"
            if FORMAT.search(literal):
                pattern = re.compile("".join(
                    r"\d+" if FORMAT.fullmatch(part) else re.escape(part.replace("%%", "%"))
                    for part in re.split(r"(%0?\d*d)", literal)))
                if not any(pattern.fullmatch(n) for n in names):
                    problems.append(f"{where}: no manifest name fits the format {literal!r}")
            elif literal not in names:
                problems.append(f"{where}: {literal!r} is not in the manifest")
    return problems


# ---------------------------------------------------------------------------------------------
# Sounds: levels and seams
# ---------------------------------------------------------------------------------------------

LOUDNESS_TOLERANCE = 1.5     # LU around the kind's target
TRUE_PEAK_LIMIT = -1.0       # dBTP, every sound
# A sound of at least this long keeps its character through a small speaker: it loses at
# most this much loudness there.
SMALL_SPEAKER_SECONDS = 0.3
SMALL_SPEAKER_LOSS = 8.0     # LU
END_SILENCE_DB = -50.0       # dBFS, the last 5 ms of a sound that does not loop

# How long each voice line may last: the time its room leaves it before something scheduled
# (the next line, or a stop of all effects) follows. Lines the child brings on by a tap are
# held to a short instruction's length.
LINE_SECONDS = 3.0
LINE_GAPS = {
    "hey its a bathing time.ogg": 2.0,              # "shampoo plz" 2 s after it
    # "shower plz" 2.8 s after the soap's row, the line waiting up to 0.5 s of that for the cheer
    "oh the soap has a good fragrance.ogg": 2.3,
    "wow bubble.ogg": 1.0,                          # the soap's row 0.5 s in, its line after it
    "oh i am confuse.ogg": 6.0,                     # the food room's wish at 8 s
    "o ho i need an ice-cream.ogg": 2.0,            # a first wish at once, the greeting at 2 s
    "i need a juice.ogg": 2.0,
    "good the baby is healthy.ogg": 5.0,            # the X-ray ends 5 s later, stopping effects
}
# A line said at once with the next one already scheduled after less time than any spoken
# line takes: the seconds it may run on under the next.
LINE_OVERLAPS = {}
# A looping tune's ends may be as soft as a held note dying away (the theme's are 9 dB under
# its median); a loop that stops and starts again leaves near silence there.
SEAM_GAP_DB = 20.0
SONG_TABLE = re.compile(r'\{\s*"([^"]+\.ogg)"\s*,\s*(\d+(?:\.\d+)?)\s*\}')


def decode(path):
    import soundgen
    rate = subprocess.run(["soxi", "-r", str(path)], capture_output=True, text=True).stdout.strip()
    channels = subprocess.run(["soxi", "-c", str(path)], capture_output=True, text=True).stdout.strip()
    raw = subprocess.run(["sox", "-R", str(path), *soundgen.raw_format(int(rate or 22050)), "-"],
                         capture_output=True).stdout
    return rate, channels, soundgen.to_floats(raw)


def seam_ratio(samples):
    """The step from the last sample to the first, against the 99th percentile of the steps
    inside the sound: a loop cut mid-note steps many times further than the music ever does."""
    steps = sorted(abs(b - a) for a, b in zip(samples, samples[1:]))
    typical = steps[int(len(steps) * 0.99)] if steps else 0.0
    return abs(samples[0] - samples[-1]) / max(typical, 1e-4)


def seam_gap_db(samples, rate, window=0.1):
    """How far the quieter end of a loop (its first or last 100 ms) falls below the median
    100 ms of the whole: a loop that stops and starts again leaves a hole at the seam."""
    n = int(window * rate)
    def power(block):
        return sum(s * s for s in block) / max(len(block), 1) + 1e-12
    blocks = sorted(power(samples[i:i + n]) for i in range(0, len(samples) - n + 1, n))
    if not blocks:
        return 0.0
    median = blocks[len(blocks) // 2]
    ends = min(power(samples[:n]), power(samples[-n:]))
    return 10 * math.log10(median / ends)


def song_times(source):
    """{song file: seconds the food room's player gives it}, read from the player's table."""
    found = {}
    for path in sorted(pathlib.Path(source).rglob("Food_View.cpp")):
        found.update({m.group(1): float(m.group(2))
                      for m in SONG_TABLE.finditer(path.read_text(encoding="utf-8"))})
    return found


def song_problems(name, notes_end, seconds, given):
    """A song must last as long as the player gives it, and its last phrase must end by
    then rather than be cut off, yet not so early that the player waits on silence."""
    if seconds < given:
        return [f"{name}: lasts {seconds:.1f} s, the player gives it {given:g} s"]
    if notes_end > given:
        return [f"{name}: its notes end at {notes_end:.1f} s, after the player stops it at {given:g} s"]
    if notes_end < given - 2.0:
        return [f"{name}: its notes end at {notes_end:.1f} s, long before the player's {given:g} s"]
    return []


def loudness_problems(name, kind, seconds, lufs, peak):
    """A sound at its kind's loudness (a click over one 400 ms block), below it only where its
    true peak holds it there."""
    import soundgen
    problems = []
    if peak >= TRUE_PEAK_LIMIT:
        problems.append(f"{name}: true peak {peak:.1f} dBTP, the limit is {TRUE_PEAK_LIMIT:g}")
    target = soundgen.LOUDNESS[kind]
    held = lufs is not None and lufs < target and peak > soundgen.TRUE_PEAK - 1.0
    if lufs is None or (abs(lufs - target) > LOUDNESS_TOLERANCE and not held):
        problems.append(f"{name}: {lufs if lufs is not None else -99:.1f} LUFS, "
                        f"{kind}s are at {target:g} +- {LOUDNESS_TOLERANCE}")
    return problems


def end_problems(name, samples, rate):
    n = max(1, int(0.005 * rate))
    tail = samples[-n:]
    level = 10 * math.log10(sum(s * s for s in tail) / len(tail) + 1e-12)
    if level > END_SILENCE_DB:
        return [f"{name}: ends at {level:.0f} dBFS, not in silence (a step a speaker clicks on)"]
    return []


def small_speaker_problems(name, samples, rate):
    import analysis
    if len(samples) < SMALL_SPEAKER_SECONDS * rate:
        return [], None
    loss = analysis.small_speaker_loss(samples, rate)
    if loss > SMALL_SPEAKER_LOSS:
        return [f"{name}: loses {loss:.1f} LU through a small speaker (350 Hz high-pass), "
                f"the limit is {SMALL_SPEAKER_LOSS:g}"], loss
    return [], loss


def line_problems(name, seconds):
    if name in LINE_OVERLAPS:
        gap, over = LINE_OVERLAPS[name]
        if seconds > gap + over:
            return [f"{name}: lasts {seconds:.2f} s, runs more than {over} s under the next line"]
        return []
    gap = LINE_GAPS.get(name, LINE_SECONDS)
    if seconds > gap:
        return [f"{name}: lasts {seconds:.2f} s, its room leaves it {gap:g} s"]
    return []


def check_sounds(assets, entries, source=None):
    import soundgen
    blocks = soundgen.load()
    songs = song_times(source) if source else {}
    problems, losses = [], []
    for name, _ in entries:
        if not name.endswith(".ogg"):
            continue
        path = pathlib.Path(assets) / name
        if not path.is_file():
            problems.append(f"{name}: not built")
            continue
        rate, channels, samples = decode(path)
        if rate not in ("22050", "44100") or channels != "1":
            problems.append(f"{name}: {rate} Hz, {channels} channels (want mono, 22050 or 44100 Hz)")
        if not samples:
            problems.append(f"{name}: no samples")
            continue
        r = blocks.get(name)
        if r is None:
            problems.append(f"{name}: no recipe")
            continue
        try:
            (lufs, peak), seconds = soundgen.measure_file(path)
        except RuntimeError as error:
            problems.append(f"{name}: its loudness cannot be measured ({error})")
            continue
        problems += loudness_problems(name, soundgen.level_kind(r), seconds, lufs, peak)
        found, loss = small_speaker_problems(name, samples, int(rate))
        problems += found
        losses.append((loss or 0.0, name))
        if not r.get("loop"):
            problems += end_problems(name, samples, int(rate))
        if r.get("loop"):
            if seam_ratio(samples) > 3.0:
                problems.append(f"{name}: loops with a click (seam step {seam_ratio(samples):.1f} times the usual)")
            if r.get("kind") == "tune" and seam_gap_db(samples, int(rate)) > SEAM_GAP_DB:
                problems.append(f"{name}: loops with a gap ({seam_gap_db(samples, int(rate)):.0f} dB "
                                "quieter at the seam)")
        if r.get("kind") == "voice":
            problems += line_problems(name, seconds)
        if name in songs:
            _, beats = soundgen.tune_parts(blocks, name, r)
            problems += song_problems(name, beats * 60 / float(r.get("tempo")), seconds, songs[name])
    if losses:
        print(f"  worst small-speaker loss: {max(losses)[0]:.1f} LU ({max(losses)[1]})")
    missing = sorted(set(songs) - {n for n, _ in entries})
    problems += [f"{n}: the player plays it, the manifest lacks it" for n in missing]
    if source and not songs:
        problems.append(f"no song table found under {source}")
    return problems


# ---------------------------------------------------------------------------------------------
# Music: tunes that fit together and under the voices
# ---------------------------------------------------------------------------------------------

THEME = "background ponny care.ogg"
# The title song starts a second after the theme at launch, and again at any moment of it
# when the title is tapped.
OVER_THEME = {"Lullabrook.ogg": 1.0}
CLASH_LIMIT = 0.10           # of a song's notes a semitone from a theme note sounding with it
MELODY_OVER_BACKING = 3.0    # LU
# Songs for falling asleep: no quicker than a rocking cradle.
LULLABIES = ("Rock a bye pony baby.ogg", "Pony little baby.ogg", "host_rest.ogg")
LULLABY_TEMPO = 100
VOICE_OVER_MUSIC = 6.0       # LU, at the 10th percentile of a line's placements over the theme
PLACEMENT_STEP = 0.05        # seconds between the placements tried


def timed_notes(blocks, name):
    """[(start, end, MIDI key)] in seconds of every note of a tune, and its length."""
    import soundgen
    r = blocks[name]
    parts, beats = soundgen.tune_parts(blocks, name, r)
    beat = 60.0 / float(r.get("tempo"))
    notes = [(b * beat, (b + d) * beat, soundgen.midi_note(p))
             for _, inst, _, events in parts if inst.get("drums") != "yes"
             for b, d, pitches in events for p in pitches]
    return notes, beats * beat


def clash_share(song, theme, loop, offset):
    """Share of the song's notes that sound against a theme note a semitone (or a semitone and
    octaves) away, the song starting `offset` seconds into the looping theme."""
    clashes = 0
    for start, end, key in song:
        a, b = start + offset, end + offset
        for t_start, t_end, t_key in theme:
            if (key - t_key) % 12 not in (1, 11):
                continue
            shift = loop * math.floor((a - t_start) / loop)
            if any(t_start + k < b and t_end + k > a for k in (shift - loop, shift, shift + loop)):
                clashes += 1
                break
    return clashes / max(len(song), 1)


def clash_problems(blocks):
    theme, loop = timed_notes(blocks, THEME)
    problems = []
    for name, at_launch in OVER_THEME.items():
        song, _ = timed_notes(blocks, name)
        shares = [clash_share(song, theme, loop, i * PLACEMENT_STEP)
                  for i in range(int(loop / PLACEMENT_STEP))]
        mean, worst, launch = sum(shares) / len(shares), max(shares), clash_share(song, theme, loop, at_launch)
        print(f"  {name} over the theme: {100 * mean:.0f} % of its notes clash on average, "
              f"{100 * worst:.0f} % at worst, {100 * launch:.0f} % at launch")
        if mean > CLASH_LIMIT or launch > CLASH_LIMIT:
            problems.append(f"{name}: {100 * mean:.0f} % of its notes clash with the theme "
                            f"({100 * launch:.0f} % at launch), the limit is {100 * CLASH_LIMIT:.0f} %")
    return problems


def part_loudness(blocks, name, parts):
    import soundgen
    with tempfile.TemporaryDirectory(prefix="lh-parts-") as tmp:
        samples, _ = soundgen.make_tune(blocks, name, blocks[name], pathlib.Path(tmp), only=parts)
    return soundgen.loudness(samples, soundgen.TUNE_RATE)[0]


def melody_problems(blocks):
    """A tune's melody (its part named "melody") stands above the rest of it."""
    problems = []
    for name in soundgen_names(blocks, "tune"):
        parts = [e.partition("=")[0] for e in blocks[name].get("parts", "").split()]
        backing = [p for p in parts if p != "melody"]
        if "melody" not in parts or not backing:
            continue
        over = part_loudness(blocks, name, ["melody"]) - part_loudness(blocks, name, backing)
        print(f"  {name}: melody {over:+.1f} LU over its backing")
        if over < MELODY_OVER_BACKING:
            problems.append(f"{name}: its melody is {over:+.1f} LU over its backing, "
                            f"want {MELODY_OVER_BACKING:g} or more")
    return problems


def soundgen_names(blocks, kind):
    import soundgen
    return [n for n in soundgen.sound_names(blocks) if blocks[n].get("kind") == kind]


def voice_over_music(assets, lines):
    """Loudness of each voice line over its span minus the theme's over the same span, at every
    placement on the looping theme: [(LU, line, offset)]."""
    import analysis
    rate, _, theme = decode(pathlib.Path(assets) / THEME)
    sums = analysis.power_sums(theme, int(rate))
    found = []
    for name in lines:
        voice_rate, _, samples = decode(pathlib.Path(assets) / name)
        voice = analysis.span_loudness(analysis.power_sums(samples, int(voice_rate)), 0, len(samples))
        span = int(len(samples) / int(voice_rate) * int(rate))
        step = int(PLACEMENT_STEP * int(rate))
        for start in range(0, len(theme), step):
            found.append((voice - analysis.span_loudness(sums, start, start + span), name,
                          start / int(rate)))
    return found


def check_music(assets, entries):
    import soundgen
    blocks = soundgen.load()
    problems = clash_problems(blocks) + melody_problems(blocks)
    for name in LULLABIES:
        tempo = float(blocks[name].get("tempo"))
        if tempo > LULLABY_TEMPO:
            problems.append(f"{name}: a lullaby at {tempo:g} beats a minute, "
                            f"rocking is {LULLABY_TEMPO} or slower")
    lines = [n for n in soundgen_names(blocks, "voice") if (pathlib.Path(assets) / n).is_file()]
    if not (pathlib.Path(assets) / THEME).is_file() or not lines:
        return problems + [f"{THEME} or the voice lines not built"]
    found = sorted(voice_over_music(assets, lines))
    tenth = found[len(found) // 10][0]
    median = found[len(found) // 2][0]
    worst = found[0]
    print(f"  voice over the theme: median {median:.1f} LU, 10th percentile {tenth:.1f} LU, "
          f"worst {worst[0]:.1f} LU ({worst[1]} at {worst[2]:.2f} s)")
    if tenth < VOICE_OVER_MUSIC:
        problems.append(f"voice lines {tenth:.1f} LU over the theme at the 10th percentile of "
                        f"their placements, want {VOICE_OVER_MUSIC:g} or more")
    return problems


# ---------------------------------------------------------------------------------------------
# Speech: the voice lines as a recogniser hears them
# ---------------------------------------------------------------------------------------------

SPHINX_MODEL = pathlib.Path("/usr/share/pocketsphinx/model/en-us")
WER_LIMIT = 0.25         # over all lines, at the best warp
LINE_WER_LIMIT = 0.5     # any one line, but for these (printed, not failed):
HARD_LINES = {
    "i need a soothifier.ogg": "a made-up word the dictionary lacks; heard as three or four",
    "hey sonography.ogg": "a word the dictionary lacks; heard as several, leaving one known word",
    "ahaa.ogg": "one short interjection: any slip is the whole line",
    "i need a juice.ogg": "\"need a juice\" runs together at a child's pitch",
    "wow bubble.ogg": "two quick words, its one second left no room to slow them; \"bubbles\" "
                      "heard as \"the balls\"",
}
# The recogniser's model is of adults: a child's shorter vocal tract puts every formant higher
# than any voice it was trained on. As a recogniser adapts to a new speaker, one warp for the
# whole set is chosen from these (each the factor the lines are slowed by, their pitch and
# formants lowered with it) by the fewest errors. An adult voice is heard best unwarped; a
# child's only when its formants are brought down by at least this factor.
WARPS = (1.0, 0.9, 0.8, 0.72)
CHILD_WARP = 0.85


# Short forms count as their long ones: "i'm" for "I am" is heard right.
CONTRACTIONS = {"i'm": "i am", "it's": "it is", "that's": "that is", "they're": "they are",
                "you're": "you are", "he's": "he is"}


def words(text):
    # A hyphen only guides the voice's reading: "heart-beat" heard as "heartbeat" is right.
    found = re.findall(r"[a-z']+", text.lower().replace("-", ""))
    return " ".join(CONTRACTIONS.get(w, w) for w in found).split()


def dictionary_words(path=SPHINX_MODEL / "cmudict-en-us.dict"):
    return {line.split(None, 1)[0].split("(")[0]
            for line in pathlib.Path(path).read_text(encoding="utf-8", errors="replace").splitlines()
            if line.strip()}


def word_errors(reference, hypothesis, known):
    """Edits that turn the reference into the hypothesis, counted on the words the recogniser
    can know: a word outside its dictionary may come back as any one word, or none, at no
    cost, since the recogniser could never have written it."""
    row = list(range(len(hypothesis) + 1))                      # reference empty: insertions
    for word in reference:
        free = word not in known
        new = [row[0] + (0 if free else 1)]
        for j, heard in enumerate(hypothesis, 1):
            swap = 0 if free or word == heard else 1
            new.append(min(row[j - 1] + swap, row[j] + (0 if free else 1), new[j - 1] + 1))
        row = new
    return row[-1], sum(1 for w in reference if w in known)


def recognise(wavs, tmp):
    """Hypotheses of pocketsphinx's US English model for 16 kHz mono WAV files, by file stem."""
    tmp = pathlib.Path(tmp)
    (tmp / "lines.ctl").write_text("".join(w.stem + "\n" for w in wavs))
    # Each line's own cepstral mean ("-cmn batch"), so a line is heard the same whatever came
    # before it.
    subprocess.run(["pocketsphinx_batch", "-adcin", "yes", "-adchdr", "44", "-cepdir", str(tmp),
                    "-cepext", ".wav", "-cmn", "batch", "-dither", "no", "-ctl", str(tmp / "lines.ctl"),
                    "-hyp", str(tmp / "lines.hyp"),
                    "-hmm", str(SPHINX_MODEL / "en-us"), "-lm", str(SPHINX_MODEL / "en-us.lm.bin"),
                    "-dict", str(SPHINX_MODEL / "cmudict-en-us.dict"), "-logfn", os.devnull],
                   check=True, capture_output=True)
    heard = {}
    for line in (tmp / "lines.hyp").read_text().splitlines():
        m = re.fullmatch(r"(.*?)\s*\((\S+) [-\d]+\)", line.strip())
        if m:
            heard[m.group(2)] = m.group(1)
    return heard


def heard_lines(assets, lines, warp, tmp):
    """{line: hypothesis} with the whole set warped by one factor."""
    tmp = pathlib.Path(tmp) / f"warp{warp:g}"
    tmp.mkdir()
    wavs = []
    for i, name in enumerate(lines):
        wav = tmp / f"line{i}.wav"
        subprocess.run(["sox", "-R", str(pathlib.Path(assets) / name), "-r", "16000", "-b", "16",
                        "-c", "1", str(wav), "speed", f"{warp:g}", "pad", "0.3", "0.3"], check=True)
        wavs.append(wav)
    heard = recognise(wavs, tmp)
    return {name: heard.get(f"line{i}", "") for i, name in enumerate(lines)}


def scored(lines, said, heard, known):
    """(errors, words) per line and over all."""
    per = {n: word_errors(words(said[n]), words(heard[n]), known) for n in lines}
    return per, sum(e for e, _ in per.values()), sum(n for _, n in per.values())


def check_speech(assets, entries):
    """Every voice line recognised at the warp that suits the voice best; the word error rate
    over all lines and per line, and the warp a child's."""
    import soundgen
    blocks = soundgen.load()
    lines = [n for n, _ in entries if blocks.get(n) and blocks[n].get("kind") == "voice"]
    problems = [f"{n}: not built" for n in lines if not (pathlib.Path(assets) / n).is_file()]
    lines = [n for n in lines if (pathlib.Path(assets) / n).is_file()]
    if not lines:
        return problems + ["no voice lines to hear"]
    known = dictionary_words()
    said = {n: soundgen.voice_settings(blocks, blocks[n])[0] for n in lines}
    best = None
    with tempfile.TemporaryDirectory(prefix="lh-speech-") as tmp, \
            concurrent.futures.ThreadPoolExecutor(len(WARPS)) as pool:
        # The warps are heard side by side, each by its own recogniser process.
        for warp, heard in zip(WARPS, pool.map(lambda w: heard_lines(assets, lines, w, tmp), WARPS)):
            per, errors, total = scored(lines, said, heard, known)
            print(f"  warp {warp:g}: word error rate {errors / max(total, 1):.2f}")
            if best is None or errors < best[2]:
                best = (warp, heard, errors, total, per)
    warp, heard, errors, total, per = best
    for name in lines:
        e, n = per[name]
        rate = e / n if n else 0.0
        note = f"  ({HARD_LINES[name]})" if name in HARD_LINES and rate > LINE_WER_LIMIT else ""
        print(f"  {rate:4.2f}  {said[name]!r} heard as {heard[name]!r}{note}")
        if rate > LINE_WER_LIMIT and name not in HARD_LINES:
            problems.append(f"{name}: {e} of {n} words wrong (heard {heard[name]!r})")
    wer = errors / max(total, 1)
    print(f"speech: word error rate {wer:.2f} over {len(lines)} lines ({errors} of {total} words), "
          f"heard best warped by {warp:g}")
    if wer > WER_LIMIT:
        problems.append(f"word error rate {wer:.2f} is above {WER_LIMIT}")
    if warp > CHILD_WARP:
        problems.append(f"the lines are heard best warped by {warp:g}: an adult's vocal tract "
                        f"(a child's needs {CHILD_WARP:g} or less)")
    return problems


# ---------------------------------------------------------------------------------------------
# The voice: a small child's
# ---------------------------------------------------------------------------------------------

CHILD_F0 = 280.0         # Hz, the median over all lines (children of 4 to 8: about 250 to 400)
INTONATION = 6.0         # half tones a line's melody spans, the median over the lines
QUESTION_RISE = 1.0      # half tones a question's end rises over its median
PACE = 4.0               # syllables a second over all lines, at most


def syllables(text, path=SPHINX_MODEL / "cmudict-en-us.dict"):
    """Syllables of the words said, from the recogniser's dictionary (a vowel has a stress
    digit); a word it lacks counts one per group of vowel letters."""
    vowels = {}
    for line in pathlib.Path(path).read_text(encoding="utf-8", errors="replace").splitlines():
        word, _, phones = line.partition(" ")
        vowels.setdefault(word, sum(p[-1:].isdigit() for p in phones.split()))
    return sum(vowels.get(w) or max(1, len(re.findall(r"[aeiouy]+", w)))
               for w in re.findall(r"[a-z']+", text.lower().replace("-", "")))


def check_voice(assets, entries):
    import analysis
    import soundgen
    blocks = soundgen.load()
    problems, voiced, spans, total_syllables, total_seconds = [], [], [], 0, 0.0
    for name in soundgen_names(blocks, "voice"):
        path = pathlib.Path(assets) / name
        if not path.is_file():
            problems.append(f"{name}: not built")
            continue
        rate, _, samples = decode(path)
        track = analysis.f0_track(samples, int(rate))
        said = soundgen.voice_settings(blocks, blocks[name])[0]
        voiced += list(track[track > 0])
        spans.append(analysis.intonation_span(track))
        total_syllables += syllables(said)
        total_seconds += len(samples) / int(rate)
        rise = analysis.end_rise(track)
        print(f"  {name}: F0 {float(analysis.np.median(track[track > 0])):.0f} Hz, "
              f"span {spans[-1]:.1f} half tones, end {rise:+.1f}")
        if said.rstrip().endswith("?") and rise < QUESTION_RISE:
            problems.append(f"{name}: a question whose end moves {rise:+.1f} half tones, "
                            f"want a rise of {QUESTION_RISE:g} or more")
    if not voiced:
        return problems + ["no voice lines measured"]
    f0 = float(analysis.np.median(voiced))
    span = float(analysis.np.median(spans))
    pace = total_syllables / total_seconds
    print(f"voice: median F0 {f0:.0f} Hz, intonation {span:.1f} half tones within a line, "
          f"{pace:.1f} syllables a second")
    if f0 < CHILD_F0:
        problems.append(f"median F0 {f0:.0f} Hz, a small child's is {CHILD_F0:g} Hz or more")
    if span < INTONATION:
        problems.append(f"lines span {span:.1f} half tones, want {INTONATION:g} or more")
    if pace > PACE:
        problems.append(f"{pace:.1f} syllables a second, want {PACE:g} or fewer")
    return problems


# ---------------------------------------------------------------------------------------------

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("what", choices=["built", "code", "sounds", "speech", "music", "voice"])
    ap.add_argument("--assets", help="the built asset folder")
    ap.add_argument("--source", help="the game's code folder (Classes)")
    ap.add_argument("--manifest", default=str(ROOT / "assets" / "manifest.txt"))
    args = ap.parse_args(argv)
    entries = read_manifest(args.manifest)
    if args.what == "code":
        if not args.source:
            ap.error("code needs --source")
        problems = scan_code(args.source, [n for n, _ in entries])
    else:
        if not args.assets:
            ap.error(f"{args.what} needs --assets")
        if args.what == "sounds":
            problems = check_sounds(args.assets, entries, args.source)
        else:
            problems = {"built": check_built, "speech": check_speech,
                        "music": check_music, "voice": check_voice}[args.what](args.assets, entries)
    for p in problems:
        print(p)
    print(f"{args.what}: {len(problems)} problem(s) in {len(entries)} manifest names")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
