#!/usr/bin/python3
"""The game's window as the desktop sees it, under a virtual X server (run through xvfb-run):
the class the menu entry names, the icon and the minimum size; started full screen with no
window manager (a kiosk session), it covers the whole screen.

usage: check_window.py PROGRAM APP_ID
"""
import os
import re
import subprocess
import shutil
import sys
import tempfile
import time


def start(program, *flags):
    """Runs the game until its window shows; (window id or None, game, runtime folder)."""
    # A runtime folder of its own: another game running on the machine must not take this start.
    runtime = tempfile.mkdtemp(prefix="lh-window-")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=runtime)
    env.pop("SDL_VIDEO_X11_WMCLASS", None)
    game = subprocess.Popen([program, "--mute", "--seconds", "20", *flags], env=env, stderr=subprocess.PIPE,
                            text=True)
    # The same window twice, half a second apart: making the renderer may remake the first one.
    window, seen, deadline = None, None, time.monotonic() + 15
    while window is None and time.monotonic() < deadline and game.poll() is None:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        m = re.search(r"^\s*(0x[0-9a-f]+) \"Little Hooves\"", tree, re.M)
        found = m.group(1) if m else None
        window = found if found and found == seen else None
        seen = found
        time.sleep(0.5 if found else 0.1)
    return window, game, runtime


def stop(game, runtime):
    game.kill()
    _, err = game.communicate()
    shutil.rmtree(runtime, ignore_errors=True)
    # Until the server has dropped the window, so the next start does not find it.
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and '"Little Hooves"' in subprocess.run(
            ["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout:
        time.sleep(0.1)
    return err


def geometry(window_args):
    info = subprocess.run(["xwininfo", *window_args], capture_output=True, text=True).stdout
    size = lambda key: int(re.search(rf"^\s*{key}:\s*(-?\d+)", info, re.M).group(1))
    return size("Absolute upper-left X"), size("Absolute upper-left Y"), size("Width"), size("Height")


def main():
    program, app_id = sys.argv[1], sys.argv[2]
    window, game, runtime = start(program)
    try:
        if window is None:
            print(f"FAIL: no window called Little Hooves (game exit {game.poll()})", file=sys.stderr)
            return 1
        props = subprocess.run(["xprop", "-id", window, "WM_CLASS", "WM_NORMAL_HINTS", "_NET_WM_ICON"],
                               capture_output=True, text=True).stdout
    finally:
        err = stop(game, runtime)
    failures = []
    window, game, runtime = start(program, "--fullscreen")
    try:
        if window is None:
            failures.append(f"no window when started full screen (game exit {game.poll()})")
        else:
            screen, shown = geometry(["-root"]), geometry(["-id", window])
            if shown != screen:
                failures.append(f"full screen without a window manager: the window is {shown[2]}x{shown[3]}"
                                f"+{shown[0]}+{shown[1]}, the screen {screen[2]}x{screen[3]}")
    finally:
        stop(game, runtime)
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
        print("window: class, icon and minimum size as the desktop expects; full screen covers the screen")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
