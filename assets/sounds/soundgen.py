#!/usr/bin/python3
"""Make the game's sounds from the recipes in recipes.txt.

Voice lines are read by Festival and voiced by hts_engine with its HTS voice, made a small
child's inside the vocoder; tunes
are written as MIDI and played by fluidsynth on the General MIDI soundfont; effects are
synthesised by sox. Every sound is levelled to the loudness of its kind (EBU R 128, measured by
ffmpeg) and encoded by oggenc with a serial number derived from the file name, so the same
recipe always gives the same bytes.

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
RATE = 22050           # voices and effects
TUNE_RATE = 44100      # tunes: the soundfont's bells and harps keep their sparkle
OGG_QUALITY = "2"
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
HTS_VOICE = "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice"

# Integrated loudness every sound of a kind is brought to (LUFS). A voice line stands 10 LU
# over the music that plays under it, so that even over the theme's loudest bars it is clearly
# above it; effects sit between.
LOUDNESS = {"voice": -16.0, "tune": -26.0, "effect": -21.0}
SHORT = 0.4            # one loudness block: a shorter sound is measured over one, padded
TRUE_PEAK = -2.0       # dBTP ceiling before encoding (Vorbis adds up to about half a dB)
END_FADE = 0.02        # seconds a sound that does not loop fades out over, before...
END_SILENCE = 0.01     # ...the silence it ends in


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
        shared = sorted(h2 for h2 in blocks if h2.startswith("instrument ") or h2 == "music")
    for header in [name] + shared:
        if header in blocks:
            h.update(("[" + header + "]\n" + "\n".join(blocks[header].lines) + "\n").encode())
    return h.hexdigest()


# ---------------------------------------------------------------------------------------------
# Samples: 16-bit mono raw, held as array('h') or as floats while mixing
# ---------------------------------------------------------------------------------------------

def run(cmd, data=None, env=None):
    result = subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, cmd))} failed:\n"
                           f"{result.stderr.decode(errors='replace')}")
    return result.stdout


def raw_format(rate=RATE):
    return ["-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(rate)]


RAW = raw_format()


def sox_synth(args):
    """Samples of 'sox -n' with the given synth and effect arguments."""
    return to_floats(run(["sox", "-R", "-n", *RAW, "-", *args]))


def sox_effects(samples, args, rate=RATE):
    if not args:
        return samples
    scale = max(1.0, max(map(abs, samples), default=0.0))
    pcm = to_pcm([s / scale for s in samples])
    out = run(["sox", "-R", *raw_format(rate), "-", *raw_format(rate), "-", *args], pcm)
    return [s * scale for s in to_floats(out)]


def decode(path, rate=RATE):
    """Mono samples of any file sox reads, at the given rate."""
    return to_floats(run(["sox", "-R", str(path), *raw_format(rate), "-"]))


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


def ebur128(input_args, data=None):
    """What ffmpeg's ebur128 filter prints (with the true peak) for the input it is given."""
    result = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-nostats", *input_args,
                             "-af", "ebur128=peak=true:framelog=verbose", "-f", "null", "-"],
                            input=data, capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"ffmpeg failed:\n{result.stderr.decode(errors='replace')}")
    return result.stderr.decode(errors="replace")


def loudness(samples, rate):
    """(integrated loudness in LUFS, true peak in dBTP) after EBU R 128, measured by ffmpeg. A
    sound shorter than one 0.4 s block is measured over one (padded with silence), as a
    listener hears a click against the sounds around it."""
    samples = list(samples) + [0.0] * max(0, int(math.ceil(SHORT * rate)) + 1 - len(samples))
    scale = max(1.0, max(map(abs, samples), default=0.0))      # the mix may run past full scale
    text = ebur128(["-f", "s16le", "-ar", str(rate), "-ac", "1", "-i", "-"],
                   to_pcm([s / scale for s in samples]))
    lufs, peak = parse_ebur128(text)
    offset = 20 * math.log10(scale)
    return (None if lufs is None else lufs + offset), peak + offset


