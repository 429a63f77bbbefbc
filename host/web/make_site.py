#!/usr/bin/env python3
"""Assembles the web site: the page, the module, the pictures, particle lists and sounds in one
pack a screen (the title's, room selection's, then each room's in the order room selection shows
them) and each file on its own under its content's hash (a/HASH, for updates), files.json (what
the loader fetches), the manifest's icons (drawn by assets/icons.py --web into the --icons
folder), and the page's content policy (the analytics endpoint's origin is the only other
address, when one is configured). Everything but the page, files.json, sw.js, the manifest and
its icons is named by its content's hash, so a static host may keep them for ever.

usage: make_site.py --out DIR --src DIR --module DIR --assets DIR --icons DIR [--manifest FILE]
                    [--desktop EXE] [--title-source FILE] [--analytics URL]

The title's files load first: the desktop host, run for a moment on an empty asset folder,
names each file the title asks for (else the title's source is searched for picture names).
"""
import argparse
import hashlib
import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path
from urllib.parse import urlsplit

SOUND = {".ogg", ".wav", ".mp3"}


def title_files(desktop, assets, source):
    """The files the title asks for. A file read can ask for more (a particle list names its
    picture), so the desktop host runs again with what was found until nothing new is named."""
    if desktop and Path(desktop).exists():
        found = []
        with tempfile.TemporaryDirectory() as folder:
            # The host refuses a folder without any picture; the window's icon, which the title
            # never asks for, makes this one it accepts.
            if (assets / "app_icon.png").is_file():
                shutil.copy2(assets / "app_icon.png", Path(folder) / "app_icon.png")
            for _ in range(5):
                run = subprocess.run([desktop, "--headless", "--mute", "--seconds", "3", "--assets", folder],
                                     capture_output=True, text=True, timeout=60, cwd=folder)
                named = [a or b or c for a, b, c in re.findall(
                    r"cannot load '([^'/]+)'|'([^'/]+\.plist)'|cannot play ([^/\n]+?\.ogg) \(", run.stderr)]
                new = [n for n in dict.fromkeys(named) if n not in found and (assets / n).is_file()]
                if not new:
                    break
                for n in new:
                    shutil.copy2(assets / n, Path(folder) / n)
                found += new
        if found:
            return found
    if source and source.exists():
        return list(dict.fromkeys(re.findall(r'"([^"/]+\.png)"', source.read_text())))
    return []


ROOMS = ["bed", "bath", "care", "dressup", "food", "treatment"]   # as room selection shows them
# In the order a child needs them: the title's pictures and short sounds, room selection's, what
# several rooms share (and the application object's own), the title's music (it waits for the
# first touch anyway, and a sound waits for its pack), each room's own, the other languages'
# titles (a title in one of them holds until they come, and they come first then), the desktop
# host's own (its parents' layer).
PACK_ORDER = ["title", "select", "shared", "title-music"] + ROOMS + ["languages", "host"]
MUSIC_BYTES = 32 << 10   # a title sound this long is music: it waits for the first touch anyway


def manifest_screens(path):
    """Each manifest name's screens (a tab after the name, then the screens)."""
    screens = {}
    if path and path.is_file():
        for line in path.read_text().splitlines():
            if line.startswith("#") or "\t" not in line:
                continue
            name, rest = line.split("\t", 1)
            screens[name] = rest.split()
    return screens


def pack_of(name, size, screens, first):
    """Which pack a file travels in. A particle list is read whole when its scene is built, so
    every one comes with the title; a picture is only measured then (the page has a stand-in of
    its header) and a sound waits for its pack (host.js), so they may come later."""
    used = screens.get(name, [])
    sound = Path(name).suffix.lower() in SOUND
    long_sound = sound and size >= MUSIC_BYTES
    if name.endswith(".plist") or (name in first and not long_sound) or ("title" in used and sound and not long_sound):
        return "title"
    if name in first or ("title" in used and sound):
        return "title-music"
    if "title" in used:
        return "languages"                 # the title asked for its own language's

    if "select" in used:
        return "select"
    rooms = [r for r in ROOMS if r in used]
    if len(rooms) == 1 and "app" not in used:
        return rooms[0]
    if rooms or "app" in used:
        return "shared"
    if "host" in used:
        return "host"
    return "select"                 # a name no screen lists


def png_size(data):
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
    return None


def digest(data, n=12):
    return hashlib.sha256(data).hexdigest()[:n]


