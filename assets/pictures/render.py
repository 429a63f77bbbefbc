#!/usr/bin/python3
"""Render the picture modules into the asset folder, only where a source changed.

usage: render.py --out DIR [--jobs N] [MODULE ...]
A module is re-rendered when the hash of its source or of the shared drawing code differs
from the stamp left by the last run; the output is byte-for-byte the same for the same sources.
"""
import argparse
import hashlib
import importlib
import os
import pathlib
import re
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = pathlib.Path(__file__).resolve().parent
SHARED = ["picture.py", "style.py", "kit.py", "mother.py"]   # changes here re-render everything


def all_modules():
    skip = {p[:-3] for p in SHARED} | {"render"}
    return sorted(p.stem for p in HERE.glob("*.py")
                  if p.stem not in skip and not p.stem.startswith("test_"))


def sibling_imports(module, seen=None):
    """The module and every picture module it imports, directly or not."""
    seen = set() if seen is None else seen
    if module in seen or not (HERE / f"{module}.py").exists():
        return seen
    seen.add(module)
    text = (HERE / f"{module}.py").read_text()
    for m in re.finditer(r"^\s*(?:from\s+(\w+)\s+import|import\s+(\w+))", text, re.M):
        sibling_imports(m.group(1) or m.group(2), seen)
    return seen


def source_hash(module):
    # A module that borrows from another must re-render when that changes.
    h = hashlib.sha256()
    names = SHARED + sorted(f"{m}.py" for m in sibling_imports(module))
    for name in dict.fromkeys(names):
        p = HERE / name
        if p.exists():
            h.update(name.encode() + b"\0" + p.read_bytes())
    return h.hexdigest()


def render_module(module, out):
    sys.path.insert(0, str(HERE))
    import picture
    importlib.import_module(module)
    names = []
    for name, w, h, draw in picture.pictures(module):
        picture.render(w, h, draw).write_to_png(str(out / name))
        names.append(name)
    return module, names


def check_names(wanted):
    """Import every module here, in this process, so that a file name declared by two modules
    always fails (whichever workers they would land on), naming both modules. A module that is
    not being rendered and does not import is only reported."""
    sys.path.insert(0, str(HERE))
    for m in all_modules():
        try:
            importlib.import_module(m)
        except ValueError:
            raise
        except Exception as e:          # someone else's module half-way through a change
            if m in wanted:
                raise
            print(f"pictures: {m}: not checked ({type(e).__name__}: {e})", file=sys.stderr)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("modules", nargs="*")
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    stamps = out / ".stamps"
    stamps.mkdir(parents=True, exist_ok=True)
    check_names(set(args.modules or all_modules()))
    todo = []
    for m in args.modules or all_modules():
        digest = source_hash(m)
        stamp = stamps / f"pictures-{m}.sha256"
        if stamp.exists() and stamp.read_text() == digest:
            continue
        todo.append((m, digest, stamp))
    with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [(pool.submit(render_module, m, out), d, s) for m, d, s in todo]
        for fut, digest, stamp in futures:
            module, names = fut.result()
            # The list of names lets the manifest check see what each module made.
            (stamps / f"pictures-{module}.list").write_text("".join(n + "\n" for n in names))
            stamp.write_text(digest)
            print(f"pictures: {module}: {len(names)} files")


if __name__ == "__main__":
    main()
