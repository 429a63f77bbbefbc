#!/usr/bin/python3
"""The game as a user gets it: installed with `cmake --install` into a staging folder (from the
build folder, or from a fresh one that built only what ./play builds), or from the Debian
packages unpacked into a throw-away root, and run from there headless.

usage: check_install.py stage|play|package --build DIR --source DIR --version V --app-id ID
                        --maintainer M --work DIR
Prints every failed check and exits 1 when there was one.
"""
import argparse
import gzip
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tarfile

import cairo

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)
    return ok


def run(cmd, env=None, cwd=None, timeout=120):
    full_env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    full_env.pop("LITTLE_HOOVES_ASSETS", None)
    full_env.update(env or {})
    return subprocess.run([str(c) for c in cmd], capture_output=True, text=True, env=full_env, cwd=cwd,
                          timeout=timeout)


def manifest_names(source):
    names = []
    for line in (source / "assets" / "manifest.txt").read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#") and "\t" in line:
            names.append(line.split("\t", 1)[0])
    return names


def colours(png):
    """Distinct colours over a sample of the picture's pixels."""
    surface = cairo.ImageSurface.create_from_png(str(png))
    data, stride = bytes(surface.get_data()), surface.get_stride()
    seen = set()
    for y in range(0, surface.get_height(), 7):
        row = data[y * stride:(y + 1) * stride]
        for x in range(0, surface.get_width(), 7):
            seen.add(row[x * 4:x * 4 + 3])
    return len(seen), surface.get_width(), surface.get_height()


def no_build_paths(program, args):
    data = program.read_bytes()
    for path in {str(args.source), str(args.build)}:
        check(path.encode() not in data, f"{program} contains the build path {path}")


def play_installed(program, args, work):
    """Title screenshot, a replay into a room, the version: all from the installed tree."""
    work.mkdir(parents=True, exist_ok=True)
    version = run([program, "--version"])
    check(version.returncode == 0 and version.stdout.strip() == f"little-hooves {args.version}",
          f"--version says {version.stdout.strip()!r}, the project version is {args.version}")

    shot = work / "title.png"
    r = run([program, "--headless", "--seconds", "1", "--size", "800x600", "--screenshot", shot])
    if check(r.returncode == 0, f"installed headless run exit {r.returncode}: {r.stderr[-2000:]}"):
        expected = (program.parent.parent / "share" / "little-hooves" / "assets").resolve()
        check(f"assets: {expected}" in r.stderr, f"the installed program did not use {expected}: {r.stderr[:500]}")
        check("cannot load" not in r.stderr, "an installed asset is missing: " +
              "; ".join(l for l in r.stderr.splitlines() if "cannot load" in l)[:500])
        n, w, h = colours(shot)
        check((w, h) == (800, 600) and n > 50, f"title screenshot {w}x{h} with {n} colours: flat or wrong size")

    script, trace = work / "room.replay", work / "room.jsonl"
    script.write_text("wait 1\ntap 512 230\nwait 1.5\ntap 512 384\nwait 3\nquit\n")
    r = run([program, "--headless", "--replay", script, "--trace", trace])
    if check(r.returncode == 0, f"installed replay exit {r.returncode}: {r.stderr[-2000:]}"):
        text = trace.read_text(encoding="utf-8")
        check('"scene":"Bed_View"' in text, "the replay did not reach the bed room")


def validate_metadata(root, args):
    desktop = root / "share" / "applications" / f"{args.app_id}.desktop"
    metainfo = root / "share" / "metainfo" / f"{args.app_id}.metainfo.xml"
    r = run(["desktop-file-validate", desktop])
    check(r.returncode == 0 and not r.stdout.strip(), f"desktop-file-validate: {r.stdout}{r.stderr}")
    r = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    check(r.returncode == 0, f"appstreamcli validate: {r.stdout}{r.stderr}")
    text = metainfo.read_text(encoding="utf-8")
    check(f'<release version="{args.version}"' in text, f"the metainfo has no release {args.version}")
    # The game plays from 480x320 up: a small screen is recommended against, not refused.
    lengths = re.findall(r"<(requires|recommends)>\s*<display_length compare=\"(\w+)\">(\d+)<", text)
    check(lengths == [("recommends", "ge", "320")], f"the metainfo's display length is {lengths}, not recommends >= 320")
    # Every screenshot it names is one the build made, and shows something.
    for name in re.findall(r"/([\w-]+\.png)</image>", text):
        shot = args.build / "screenshots" / name
        if check(shot.is_file(), f"the metainfo names {name}, the build made no {shot}"):
            n, _, _ = colours(shot)
            check(n > 50, f"screenshot {name} is nearly one colour")
    entry = desktop.read_text(encoding="utf-8")
    check(f"StartupWMClass={args.app_id}\n" in entry and f"Icon={args.app_id}\n" in entry,
          "the menu entry's window class and icon are not the application id")


