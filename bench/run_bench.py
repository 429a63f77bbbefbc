#!/usr/bin/env python3
"""Side-by-side benchmarks, run by scripts/bench under one Xvfb server.

renderer: the stress scene through the engine's OpenGL window renderer, the same quads as one
raw SDL_RenderGeometry batch, and an SFML sprite program, at several sprite counts. Runs are
interleaved (each repetition runs every program at every count, the order rotating), each
figure is the median over repetitions, and ratios are engine / raw and SFML / engine within
one run. Wall time and processor time (all threads of the process) are both given: on a
machine shared with other work the processor time is the steadier one.

startup: the desktop host in a window from process start to its first presented frame, with
its own phases (LH_STARTUP_TIMES), beside a raw SDL program that opens a window and an OpenGL
renderer and presents one frame.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

FRAMES = {0: 2000, 2000: 60, 10000: 16, 20000: 10}


def run_stress(build, program, sprites):
    exe = os.path.join(build, "bench", "stress_" + program)
    out = subprocess.run([exe, str(sprites), str(FRAMES.get(sprites, 10))], capture_output=True, text=True,
                         timeout=600)
    if out.returncode != 0:
        sys.exit(f"{program} {sprites}: exit {out.returncode}: {out.stderr.strip()}")
    words = out.stdout.split()
    return float(words[1]), float(words[3])


def renderer(args):
    programs = ["engine", "raw", "sfml"]
    counts = [int(c) for c in args.sprites.split(",")]
    samples = {(p, c): [] for p in programs for c in counts}
    for rep in range(args.reps):
        order = programs[rep % 3:] + programs[:rep % 3]
        for c in counts:
            for p in order:
                samples[(p, c)].append(run_stress(args.build, p, c))
        print(f"renderer: repetition {rep + 1} of {args.reps} done", file=sys.stderr)
    med = {k: (statistics.median(w for w, _ in v), statistics.median(c for _, c in v)) for k, v in samples.items()}
    print("| sprites | engine wall / cpu ms | raw batch wall / cpu ms | SFML wall / cpu ms "
          "| engine / raw (wall, cpu) | SFML / engine (wall, cpu) |")
    print("|---|---|---|---|---|---|")
    for c in counts:
        e, r, s = med[("engine", c)], med[("raw", c)], med[("sfml", c)]
        print(f"| {c:,} | {e[0]:.2f} / {e[1]:.2f} | {r[0]:.2f} / {r[1]:.2f} | {s[0]:.2f} / {s[1]:.2f} "
              f"| {e[0] / r[0]:.3f}, {e[1] / r[1]:.3f} | {s[0] / e[0]:.3f}, {s[1] / e[1]:.3f} |")


def first_frame(cmd):
    env = dict(os.environ, LH_STARTUP_TIMES="1")
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    phases = None
    for line in p.stderr:
        if line.startswith("startup:"):
            total = (time.perf_counter() - start) * 1000
            phases = {k: float(v) for k, v in (w.split("=") for w in line.split()[1:])}
            break
    p.stderr.close()
    p.wait(timeout=60)
    if phases is None:
        sys.exit(f"{cmd[0]}: no start-up line")
    return total, phases


def startup(args):
    host = [os.path.join(args.build, "host", "desktop", "little-hooves"), "--seconds", "0.2"]
    raw = [os.path.join(args.build, "bench", "stress_raw"), "0", "1"]
    totals, raws, phases = [], [], {}
    for rep in range(args.reps * 3):
        t, ph = first_frame(host)
        totals.append(t)
        for k, v in ph.items():
            phases.setdefault(k, []).append(v)
        raws.append(first_frame(raw)[0])
    host_ms, raw_ms = statistics.median(totals), statistics.median(raws)
    print("| phase (desktop host, window, OpenGL) | ends at, ms after main() |")
    print("|---|---|")
    for k, v in phases.items():
        print(f"| {k} | {statistics.median(v):.1f} |")
    print()
    print("| process start to first presented frame | ms |")
    print("|---|---|")
    print(f"| desktop host | {host_ms:.1f} |")
    print(f"| raw SDL: window, OpenGL renderer, one frame | {raw_ms:.1f} |")
    print(f"| before main() (libraries), host | {host_ms - statistics.median(phases['first-frame']):.1f} |")
    print(f"| ratio host / raw | {host_ms / raw_ms:.2f} |")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--sprites", default="0,2000,10000,20000")
    ap.add_argument("sections", nargs="*", default=["renderer", "startup"])
    args = ap.parse_args()
    print(f"<!-- {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, load average "
          f"{os.getloadavg()[0]:.1f}, LP_NUM_THREADS={os.environ.get('LP_NUM_THREADS', 'all')} -->")
    for s in args.sections:
        print(f"\n### {s}\n")
        {"renderer": renderer, "startup": startup}[s](args)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
