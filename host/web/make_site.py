#!/usr/bin/env python3
"""Assembles the web site: the page, the module, the pictures and particle lists in two packs
(the title's and the rest, sounds among them), files.json (what the loader and the service worker fetch), a version stamp for clean updates, the
manifest's icons (drawn by assets/icons.py --web into the --icons folder), and the page's content
policy (the analytics endpoint's origin is the only other address, when one is configured).

usage: make_site.py --out DIR --src DIR --module DIR --assets DIR --icons DIR [--desktop EXE]
                    [--title-source FILE] [--analytics URL]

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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", type=Path, required=True)
    p.add_argument("--src", type=Path, required=True)
    p.add_argument("--module", type=Path, required=True)
    p.add_argument("--assets", type=Path, required=True)
    p.add_argument("--icons", type=Path, required=True)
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
    out.mkdir(parents=True, exist_ok=True)

    first = title_files(a.desktop, a.assets, a.title_source)
    files, sounds = [], []
    for f in sorted(a.assets.iterdir()):
        if not f.is_file():
            continue
        # Sounds go into the packs with the pictures: Web Audio decodes them from there, and the
        # game times effects by their files' lengths.
        if f.suffix.lower() in SOUND:
            sounds.append(f.name)
        files.append({"name": f.name, "size": f.stat().st_size})
    rank = {n: i for i, n in enumerate(first)}
    files.sort(key=lambda f: (rank.get(f["name"], len(rank)), f["name"]))
    # A site of an older layout kept its files in assets/.
    shutil.rmtree(out / "assets", ignore_errors=True)

    for name in ("little-hooves.js", "little-hooves.wasm"):
        shutil.copy2(a.module / name, out / name)
    for name in icons:
        shutil.copy2(a.icons / name, out / name)

    wasm_size = (out / "little-hooves.wasm").stat().st_size
    present = {f["name"] for f in files}
    count = sum(1 for n in first if n in present)
    # Two packs, the title's files and the rest, each one request: hundreds of small requests
    # cost far more than their bytes on a slow link. Each entry says where its bytes lie.
    packs = []
    for name, group in (("title.pack", files[:count]), ("rest.pack", files[count:])):
        offset = 0
        with open(out / name, "wb") as pack:
            for f in group:
                pack.write((a.assets / f["name"]).read_bytes())
                f["pack"], f["offset"] = name, offset
                offset += f["size"]
        packs.append({"name": name, "size": offset})
    listing = {"files": files, "first": count, "packs": packs, "sounds": sounds, "icons": icons,
               "wasmSize": wasm_size}
    (out / "files.json").write_text(json.dumps(listing, indent=0) + "\n")

    # The version: a hash of everything the site serves, so any change installs a new cache.
    h = hashlib.sha256()
    for f in sorted(out.rglob("*")):
        if f.is_file() and f.name not in ("sw.js", "index.html"):
            h.update(f.name.encode())
            h.update(str(f.stat().st_size).encode())
            h.update(hashlib.sha256(f.read_bytes()).digest() if f.stat().st_size < 4 << 20 else b"")
    for name in ("host.js", "parents.js", "manifest.webmanifest"):
        h.update((a.src / name).read_bytes())
    version = h.hexdigest()[:16]

    connect = ""
    if a.analytics:
        u = urlsplit(a.analytics)
        if u.scheme in ("http", "https") and u.netloc:
            connect = f"{u.scheme}://{u.netloc}"
    (out / "index.html").write_text((a.src / "index.html").read_text().replace("@CONNECT@", connect))
    (out / "sw.js").write_text((a.src / "sw.js").read_text().replace("@VERSION@", version))
    for name in ("host.js", "parents.js", "manifest.webmanifest"):
        shutil.copy2(a.src / name, out / name)
    print(f"make_site: {out} version {version}, {len(files)} files and {len(sounds)} sounds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