def measure_file(path):
    """((loudness or None when silent, true peak), seconds) of a built sound."""
    rate = int(subprocess.run(["soxi", "-r", str(path)], capture_output=True, text=True).stdout or 0)
    if rate <= 0:
        raise RuntimeError(f"soxi cannot read {path}")
    samples = decode(path, rate)
    return loudness(samples, rate), len(samples) / rate


def parse_ebur128(text):
    summary = text[text.rfind("Summary:"):]
    i = re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary)
    p = re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary)
    if not i or not p:
        raise RuntimeError("ffmpeg's ebur128 printed no summary")
    lufs = float(i.group(1)) if i.group(1) != "-inf" else None
    return lufs, float(p.group(1)) if p.group(1) != "-inf" else -99.0


def level_kind(r):
    """The kind whose loudness a sound takes: its own, or another named by 'level' (a jingle
    written as a tune sits with the effects)."""
    kind = r.get("level", r.get("kind"))
    if kind not in LOUDNESS:
        raise ValueError(f"{r.header}: no loudness for {kind!r}")
    return kind


def level(samples, kind, rate):
    """Gain to the loudness of the kind, held under the true-peak ceiling; where the peaks
    would pass it, a limiter takes them down first."""
    if not any(samples):
        raise ValueError("the sound is silent")
    lufs, peak = loudness(samples, rate)
    if lufs is None or lufs < -70:
        raise ValueError("the sound is too quiet to measure")
    for _ in range(4):
        gain_db = LOUDNESS[kind] - lufs
        if peak + gain_db <= TRUE_PEAK:
            break
        samples = limit(scaled(samples, gain_db), 10 ** ((TRUE_PEAK - 1.0) / 20), rate)
        lufs, peak = loudness(samples, rate)
    return scaled(samples, min(LOUDNESS[kind] - lufs, TRUE_PEAK - peak))


def scaled(samples, gain_db):
    g = 10 ** (gain_db / 20)
    return [s * g for s in samples]


def limit(samples, ceiling, rate, ahead=0.003, release=0.06):
    """A look-ahead peak limiter: the gain falls smoothly before a sample would pass the
    ceiling and recovers over the release time, so speech keeps its shape without clipping."""
    import collections
    n = max(1, int(ahead * rate))
    want = [min(1.0, ceiling / abs(s)) if s else 1.0 for s in samples]
    # Lowest wanted gain over the next 2n samples (a sliding minimum)...
    low, window = [0.0] * len(want), collections.deque()
    for i in range(len(want) + 2 * n - 1, -1, -1):
        if i < len(want):
            while window and want[window[-1]] >= want[i]:
                window.pop()
            window.append(i)
        while window and window[0] > i + 2 * n:
            window.popleft()
        if i < len(want) and window:
            low[i] = want[window[0]]
    # ...averaged over n, so the gain ramps down ahead of the peak, then let go slowly.
    out, acc, g, back = [], 0.0, 1.0, 1.0 - math.exp(-1.0 / (release * rate))
    for i, s in enumerate(samples):
        acc += low[i] - (low[i - n] if i >= n else 1.0)
        target = min((acc + n) / n, low[i])          # the window starts on n gains of 1
        g = target if target < g else g + (target - g) * back
        out.append(s * g)
    return out


def trim_tail(samples, rate, floor_db=-60.0):
    """Cut what rings on below floor_db of the peak, with a short fade."""
    floor = max(map(abs, samples), default=0.0) * 10 ** (floor_db / 20)
    end = len(samples)
    while end > 0 and abs(samples[end - 1]) < floor:
        end -= 1
    fade = min(end, int(0.05 * rate))
    out = samples[:end]
    for i in range(fade):
        out[end - 1 - i] *= i / fade
    return out


