#!/usr/bin/python3
"""Build the game's asset set: pictures, sounds and particle systems, into one flat folder.

usage: build.py --out DIR [--jobs N] [--only KIND ...] [--sound NAME ...]

Every step is incremental: a result is remade only when the hash of its sources differs from
the stamp the last build left in DIR/.stamps (or the result is missing), and the same sources
always give the same bytes. Pictures render in a process of their own while the sounds are
made, both spread over N jobs. A full build ends by checking that every name in manifest.txt
exists in DIR; missing names are printed and the build fails.
"""
import argparse
import hashlib
import os
import pathlib
import subprocess
import sys
import time
from concurrent.futures import ProcessPoolExecutor

sys.dont_write_bytecode = True          # keep the source tree free of __pycache__
HERE = pathlib.Path(__file__).resolve().parent
MANIFEST = HERE / "manifest.txt"
PYTHON = "/usr/bin/python3"
KINDS = ("pictures", "sounds", "particles")


def read_manifest(path=MANIFEST):
    """[(name, [screen, ...])] in file order. Lines are 'name<TAB>screens'; '#' lines and blank
    lines are comments."""
    entries = []
    for number, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        name, sep, screens = line.partition("\t")
        if not sep or not screens.split():
            raise ValueError(f"{path}:{number}: expected 'name<TAB>screens', got {line!r}")
        entries.append((name, screens.split()))
    return entries


def missing_names(out, entries):
    return [name for name, _ in entries if not (pathlib.Path(out) / name).is_file()]


# ---------------------------------------------------------------------------------------------
# Pictures: the picture engineers' renderer, run as it is
# ---------------------------------------------------------------------------------------------

def start_pictures(out, jobs):
    stamps = out / ".stamps"
    # A module whose stamp is current but one of whose files went missing is rendered again.
    for listing in stamps.glob("pictures-*.list"):
        names = listing.read_text(encoding="utf-8").split("\n")
        if any(n and not (out / n).is_file() for n in names):
            listing.with_suffix(".sha256").unlink(missing_ok=True)
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    return subprocess.Popen([PYTHON, str(HERE / "pictures" / "render.py"), "--out", str(out),
                             "--jobs", str(jobs)], env=env)


# ---------------------------------------------------------------------------------------------
# Sounds
# ---------------------------------------------------------------------------------------------

def _make_sound(name, out):
    sys.path.insert(0, str(HERE / "sounds"))
    import soundgen
    soundgen.make(soundgen.load(), name, out)
    return name


def build_sounds(out, jobs, only_names=None):
    sys.path.insert(0, str(HERE / "sounds"))
    import soundgen
    blocks = soundgen.load()
    names = soundgen.sound_names(blocks)
    if only_names:
        unknown = sorted(set(only_names) - set(names))
        if unknown:
            raise SystemExit(f"build: no recipe for {', '.join(unknown)}")
        names = sorted(only_names)
    stamps = out / ".stamps"
    todo = []
    for name in names:
        digest = soundgen.digest(blocks, name)
        stamp = stamps / f"sound-{name}.sha256"
        if (out / name).is_file() and stamp.is_file() and stamp.read_text() == digest:
            continue
        todo.append((name, digest, stamp))
    failed = []
    with ProcessPoolExecutor(max_workers=jobs) as pool:
        futures = [(pool.submit(_make_sound, n, str(out)), n, d, s) for n, d, s in todo]
        for future, name, digest, stamp in futures:
            try:
                future.result()
            except Exception as error:          # report every broken recipe, not just the first
                failed.append(name)
                print(f"sounds: {name}: {error}", file=sys.stderr)
                continue
            stamp.write_text(digest)
    print(f"sounds: {len(todo) - len(failed)} made, {len(names) - len(todo)} up to date")
    return not failed


# ---------------------------------------------------------------------------------------------
# Particle systems
# ---------------------------------------------------------------------------------------------

def build_particles(out):
    sys.path.insert(0, str(HERE / "particles"))
    import particles
    h = hashlib.sha256()
    for p in sorted((HERE / "particles").glob("*.py")):
        h.update(p.name.encode() + b"\0" + p.read_bytes())
    digest = h.hexdigest()
    stamp = out / ".stamps" / "particles.sha256"
    if stamp.is_file() and stamp.read_text() == digest and not missing_names(
            out, [(n, []) for n in particles.outputs()]):
        print(f"particles: 0 made, {len(particles.outputs())} up to date")
        return True
    made = particles.build(out)
    stamp.write_text(digest)
    print(f"particles: {len(made)} made")
    return True


# ---------------------------------------------------------------------------------------------

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="the asset folder to fill")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", nargs="+", choices=KINDS,
                    help="build only these kinds (skips the manifest check)")
    ap.add_argument("--sound", nargs="+", metavar="NAME",
                    help="make only these sounds (implies --only sounds)")
    args = ap.parse_args(argv)
    out = pathlib.Path(args.out).resolve()
    (out / ".stamps").mkdir(parents=True, exist_ok=True)
    for partial in out.glob("*.part"):         # left by an interrupted build
        partial.unlink()
    jobs = max(1, args.jobs)
    kinds = set(args.only or (["sounds"] if args.sound else KINDS))
    started = time.monotonic()

    pictures = start_pictures(out, jobs) if "pictures" in kinds else None
    ok = True
    if "particles" in kinds:
        ok &= build_particles(out)
    if "sounds" in kinds:
        ok &= build_sounds(out, jobs, args.sound)
    if pictures is not None and pictures.wait() != 0:
        print("pictures: the renderer failed", file=sys.stderr)
        ok = False
    if not ok:
        return 1

    if kinds == set(KINDS):
        entries = read_manifest()
        missing = missing_names(out, entries)
        if missing:
            print(f"build: {len(missing)} of {len(entries)} names in {MANIFEST.name} were not built:",
                  file=sys.stderr)
            for name in missing:
                print(f"  {name}", file=sys.stderr)
            return 1
        files = [p for p in out.iterdir() if p.is_file()]
        # Usually a misspelt picture name: the game would never load it.
        extra = sorted({p.name for p in files} - {n for n, _ in entries})
        if extra:
            print(f"build: {len(extra)} files are not in {MANIFEST.name}: {', '.join(extra)}",
                  file=sys.stderr)
        size = sum(p.stat().st_size for p in files)
        print(f"assets: {len(files)} files, {size / 1e6:.1f} MB in {out} "
              f"({time.monotonic() - started:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
