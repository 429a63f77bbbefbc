#!/usr/bin/env python3
"""Plays a replay script through the desktop host headless and checks its trace.

The script's own lines of the form `#> EVENT VALUE` (e.g. `#> effect.play thank you.ogg`,
`#> scene.replace Bath_View`) are what the trace must show, in that order; other events may lie
between them. Screenshots the script takes land in the working directory (--out, else a
temporary one).

The script is played twice: with pictures decoded on the worker threads (the default) and on
the frame loop (--decode-threads 0). Both traces and every screenshot must be identical.

usage: check_replay.py GAME REPLAY [--out DIR] [--assets DIR]
       check_replay.py --trace TRACE REPLAY     (a trace another host wrote, e.g. the browser's)
"""
import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path

# The field that names what an event is about.
KEY_FIELD = {"effect.play": "file", "music.play": "file", "scene.replace": "scene",
             "host.call": "method", "log": "text", "host.gate": "state", "host.timeLimit": "state",
             "audio.cap": "value"}


def expectations(replay: Path):
    out = []
    for number, line in enumerate(replay.read_text().splitlines(), 1):
        line = line.strip()
        if line.startswith("#>"):
            ev, _, value = line[2:].strip().partition(" ")
            out.append((number, ev, value.strip()))
    return out


def describe(event):
    ev = event.get("ev", "")
    return f'{event.get("t", 0):8.3f} {ev} {event.get(KEY_FIELD.get(ev, ""), "")}'.rstrip()


def check(trace, wanted):
    """Index of the first expectation not found in order, or None when all are."""
    at = 0
    for i, (_, ev, value) in enumerate(wanted):
        while at < len(trace):
            event = trace[at]
            at += 1
            if event.get("ev") == ev and (not value or str(event.get(KEY_FIELD.get(ev, ""), "")) == value):
                break
        else:
            return i
    return None


def play(args, work: Path, extra):
    """The trace of one headless run in `work`, or None when the game failed."""
    work.mkdir(parents=True, exist_ok=True)
    trace_file = work / (args.replay.stem + ".jsonl")
    command = [args.game, "--headless", "--mute", "--replay", str(args.replay.resolve()),
               "--trace", str(trace_file)] + extra
    if args.assets:
        command += ["--assets", args.assets]
    run = subprocess.run(command, cwd=work, capture_output=True, text=True, timeout=240)
    if run.returncode != 0:
        print(f"{' '.join(command)} exited with {run.returncode}\n{run.stderr}", file=sys.stderr)
        return None
    return [json.loads(line) for line in trace_file.read_text().splitlines() if line.strip()]


def same_runs(replay: Path, runs):
    """Whether every run gave the first one's trace and screenshots."""
    (first_dir, first), others = runs[0], runs[1:]
    shots = sorted(p.name for p in first_dir.glob("*.png"))
    for where, trace in others:
        if trace != first:
            at = next((i for i, (a, b) in enumerate(zip(first, trace)) if a != b), min(len(first), len(trace)))
            print(f"{replay}: the trace of {where.name} differs from event {at}:", file=sys.stderr)
            for events in (first, trace):
                print("  " + (describe(events[at]) if at < len(events) else "(ends)"), file=sys.stderr)
            return False
        for shot in shots:
            if (where / shot).read_bytes() != (first_dir / shot).read_bytes():
                print(f"{replay}: screenshot {shot} of {where.name} differs", file=sys.stderr)
                return False
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game", nargs="?")
    parser.add_argument("replay", type=Path, nargs="?")
    parser.add_argument("--out", type=Path)
    parser.add_argument("--assets")
    parser.add_argument("--trace", type=Path, help="check this trace instead of running GAME")
    args = parser.parse_args()
    if args.trace and args.game and not args.replay:
        args.game, args.replay = None, Path(args.game)
    if not args.replay or not (args.trace or args.game):
        parser.error("GAME REPLAY or --trace TRACE REPLAY is needed")

    wanted = expectations(args.replay)
    if not wanted:
        print(f"{args.replay}: no '#>' expectations", file=sys.stderr)
        return 1
    if args.trace:
        trace = [json.loads(line) for line in args.trace.read_text().splitlines() if line.strip()]
    else:
        trace = run_game(args)
        if trace is None:
            return 1
    return report(args.replay, trace, wanted)


def run_game(args):
    with tempfile.TemporaryDirectory() as scratch:
        work = args.out or Path(scratch)
        runs = []
        for name, extra in (("", []), ("on-frame-loop", ["--decode-threads", "0"])):
            where = work / name
            result = play(args, where, extra)
            if result is None:
                return None
            runs.append((where, result))
        return runs[0][1] if same_runs(args.replay, runs) else None


def report(replay, trace, wanted):
    missing = check(trace, wanted)
    if missing is None:
        print(f"{replay.name}: {len(wanted)} expectations met in {len(trace)} events")
        return 0
    number, ev, value = wanted[missing]
    print(f"{replay}:{number}: not in the trace after the expectations before it: {ev} {value}",
          file=sys.stderr)
    print("effects and scenes of the trace:", file=sys.stderr)
    for event in trace:
        if event.get("ev") in ("effect.play", "scene.replace"):
            print("  " + describe(event), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
