#!/usr/bin/env python3
"""Assembles the web site: the page, the module, the built assets, files.json (what the loader
and the service worker fetch), a version stamp for clean updates, icons, and the page's content
policy (the analytics endpoint's origin is the only other address, when one is configured).

usage: make_site.py --out DIR --src DIR --module DIR --assets DIR [--desktop EXE]
                    [--title-source FILE] [--analytics URL]

The title's files load first: the desktop host, run for a moment on an empty asset folder,
names each file the title asks for (else the title's source is searched for picture names).
"""
import argparse
import hashlib
import json
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path
from urllib.parse import urlsplit

SOUND = {".ogg", ".wav", ".mp3"}


def png(size, rgb_of):
    """A plain RGBA PNG from a function of (x, y) -> (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(rgb_of(x, y)) for x in range(size)) for y in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def placeholder_icon(size):
    # A pink disc on sky blue until the asset pipeline makes the real icons.
    def at(x, y):
        dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        return (255, 179, 200, 255) if dx * dx + dy * dy < 0.14 else (143, 211, 244, 255)
    return png(size, at)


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
                named = [a or b for a, b in re.findall(r"cannot load '([^'/]+)'|'([^'/]+\.plist)'", run.stderr)]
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
    p.add_argument("--title-source", type=Path)
    p.add_argument("--desktop")
    p.add_argument("--analytics", default="")
    a = p.parse_args()

    if not a.assets.is_dir():
        print(f"make_site: no asset folder at {a.assets} (build the release preset's assets first)", file=sys.stderr)
        return 4
    out = a.out
    (out / "assets").mkdir(parents=True, exist_ok=True)

    first = title_files(a.desktop, a.assets, a.title_source)
    files, sounds = [], []
    for f in sorted(a.assets.iterdir()):
        if not f.is_file():
            continue
        dest = out / "assets" / f.name
        if not dest.exists() or dest.stat().st_size != f.stat().st_size or dest.stat().st_mtime < f.stat().st_mtime:
            shutil.copy2(f, dest)
        if f.suffix.lower() in SOUND:
            sounds.append(f.name)
        else:
            files.append({"name": f.name, "size": f.stat().st_size})
    rank = {n: i for i, n in enumerate(first)}
    files.sort(key=lambda f: (rank.get(f["name"], len(rank)), f["name"]))
    # Files of the asset folder that are gone from the build are gone from the site.
    keep = {f["name"] for f in files} | set(sounds)
    for f in (out / "assets").iterdir():
        if f.name not in keep:
            f.unlink()

    for name in ("little-hooves.js", "little-hooves.wasm"):
        shutil.copy2(a.module / name, out / name)
    icons = []
    for size in (192, 512):
        name = f"icon-{size}.png"
        made = a.assets / name
        (out / name).write_bytes(made.read_bytes() if made.exists() else placeholder_icon(size))
        icons.append(name)

    wasm_size = (out / "little-hooves.wasm").stat().st_size
    present = {f["name"] for f in files}
    listing = {"files": files, "first": sum(1 for n in first if n in present), "sounds": sounds, "icons": icons,
               "wasmSize": wasm_size}
    (out / "files.json").write_text(json.dumps(listing, indent=0) + "\n")

    # The version: a hash of everything the site serves, so any change installs a new cache.
    h = hashlib.sha256()
    for f in sorted(out.rglob("*")):
        if f.is_file() and f.name not in ("sw.js", "index.html"):
            h.update(f.name.encode())
            h.update(str(f.stat().st_size).encode())
            h.update(hashlib.sha256(f.read_bytes()).digest() if f.stat().st_size < 4 << 20 else b"")
    for name in ("host.js", "manifest.webmanifest"):
        h.update((a.src / name).read_bytes())
    version = h.hexdigest()[:16]

    connect = ""
    if a.analytics:
        u = urlsplit(a.analytics)
        if u.scheme in ("http", "https") and u.netloc:
            connect = f"{u.scheme}://{u.netloc}"
    (out / "index.html").write_text((a.src / "index.html").read_text().replace("@CONNECT@", connect))
    (out / "sw.js").write_text((a.src / "sw.js").read_text().replace("@VERSION@", version))
    for name in ("host.js", "manifest.webmanifest"):
        shutil.copy2(a.src / name, out / name)
    print(f"make_site: {out} version {version}, {len(files)} files and {len(sounds)} sounds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
