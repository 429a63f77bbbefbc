#!/usr/bin/python3
"""Make the game's sounds from the recipes in recipes.txt.

Voice lines are spoken by espeak-ng, effects and tunes are synthesised by sox, the layers and
notes are mixed here, every sound is brought to the same gated loudness, and oggenc encodes it
with a serial number derived from the file name, so the same recipe always gives the same bytes.

usage: soundgen.py --out DIR [NAME ...]      (all sounds when no name is given)
"""
import argparse
import array
import hashlib
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import zlib

HERE = pathlib.Path(__file__).resolve().parent
RECIPES = HERE / "recipes.txt"
RATE = 22050
TARGET_DB = -20.0      # gated RMS that every sound is brought to
PEAK_DB = -1.0         # ...unless that would push its peak above this
OGG_QUALITY = "2"
BLOCK = RATE // 20     # 50 ms blocks for the loudness measure


# ---------------------------------------------------------------------------------------------
# Recipes
# ---------------------------------------------------------------------------------------------

class Recipe:
    """One block of recipes.txt: its header, its raw lines and its keys (a key may repeat)."""

    def __init__(self, header, line):
        self.header = header
        self.line = line
        self.lines = []
        self.keys = {}

    def get(self, key, default=None):
        values = self.keys.get(key)
        return values[-1] if values else default

    def all(self, key):
        return self.keys.get(key, [])


def parse(text, source="recipes.txt"):
    """Blocks by header. Headers ending in .ogg are sounds; others ([voice], [instrument X]) are
    settings the sounds share."""
    blocks = {}
    current = None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split(" #", 1)[0].rstrip() if not raw.lstrip().startswith("#") else ""
        if not line.strip():
            continue
        m = re.fullmatch(r"\[(.+)\]", line.strip())
        if m:
            header = m.group(1).strip()
            if header in blocks:
                raise ValueError(f"{source}:{number}: [{header}] appears twice")
            current = blocks[header] = Recipe(header, number)
            continue
        if current is None:
            raise ValueError(f"{source}:{number}: a line before the first [block]")
        key, sep, value = line.partition(":")
        if not sep:
            raise ValueError(f"{source}:{number}: expected 'key: value', got {line.strip()!r}")
        current.lines.append(line.strip())
        current.keys.setdefault(key.strip(), []).append(value.strip())
    return blocks


def load():
    return parse(RECIPES.read_text(encoding="utf-8"))


def sound_names(blocks):
    return sorted(h for h in blocks if h.endswith(".ogg"))


def digest(blocks, name):
    """Hash of everything the sound depends on: its block, the shared blocks its kind reads and
    this generator's source."""
    r = blocks[name]
    h = hashlib.sha256(pathlib.Path(__file__).read_bytes())
    shared = []
    if r.get("kind") == "voice":
        shared = ["voice"]
    elif r.get("kind") == "tune":
        shared = sorted(h2 for h2 in blocks if h2.startswith("instrument "))
    for header in [name] + shared:
        h.update(("[" + header + "]\n" + "\n".join(blocks[header].lines) + "\n").encode())
    return h.hexdigest()


# ---------------------------------------------------------------------------------------------
# Samples: 16-bit mono raw at RATE, held as array('h') or as floats while mixing
# ---------------------------------------------------------------------------------------------

def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, cmd))} failed:\n{result.stderr.decode(errors='replace')}")
    return result.stdout


RAW = ["-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(RATE)]


def sox_synth(args):
    """Samples of 'sox -n' with the given synth and effect arguments."""
    return to_floats(run(["sox", "-R", "-n", *RAW, "-", *args]))


def sox_effects(samples, args):
    if not args:
        return samples
    scale = max(1.0, max(map(abs, samples), default=0.0))
    pcm = to_pcm([s / scale for s in samples])
    out = run_input(["sox", "-R", *RAW, "-", *RAW, "-", *args], pcm)
    return [s * scale for s in to_floats(out)]


def run_input(cmd, data):
    result = subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} failed:\n{result.stderr.decode(errors='replace')}")
    return result.stdout