def check_tree(root, args, program):
    assets = root / "share" / "little-hooves" / "assets"
    installed = sorted(p.name for p in assets.iterdir()) if assets.is_dir() else []
    check(installed == sorted(manifest_names(args.source)),
          f"installed assets differ from the manifest: extra {sorted(set(installed) - set(manifest_names(args.source)))[:5]}, "
          f"missing {sorted(set(manifest_names(args.source)) - set(installed))[:5]}")
    wanted = [program, root / "share" / "man" / "man6" / "little-hooves.6.gz",
              root / "share" / "doc" / "little-hooves" / "copyright",
              root / "share" / "doc" / "little-hooves" / "changelog.gz",
              root / "share" / "icons" / "hicolor" / "scalable" / "apps" / f"{args.app_id}.svg"]
    wanted += [root / "share" / "icons" / "hicolor" / f"{s}x{s}" / "apps" / f"{args.app_id}.png"
               for s in (16, 24, 32, 48, 64, 128, 256, 512)]
    for path in wanted:
        check(path.is_file(), f"not installed: {path.relative_to(root)}")
    for size in (16, 512):
        icon = root / "share" / "icons" / "hicolor" / f"{size}x{size}" / "apps" / f"{args.app_id}.png"
        if icon.is_file():
            n, w, h = colours(icon)
            check((w, h) == (size, size), f"icon {size} is {w}x{h}")
    page = root / "share" / "man" / "man6" / "little-hooves.6.gz"
    man = gzip.decompress(page.read_bytes()).decode("utf-8") if page.is_file() else ""
    for section in (".SH OPTIONS", ".SH KEYS", ".SH FILES", '.SH "EXIT STATUS"', r"\-\-headless", "settings.ini"):
        check(section in man, f"the man page has no {section!r}")
    # Written for people: value names, not CLI11's types and checks; the keys said once.
    raw = re.findall(r"\b(?:TEXT|UINT|INT|FLOAT|NONNEGATIVE|Excludes)\b[^\n]*", man)
    check(not raw, f"the man page shows the parser's types: {raw[:3]}")
    check(r"\fB\-h\fR, \fB\-\-help\fR" in man, "the man page does not say '-h, --help'")
    # (--help ends with a short form of the KEYS, FILES and EXIT STATUS sections.)
    for twice in ("Keys:", "Settings:", "Exit status:"):
        check(twice not in man, f"the man page says {twice!r} besides its own section")


def asset_search(program, args, work):
    """The search order through the installed program, and what it says when nothing will do."""
    prefix_assets = str((program.parent.parent / "share" / "little-hooves" / "assets").resolve())
    alone = work / "alone" / "bin"
    alone.mkdir(parents=True, exist_ok=True)
    lonely = alone / "little-hooves"
    shutil.copy2(program, lonely)
    empty = work / "empty"
    empty.mkdir(exist_ok=True)
    headless = ["--headless", "--seconds", "0.1"]
    cases = [
        # program, flag, variable, exit code, what stderr must say
        (program, None, None, 0, f"assets: {prefix_assets}"),
        (program, str(args.build / "assets"), None, 0, f"assets: {args.build / 'assets'}"),
        (program, None, str(args.build / "assets"), 0, f"assets: {args.build / 'assets'}"),
        (program, str(args.build / "assets"), str(empty), 0, f"assets: {args.build / 'assets'}"),
        (program, str(empty), None, 4, f"--assets {empty} (holds no pictures)"),
        (program, str(work / "nowhere"), None, 4, f"--assets {work / 'nowhere'} (no such folder)"),
        (program, None, str(empty), 4, f"LITTLE_HOOVES_ASSETS={empty} (holds no pictures)"),
        (lonely, None, None, 4, f"{alone.parent / 'share' / 'little-hooves' / 'assets'} (no such folder)"),
    ]
    for exe, flag, variable, code, said in cases:
        cmd = [exe] + headless + (["--assets", flag] if flag else [])
        r = run(cmd, env={"LITTLE_HOOVES_ASSETS": variable} if variable else None)
        label = f"{exe.parent.parent.name}/bin flag={flag} variable={variable}"
        check(r.returncode == code, f"{label}: exit {r.returncode}, wanted {code}: {r.stderr[-600:]}")
        check(said in r.stderr, f"{label}: stderr does not say {said!r}: {r.stderr[-600:]}")
        if code == 4:
            check(len(r.stderr.strip().splitlines()) == 1, f"{label}: more than one line: {r.stderr!r}")
    r = run([lonely] + headless)
    for place in ("--assets", "LITTLE_HOOVES_ASSETS", "share/little-hooves/assets", "build-tree-assets.txt"):
        check(place in r.stderr, f"the no-assets message does not name {place}: {r.stderr!r}")