def fit_length(samples, seconds, loop, rate=RATE, fade=0.01):
    """Cut to the length; a looping sound gets what lies past its end folded onto its start
    (ringing notes carry over the seam as they would in an endless loop) or crossfaded into it
    (noise), so the seam has no click."""
    n = int(round(seconds * rate))
    tail = samples[n:]
    out = samples[:n] + [0.0] * max(0, n - len(samples))
    if loop == "fold":
        for i, s in enumerate(tail):
            out[i % n] += s
    elif loop.startswith("crossfade"):
        x = int(round(float(loop.split()[1]) * rate))
        if len(tail) < x:
            raise ValueError(f"crossfade needs {x / rate:.2f} s rendered past the loop length")
        for i in range(x):
            w = math.sin(0.5 * math.pi * i / x)                  # equal-power crossfade
            out[i] = out[i] * w + tail[i] * math.cos(0.5 * math.pi * i / x)
    elif loop:
        raise ValueError(f"unknown loop kind {loop!r}")
    else:
        fade = min(n, int(fade * rate))                          # no click at a hard cut
        for i in range(fade):
            out[n - 1 - i] *= i / fade
    return out


# ---------------------------------------------------------------------------------------------
# Voice lines: Festival's HTS voice, younger inside the vocoder
# ---------------------------------------------------------------------------------------------

RISE_SECONDS = 0.45    # a question's rise bends this much of the line's end


def voice_settings(blocks, r):
    """(text, vocoder options, rise in cents) of a voice line: the shared [voice] settings, the
    mood its last mark gives (glad '!', asking '?', warm '.') and the line's own settings."""
    v = blocks["voice"]
    text = r.get("say", r.header[:-4])
    pitch, speed, rise = float(v.get("pitch", "0")), float(v.get("speed", "1")), 0.0
    for source in (v.get("mood " + text.rstrip()[-1:], ""), " ".join(
            f"{k} {r.get(k)}" for k in ("pitch", "speed", "rise") if r.get(k))):
        words = source.split()
        for key, value in zip(words[::2], words[1::2]):
            if key == "pitch":
                pitch += float(value)
            elif key == "speed":
                speed *= float(value)
            elif key == "rise":
                rise += float(value)
            else:
                raise ValueError(f"{r.header}: unknown voice setting {key!r}")
    return text, [("-a", float(v.get("alpha", "0.45"))), ("-fm", pitch), ("-r", speed),
                  ("-jf", float(v.get("intonation", "1")))], rise


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def make_voice(blocks, name, r, tmp):
    """Festival reads the text and writes the full-context labels of its phones; hts_engine
    voices them with the child's settings (Festival's own HTS module ignores the all-pass
    constant and the half tones)."""
    text, options, rise = voice_settings(blocks, r)
    v = blocks["voice"]
    labels, wav = tmp / "voice.lab", tmp / "voice.wav"
    script = tmp / "say.scm"
    script.write_text(
        f"({v.get('festival', 'voice_cmu_us_slt_arctic_hts')})\n"
        f"(set! utt (utt.synth (Utterance Text {scheme_string(text)})))\n"
        f"(hts_dump_feats utt hts_feats_list {scheme_string(str(labels))})\n", encoding="utf-8")
    run(["festival", "--batch", str(script)])
    if not labels.is_file() or not labels.read_text().strip():
        raise RuntimeError(f"{name}: festival wrote no labels for {text!r}")
    run(["hts_engine", "-m", v.get("htsvoice", HTS_VOICE),
         *[str(x) for k, value in options for x in (k, f"{value:.4f}")], "-ow", str(wav), str(labels)])
    samples = sox_effects(decode(wav), v.get("post", "").split() + r.get("post", "").split())
    if rise:
        # The voice's own questions fall at the end; the last word is bent up instead. Only
        # its pitch moves, by a few half tones, so the child's timbre stays the vocoder's.
        start = max(0.0, len(samples) / RATE - RISE_SECONDS)
        samples = sox_effects(samples, ["bend", "-f", "50", "-o", "16",
                                        f"{start:.3f},{rise:.0f},{RISE_SECONDS - 0.1:.3f}"])
    return samples


# ---------------------------------------------------------------------------------------------
# Effects: sox layers
# ---------------------------------------------------------------------------------------------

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


# ---------------------------------------------------------------------------------------------
# Tunes: notes as text, written as MIDI, played by fluidsynth
# ---------------------------------------------------------------------------------------------