def hashed(out, name, data):
    """Writes `data` under its name with its content's hash in it (a.b.ext -> a.b.HASH.ext)."""
    stem, dot, ext = name.rpartition(".")
    named = f"{stem}.{digest(data)}.{ext}" if dot else f"{name}.{digest(data)}"
    (out / named).write_bytes(data)
    return named


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", type=Path, required=True)
    p.add_argument("--src", type=Path, required=True)
    p.add_argument("--module", type=Path, required=True)
    p.add_argument("--assets", type=Path, required=True)
    p.add_argument("--icons", type=Path, required=True)
    p.add_argument("--manifest", type=Path, help="assets/manifest.txt: which screens use each file")
    p.add_argument("--title-source", type=Path)
    p.add_argument("--desktop")
    p.add_argument("--analytics", default="")
    a = p.parse_args()

    if not a.assets.is_dir():
        print(f"make_site: no asset folder at {a.assets} (build the release preset's assets first)", file=sys.stderr)
        return 4
    icons = [i["src"] for i in json.loads((a.src / "manifest.webmanifest").read_text())["icons"]]
    absent = [n for n in icons if not (a.icons / n).is_file()]
    if absent:
        print(f"make_site: no {', '.join(absent)} in {a.icons} (assets/icons.py --web draws them)", file=sys.stderr)
        return 4
    out = a.out
    # Every build starts clean: old hashed names must not pile up.
    shutil.rmtree(out, ignore_errors=True)
    (out / "a").mkdir(parents=True)

    first = set(title_files(a.desktop, a.assets, a.title_source))
    screens = manifest_screens(a.manifest)
    files, sounds, page_files = [], [], {}
    for f in sorted(a.assets.iterdir()):
        if not f.is_file():
            continue
        if "web" in screens.get(f.name, []):
            # The page's own pictures (the game never reads them), named by their content.
            page_files[f.name] = hashed(out, f.name, f.read_bytes())
            continue
        # Sounds go into the packs with the pictures: Web Audio decodes them from there, and the
        # game times effects by their files' lengths.
        if f.suffix.lower() in SOUND:
            sounds.append(f.name)
        data = f.read_bytes()
        entry = {"name": f.name, "size": len(data), "hash": digest(data, 16), "pack": pack_of(f.name, len(data), screens, first)}
        wh = png_size(data)
        if wh:
            entry["w"], entry["h"] = wh
        files.append(entry)
        # Each file on its own too, named by its content: an update fetches only what changed.
        (out / "a" / entry["hash"]).write_bytes(data)
    files.sort(key=lambda f: (PACK_ORDER.index(f["pack"]), f["name"]))

    module = {}
    for name in ("little-hooves.js", "little-hooves.wasm"):
        module[name] = hashed(out, name, (a.module / name).read_bytes())
    for name in icons:
        shutil.copy2(a.icons / name, out / name)

    # One pack a screen, in the order the child meets them (PACK_ORDER). Few requests (hundreds of small ones cost
    # far more than their bytes on a slow link); each entry says where its bytes lie.
    packs = []
    for pack in PACK_ORDER:
        group = [f for f in files if f["pack"] == pack]
        if not group:
            continue
        data = bytearray()
        for f in group:
            f["offset"] = len(data)
            data += (a.assets / f["name"]).read_bytes()
        named = hashed(out, pack + ".pack", bytes(data))
        for f in group:
            f["pack"] = named
        packs.append({"name": named, "screen": pack, "size": len(data)})
    # The page's scripts, named by their content like everything the page keeps.
    scripts = {name: hashed(out, name, (a.src / name).read_bytes()) for name in ("host.js", "parents.js")}
    listing = {"files": files, "packs": packs, "sounds": sounds, "icons": icons,
               "module": module["little-hooves.js"], "wasm": module["little-hooves.wasm"],
               "wasmSize": (out / module["little-hooves.wasm"]).stat().st_size, "host": scripts["host.js"],
               "parents": scripts["parents.js"]}
    listing_text = json.dumps(listing, separators=(",", ":")) + "\n"
    (out / "files.json").write_text(listing_text)

    connect = ""
    if a.analytics:
        u = urlsplit(a.analytics)
        if u.scheme in ("http", "https") and u.netloc:
            connect = f"{u.scheme}://{u.netloc}"
    index = (a.src / "index.html").read_text().replace("@CONNECT@", connect)
    for name, named in {**scripts, **page_files}.items():
        index = index.replace(f'src="{name}"', f'src="{named}"')
    (out / "index.html").write_text(index)
    # The service worker changes with the listing, so the browser sees a new build.
    version = hashlib.sha256((listing_text + index + (a.src / "manifest.webmanifest").read_text()).encode()).hexdigest()[:16]
    (out / "sw.js").write_text((a.src / "sw.js").read_text().replace("@VERSION@", version))
    shutil.copy2(a.src / "manifest.webmanifest", out / "manifest.webmanifest")
    print(f"make_site: {out} version {version}, {len(files)} files and {len(sounds)} sounds in {len(packs)} packs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