def to_floats(raw):
    a = array.array("h")
    a.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder != "little":
        a.byteswap()
    return [s / 32768.0 for s in a]


def to_pcm(samples):
    a = array.array("h", (max(-32768, min(32767, int(round(s * 32767.0)))) for s in samples))
    if sys.byteorder != "little":
        a.byteswap()
    return a.tobytes()


def mix_into(mix, samples, at, gain=1.0):
    start = int(round(at * RATE))
    end = start + len(samples)
    if end > len(mix):
        mix.extend([0.0] * (end - len(mix)))
    for i, s in enumerate(samples, start):
        mix[i] += s * gain


def gated_loudness_db(samples):
    """Mean power of the 50 ms blocks that are not near-silent, in dB of full scale: quiet gaps
    and tails do not make a short sound look soft."""
    powers = []
    for i in range(0, max(1, len(samples) - BLOCK + 1), BLOCK):
        block = samples[i:i + BLOCK]
        if block:
            powers.append(sum(s * s for s in block) / len(block))
    loud = [p for p in powers if p > 1e-6]                       # -60 dB absolute gate
    if not loud:
        return -120.0
    mean = sum(loud) / len(loud)
    loud = [p for p in loud if p > mean * 10 ** (-15 / 10)]      # relative gate, 15 dB down
    return 10 * math.log10(sum(loud) / len(loud))


def normalise(samples):
    peak = max(map(abs, samples), default=0.0)
    if peak == 0.0:
        return samples
    gain_db = TARGET_DB - gated_loudness_db(samples)
    gain_db = min(gain_db, PEAK_DB - 20 * math.log10(peak))
    g = 10 ** (gain_db / 20)
    return [s * g for s in samples]


def fit_length(samples, seconds, loop):
    """Cut to the length; a looping sound gets what lies past its end folded onto its start
    (ringing notes carry over the seam as they would in an endless loop) or crossfaded into it
    (noise), so the seam has no click."""
    n = int(round(seconds * RATE))
    tail = samples[n:]
    out = samples[:n] + [0.0] * max(0, n - len(samples))
    if loop == "fold":
        for i, s in enumerate(tail):
            out[i % n] += s
    elif loop.startswith("crossfade"):
        x = int(round(float(loop.split()[1]) * RATE))
        if len(tail) < x:
            raise ValueError(f"crossfade needs {x / RATE:.2f} s rendered past the loop length")
        for i in range(x):
            w = math.sin(0.5 * math.pi * i / x)                  # equal-power crossfade
            out[i] = out[i] * w + tail[i] * math.cos(0.5 * math.pi * i / x)
    elif loop:
        raise ValueError(f"unknown loop kind {loop!r}")
    else:
        fade = min(n, int(0.01 * RATE))                          # no click at a hard cut
        for i in range(fade):
            out[n - 1 - i] *= i / fade
    return out


# ---------------------------------------------------------------------------------------------
# Kinds
# ---------------------------------------------------------------------------------------------

def make_voice(blocks, name, r, tmp):
    settings = blocks["voice"]
    text = r.get("say", name[:-4])
    wav = tmp / "voice.wav"
    run(["espeak-ng", *settings.get("espeak", "").split(), "-w", str(wav), text])
    return sox_effects(to_floats(run(["sox", "-R", str(wav), *RAW, "-"])),
                       settings.get("post", "").split() + r.get("post", "").split())


def make_effect(blocks, name, r, tmp):
    mix = []
    for layer in r.all("layer"):
        words = layer.split()
        at = 0.0
        if re.fullmatch(r"@[0-9.]+", words[0]):
            at = float(words.pop(0)[1:])
        mix_into(mix, sox_synth(words), at)
    if not mix:
        raise ValueError(f"{name}: an effect needs at least one layer")
    return sox_effects(mix, r.get("post", "").split())