NOTE = re.compile(r"([A-G])([#b]?)(-?\d)")
SEMITONE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
TICKS = 480            # MIDI ticks a beat
DRUMS = 9              # the General MIDI percussion channel


def midi_note(pitch):
    """MIDI key number of 'C4', 'F#5', 'Bb2' (A4 = 69), or of a plain number (percussion)."""
    if pitch.isdigit():
        return int(pitch)
    m = NOTE.fullmatch(pitch)
    if not m:
        raise ValueError(f"bad pitch {pitch!r} (want e.g. C4, F#3, Bb5)")
    n = SEMITONE[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)] + 12 * (int(m.group(3)) - 4)
    if not -69 <= n <= 58:
        raise ValueError(f"pitch {pitch!r} is outside the MIDI range")
    return 69 + n


def parse_notes(text):
    """'E5:1 r:0.5 C4+E4+G4:3 | ...' -> [(beat, beats, [pitches])]; bars '|' are for the eye."""
    events, beat = [], 0.0
    for word in text.replace("|", " ").split():
        pitches, sep, beats = word.rpartition(":")
        if not sep:
            raise ValueError(f"bad note {word!r} (want PITCH:BEATS)")
        beats = float(beats)
        if beats <= 0:
            raise ValueError(f"bad note {word!r} (a note lasts more than 0 beats)")
        if pitches != "r":
            events.append((beat, beats, pitches.split("+")))
        beat += beats
    return events, beat


def tune_parts(blocks, name, r, only=None):
    """[(part, instrument block, gain, events)] and the tune's length in beats (of all its
    parts, even when only some are kept)."""
    parts, length = [], 0.0
    for entry in r.get("parts", "").split():
        part, _, rest = entry.partition("=")
        instrument, _, gain = rest.partition(":")
        inst = blocks.get("instrument " + instrument)
        if inst is None:
            raise ValueError(f"{name}: no [instrument {instrument}]")
        events, beats = parse_notes(" ".join(r.all(part)))
        if only is None or part in only:
            parts.append((part, inst, float(gain or 1), events))
        length = max(length, beats)
    if not parts:
        raise ValueError(f"{name}: a tune needs parts")
    return parts, length


def tune_midi(blocks, name, r, tail_seconds, only=None):
    """A standard MIDI file (format 1) of the tune: one track and channel a part, its program,
    volume, reverb send and velocity from the part's instrument; an end marker tail_seconds
    after the last beat so that fluidsynth renders what still rings."""
    import mido
    tempo = float(r.get("tempo"))
    parts, beats = tune_parts(blocks, name, r, only)
    music = blocks.get("music")
    default_reverb = int(music.get("reverb", "40")) if music else 40
    song = mido.MidiFile(type=1, ticks_per_beat=TICKS)
    head = mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=int(round(60e6 / tempo)), time=0)])
    song.tracks.append(head)
    channels = [c for c in range(16) if c != DRUMS]
    for part, inst, gain, events in parts:
        drums = inst.get("drums") == "yes"
        if not drums and not channels:
            raise ValueError(f"{name}: more than 15 parts")
        channel = DRUMS if drums else channels.pop(0)
        track = mido.MidiTrack()
        if not drums:
            if not (inst.get("program") or "").isdigit() or int(inst.get("program")) > 127:
                raise ValueError(f"{name}: [{inst.header}] needs a General MIDI program 0..127")
            track.append(mido.Message("program_change", channel=channel,
                                      program=int(inst.get("program")), time=0))
        # Channel volume falls as 40 log10(cc / 127) dB: the square root makes the part's gain
        # an amplitude factor.
        volume = max(1, min(127, round(127 * math.sqrt(min(1.0, gain)))))
        for control, value in ((7, volume), (10, 64), (91, int(inst.get("reverb", default_reverb))),
                               (93, 0)):
            track.append(mido.Message("control_change", channel=channel, control=control,
                                      value=value, time=0))
        velocity = int(inst.get("velocity", "90"))
        legato = float(inst.get("legato", "0.95"))
        timed = []
        for beat, dur, pitches in events:
            for p in pitches:
                key = midi_note(p)
                timed.append((round(beat * TICKS), 1, key))
                timed.append((round((beat + dur * legato) * TICKS), 0, key))
        timed.sort()
        now = 0
        for tick, on, key in timed:
            track.append(mido.Message("note_on" if on else "note_off", channel=channel, note=key,
                                      velocity=velocity if on else 0, time=tick - now))
            now = tick
        song.tracks.append(track)
    end = round((beats + tail_seconds * tempo / 60) * TICKS)
    head.append(mido.MetaMessage("marker", text="end", time=end))
    return song, beats * 60 / tempo