def exit_codes(program, work):
    cases = [(["--help"], 0), (["--version"], 0), (["--sparkle"], 1), (["--size", "big"], 1),
             (["--seconds", "soon"], 1), (["--headless"], 1), (["--replay", str(work / "none.replay")], 1)]
    for flags, code in cases:
        r = run([program] + flags)
        check(r.returncode == code, f"{' '.join(flags)}: exit {r.returncode}, wanted {code}")
    help_text = run([program, "--help"]).stdout
    for word in ("F11", "Escape", "settings.ini", "Exit status"):
        check(word in help_text, f"--help does not name {word}")


def stage(args, build=None, work=None):
    build = build or args.build
    work = work or args.work / "stage"
    shutil.rmtree(work, ignore_errors=True)
    prefix = "/opt/little-hooves"
    r = run(["cmake", "--install", build, "--prefix", prefix], env={"DESTDIR": str(work / "root")})
    if not check(r.returncode == 0, f"cmake --install: {r.stdout[-1500:]}{r.stderr[-1500:]}"):
        return
    root = work / "root" / prefix.lstrip("/")
    program = root / "bin" / "little-hooves"
    check_tree(root, args, program)
    no_build_paths(program, args)
    validate_metadata(root, args)
    play_installed(program, args, work / "run")
    asset_search(program, args, work)
    exit_codes(program, work)


def play_targets(source):
    """What ./play builds for the desktop game (its last `cmake --build ... --target` line)."""
    lines = [l for l in (source / "play").read_text(encoding="utf-8").splitlines()
             if l.strip().startswith("cmake --build --preset release --target")]
    return lines[-1].split("--target", 1)[1].split() if lines else []


def play(args):
    """`./play` then `cmake --install`, as a parent would: a fresh build folder that built only
    ./play's targets installs whole."""
    work = args.work / "play"
    shutil.rmtree(work, ignore_errors=True)
    build = work / "build"
    targets = play_targets(args.source)
    if not check(targets, "./play names no targets"):
        return
    r = run(["cmake", "-S", args.source, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
             "-DLH_BUILD_TESTS=OFF", "-DLH_BUILD_BENCH=OFF"], timeout=300)
    if not check(r.returncode == 0, f"configure: {r.stdout[-1500:]}{r.stderr[-1500:]}"):
        return
    r = run(["cmake", "--build", build, "-j4", "--target"] + targets, timeout=900)
    if not check(r.returncode == 0, f"building {targets}: {r.stdout[-1500:]}{r.stderr[-1500:]}"):
        return
    stage(args, build, work / "stage")
    shutil.rmtree(build, ignore_errors=True)


def deb_fields(deb):
    fields = {}
    for line in run(["dpkg-deb", "--field", deb]).stdout.splitlines():
        key, sep, value = line.partition(": ")
        if sep and not line.startswith(" "):
            fields[key] = value
    return fields


def data_member(deb):
    """The data member's entries as (name, mode, owner, time, size) and its files' bytes."""
    r = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(deb)], capture_output=True)
    entries, contents = [], {}
    with tarfile.open(fileobj=io.BytesIO(r.stdout)) as tar:
        for m in tar:
            entries.append((m.name, m.mode, m.uid, m.gid, m.mtime, m.size))
            if m.isfile():
                contents[m.name] = tar.extractfile(m).read()
    return entries, contents