NOTE = re.compile(r"([A-G])([#b]?)(-?\d)")
SEMITONE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def frequency(pitch):
    m = NOTE.fullmatch(pitch)
    if not m:
        raise ValueError(f"bad pitch {pitch!r} (want e.g. C4, F#3, Bb5)")
    n = SEMITONE[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)] + 12 * (int(m.group(3)) - 4)
    return 440.0 * 2 ** (n / 12)


def parse_notes(text):
    """'E5:1 r:0.5 C4+E4+G4:3 | ...' -> [(beat, beats, [pitches])]; bars '|' are for the eye."""
    events, beat = [], 0.0
    for word in text.replace("|", " ").split():
        pitches, sep, beats = word.rpartition(":")
        if not sep:
            raise ValueError(f"bad note {word!r} (want PITCH:BEATS)")
        beats = float(beats)
        if pitches != "r":
            events.append((beat, beats, pitches.split("+")))
        beat += beats
    return events, beat


def make_tune(blocks, name, r, tmp):
    tempo = float(r.get("tempo"))
    spb = 60.0 / tempo
    cache = {}
    mix, length = [], 0.0
    for entry in r.get("parts", "").split():
        part, _, rest = entry.partition("=")
        instrument, _, gain = rest.partition(":")
        inst = blocks.get("instrument " + instrument)
        if inst is None:
            raise ValueError(f"{name}: no [instrument {instrument}]")
        release = float(inst.get("release", "0.1"))
        events, beats = parse_notes(" ".join(r.all(part)))
        length = max(length, beats * spb)
        for beat, dur, pitches in events:
            for p in pitches:
                f = frequency(p)
                d = dur * spb + release
                key = (instrument, round(f, 3), round(d, 4))
                if key not in cache:
                    args = inst.get("sox").format(f=f, f2=2 * f, f3=3 * f, fo=f / 2, d=d, r=release)
                    cache[key] = sox_synth(args.split())
                mix_into(mix, cache[key], beat * spb, float(gain or 1))
    return sox_effects(mix, r.get("post", "").split()), length


def render(blocks, name):
    """The finished samples of one sound (normalised, cut, looped)."""
    r = blocks[name]
    kind = r.get("kind")
    with tempfile.TemporaryDirectory(prefix="lh-sound-") as tmp:
        tmp = pathlib.Path(tmp)
        length = None
        if kind == "voice":
            samples = make_voice(blocks, name, r, tmp)
        elif kind == "effect":
            samples = make_effect(blocks, name, r, tmp)
        elif kind == "tune":
            samples, length = make_tune(blocks, name, r, tmp)
        else:
            raise ValueError(f"{name}: unknown kind {kind!r}")
    if r.get("length"):
        length = float(r.get("length"))
    loop = r.get("loop", "")
    if loop and length is None:
        raise ValueError(f"{name}: a looping sound needs a length")
    if length is not None:
        samples = fit_length(samples, length, loop)
    return normalise(samples)


def make(blocks, name, out_dir):
    """Render one sound and encode it to out_dir/name."""
    samples = render(blocks, name)
    target = pathlib.Path(out_dir) / name
    partial = target.with_name(target.name + ".part")
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    run_input(["oggenc", "-Q", "-r", "-R", str(RATE), "-C", "1", "-B", "16", "-q", OGG_QUALITY,
               "-s", str(serial), "-o", str(partial), "-"], to_pcm(samples))
    os.replace(partial, target)
    return target


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("names", nargs="*")
    args = ap.parse_args()
    blocks = load()
    pathlib.Path(args.out).mkdir(parents=True, exist_ok=True)
    for name in args.names or sound_names(blocks):
        make(blocks, name, args.out)
        print(name)


if __name__ == "__main__":
    main()