def make_tune(blocks, name, r, tmp, tail=3.0, only=None):
    """(samples, seconds of its beats) of a tune, or of only the named parts of it."""
    song, length = tune_midi(blocks, name, r, tail, only)
    mid, wav = tmp / "tune.mid", tmp / "tune.wav"
    song.save(str(mid))
    # One core and no chorus: the same notes always give the same samples. The mix is taken
    # as 32-bit floats, so no dither noise is added.
    run(["fluidsynth", "-q", "-n", "-i", "-r", str(TUNE_RATE), "-g", "0.5",
         "-o", "synth.cpu-cores=1", "-o", "synth.chorus.active=0", "-o", "synth.reverb.active=1",
         "-o", "synth.reverb.room-size=0.5", "-o", "synth.reverb.damp=0.4",
         "-o", "synth.reverb.width=0.8", "-o", "synth.reverb.level=0.6",
         "-T", "wav", "-O", "float", "-F", str(wav), SOUNDFONT, str(mid)],
        env={"PATH": "/usr/bin:/bin", "HOME": str(tmp)})
    # Both channels to one, at half each: the parts are all panned to the middle.
    samples = to_floats(run(["sox", "-R", str(wav), *raw_format(TUNE_RATE), "-",
                             "remix", "1v0.5,2v0.5"]))
    return sox_effects(samples, r.get("post", "").split(), TUNE_RATE), length


# ---------------------------------------------------------------------------------------------

def render(blocks, name):
    """(finished samples of one sound (levelled, cut, looped), their rate)."""
    r = blocks[name]
    kind = r.get("kind")
    rate = RATE
    with tempfile.TemporaryDirectory(prefix="lh-sound-") as tmp:
        tmp = pathlib.Path(tmp)
        length = None
        if kind == "voice":
            samples = make_voice(blocks, name, r, tmp)
        elif kind == "effect":
            samples = make_effect(blocks, name, r, tmp)
        elif kind == "tune":
            samples, length = make_tune(blocks, name, r, tmp)
            rate = TUNE_RATE
        else:
            raise ValueError(f"{name}: unknown kind {kind!r}")
    loop = r.get("loop", "")
    if r.get("length"):
        length = float(r.get("length"))
    elif kind == "tune" and not loop:
        length = None                    # a tune that does not loop rings out to its end
    if loop and length is None:
        raise ValueError(f"{name}: a looping sound needs a length")
    if length is not None:
        samples = fit_length(samples, length, loop, rate, 0.25 if kind == "tune" else 0.01)
    elif kind == "tune":
        samples = trim_tail(samples, rate)
    if not loop:
        samples = end_in_silence(samples, rate)
    return level(samples, level_kind(r), rate), rate


def end_in_silence(samples, rate):
    """A short fade and a little silence at the end: a reverb tail cut by its padding would
    otherwise stop on a step."""
    fade = min(len(samples), int(END_FADE * rate))
    out = list(samples)
    for i in range(fade):
        out[len(out) - 1 - i] *= (i / fade) ** 2
    return out + [0.0] * int(END_SILENCE * rate)


def make(blocks, name, out_dir):
    """Render one sound and encode it to out_dir/name."""
    samples, rate = render(blocks, name)
    target = pathlib.Path(out_dir) / name
    partial = target.with_name(target.name + ".part")
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    run(["oggenc", "-Q", "-r", "-R", str(rate), "-C", "1", "-B", "16", "-q", OGG_QUALITY,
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