def package(args):
    work = args.work / "package"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    r = run(["cmake", "--build", args.build, "--target", "package"], timeout=600)
    if not check(r.returncode == 0, f"the package target: {r.stdout[-1500:]}{r.stderr[-1500:]}"):
        return
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    deb = args.build / f"little-hooves_{args.version}_{arch}.deb"
    data = args.build / f"little-hooves-data_{args.version}_all.deb"
    if not check(deb.is_file() and data.is_file(), f"no {deb} and {data}"):
        return
    for pkg in (deb, data):
        fields = deb_fields(pkg)
        check(fields.get("Version") == args.version, f"{pkg.name}: version {fields.get('Version')}")
        check(fields.get("Section") == "games", f"{pkg.name}: section {fields.get('Section')}")
        check(fields.get("Maintainer") == args.maintainer, f"{pkg.name}: maintainer {fields.get('Maintainer')}")
    fields = deb_fields(data)
    check(fields.get("Architecture") == "all", f"the data package's architecture is {fields.get('Architecture')}")
    check(fields.get("Package") == "little-hooves-data", f"the data package is {fields.get('Package')}")
    fields = deb_fields(deb)
    depends = [d.strip() for d in fields.get("Depends", "").split(",") if d.strip()]
    check(f"little-hooves-data (= {args.version})" in depends,
          f"the program's package does not depend on exactly this version of the data: {depends}")
    names = {d.split()[0] for d in depends} - {"little-hooves-data"}
    runtime = {l.split("#")[0].strip() for l in (args.source / "deps" / "runtime.txt").read_text().splitlines()}
    runtime.discard("")
    check(names == runtime, f"Depends and deps/runtime.txt differ: package only {sorted(names - runtime)}, "
                            f"list only {sorted(runtime - names)}")

    lint = run(["lintian", "--fail-on", "error,warning", deb, data], timeout=300)
    check(lint.returncode == 0, f"lintian: {lint.stdout}{lint.stderr}")

    # The pictures and sounds are the data package's, the program the other's.
    program_entries, program_files = data_member(deb)
    data_entries, data_files = data_member(data)
    check(not [n for n in program_files if "/assets/" in n], "the program's package holds assets")
    check(not [n for n in data_files if "/games/" in n or "/bin/" in n], "the data package holds a program")
    elf = next((b for n, b in program_files.items() if n.endswith("games/little-hooves")), b"")
    probe = work / "little-hooves"
    probe.write_bytes(elf)
    sections = run(["readelf", "-S", "-W", probe]).stdout
    check(".comment" not in sections, "the packaged program keeps its .comment section")

    # Built again from files made anew (later times), the packages are the same bytes: every
    # time in them is the release's.
    epoch = int((args.build / "data" / "release-epoch").read_text().split()[0])
    check(all(e[4] <= epoch for e in program_entries + data_entries),
          "a file in the packages is newer than the release date")
    first = {p: p.read_bytes() for p in (deb, data)}
    for p in (args.build / "assets").iterdir():
        os.utime(p)
    r = run(["cmake", "--build", args.build, "--target", "package"], timeout=600)
    if check(r.returncode == 0, f"the package target, again: {r.stderr[-1500:]}"):
        for p, before in first.items():
            check(p.read_bytes() == before, f"{p.name} differs when built again")

    root = work / "root"
    for pkg in (deb, data):
        r = run(["dpkg", "-x", pkg, root])
        if not check(r.returncode == 0, f"dpkg -x {pkg.name}: {r.stderr}"):
            return
    program = root / "usr" / "games" / "little-hooves"
    check_tree(root / "usr", args, program)
    no_build_paths(program, args)
    validate_metadata(root / "usr", args)
    play_installed(program, args, work / "run")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("mode", choices=("stage", "play", "package"))
    for flag in ("--build", "--source", "--work"):
        ap.add_argument(flag, required=True, type=pathlib.Path)
    for flag in ("--version", "--app-id", "--maintainer"):
        ap.add_argument(flag, required=True)
    args = ap.parse_args()
    args.build, args.source = args.build.resolve(), args.source.resolve()
    {"stage": stage, "play": play, "package": package}[args.mode](args)
    if failures:
        print(f"{len(failures)} checks failed", file=sys.stderr)
        return 1
    print(f"{args.mode}: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
