#!/usr/bin/python3
"""The game's window as the desktop sees it, under a virtual X server (run through xvfb-run):
the class the menu entry names, the icon and the minimum size.

usage: check_window.py PROGRAM APP_ID
"""
import os
import re
import subprocess
import shutil
import sys
import tempfile
import time


def main():
    program, app_id = sys.argv[1], sys.argv[2]
    # A runtime folder of its own: another game running on the machine must not take this start.
    runtime = tempfile.mkdtemp(prefix="lh-window-")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=runtime)
    env.pop("SDL_VIDEO_X11_WMCLASS", None)
    game = subprocess.Popen([program, "--mute", "--seconds", "20"], env=env, stderr=subprocess.PIPE, text=True)
    window, deadline = None, time.monotonic() + 15
    try:
        while window is None and time.monotonic() < deadline and game.poll() is None:
            tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
            m = re.search(r"^\s*(0x[0-9a-f]+) \"Little Hooves\"", tree, re.M)
            window = m.group(1) if m else None
            time.sleep(0.1)
        if window is None:
            print(f"FAIL: no window called Little Hooves (game exit {game.poll()})", file=sys.stderr)
            return 1
        props = subprocess.run(["xprop", "-id", window, "WM_CLASS", "WM_NORMAL_HINTS", "_NET_WM_ICON"],
                               capture_output=True, text=True).stdout
    finally:
        game.kill()
        _, err = game.communicate()
        shutil.rmtree(runtime, ignore_errors=True)
    failures = []
    if f'WM_CLASS(STRING) = "{app_id}", "{app_id}"' not in props:
        failures.append(f"window class is not {app_id}: " + props.splitlines()[0])
    if "program specified minimum size: 480 by 320" not in props:
        failures.append("no minimum size of 480 by 320 in WM_NORMAL_HINTS")
    if not re.search(r"Icon \(128 x 128\)", props):
        failures.append("no 128 x 128 icon in _NET_WM_ICON")
    if "no icon" in err:
        failures.append("the game logged: " + next(l for l in err.splitlines() if "no icon" in l))
    for f in failures:
        print(f"FAIL: {f}", file=sys.stderr)
    if not failures:
        print("window: class, icon and minimum size as the desktop expects")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
