#!/usr/bin/python3
"""The game's window under a real window manager (openbox) on a virtual X server, driven as a
parent or a child would with xdotool: the child lock keeps the screen, the focus and the keyboard
against every key and window-manager action tried; the lock means full screen; the minimum size
holds on every path; the windowed size is what is saved; a window destroyed by another program
ends the run with one line.

usage: check_window_manager.py PROGRAM     (under xvfb-run -a -n 77 -s "-screen 0 1280x800x24")
Exit status 77 (skipped) when openbox or xdotool is missing.
"""
import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SCREEN = (1280, 800)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)
    return ok


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True).stdout.strip()


def keyboard_grabbed_by_someone():
    """True when another client holds the keyboard: our own grab attempt is refused."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                ctypes.c_ulong]
    x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(None)
    result = x.XGrabKeyboard(d, x.XDefaultRootWindow(d), 0, 1, 1, 0)
    x.XUngrabKeyboard(d, 0)
    x.XCloseDisplay(d)
    return result == 1   # AlreadyGrabbed


def info(window):
    return subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout


def geometry(window):
    text = info(window)
    size = lambda key: int(re.search(rf"^\s*{key}:\s*(-?\d+)", text, re.M).group(1))
    return size("Absolute upper-left X"), size("Absolute upper-left Y"), size("Width"), size("Height")


def viewable(window):
    return "IsViewable" in info(window)


class Game:
    """One run of the game with a settings and runtime folder of its own."""

    def __init__(self, program, *flags, settings=None):
        self.home = tempfile.mkdtemp(prefix="lh-wm-")
        os.makedirs(f"{self.home}/config/little-hooves")
        os.makedirs(f"{self.home}/runtime", mode=0o700)
        if settings is not None:
            with open(self.settings_path(), "w") as f:
                f.write(settings)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=f"{self.home}/runtime",
                   XDG_CONFIG_HOME=f"{self.home}/config")
        env.pop("SDL_VIDEODRIVER", None)   # a suite's invisible driver: this is about the real one
        # The display drivers SDL loads and lets go leave allocations a sanitized build's leak
        # check cannot name, and would turn every exit status into its own.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        self.trace = f"{self.home}/trace.jsonl"
        self.ended = False
        self.proc = subprocess.Popen([program, "--mute", "--seconds", "60", "--trace", self.trace, *flags], env=env,
                                     stderr=subprocess.PIPE, text=True)
        self.window, self.err = None, ""
        deadline = time.monotonic() + 30   # a sanitized build on a loaded machine starts slowly
        while self.window is None and time.monotonic() < deadline and self.proc.poll() is None:
            found = xdo("search", "--onlyvisible", "--name", "^Little Hooves$").split()
            self.window = int(found[-1]) if found else None
            time.sleep(0.2)
        time.sleep(1.0)   # settled: full screen granted, focus given
        if self.window is None:
            code, err = self.end()
            print(f"no window (exit {code}): " + " / ".join(err.splitlines()[-3:]), file=sys.stderr)

    def settings_path(self):
        return f"{self.home}/config/little-hooves/settings.ini"

    def settings(self):
        try:
            with open(self.settings_path()) as f:
                return f.read()
        except OSError:
            return ""

    def events(self, ev):
        try:
            with open(self.trace) as f:
                return [l for l in f if f'"ev":"{ev}"' in l]
        except OSError:
            return []

    def click(self, x, y):
        xdo("mousemove", "--sync", x, y)
        xdo("click", 1)
        time.sleep(0.3)

    def open_panel(self, frame):
        """Ctrl+Alt+P, then the number typed on the keypad; `frame` the window's size in pixels."""
        before = len(self.events("host.gate"))
        xdo("windowactivate", "--sync", self.window)
        xdo("key", "ctrl+alt+p")
        deadline = time.monotonic() + 5
        while len(self.events("host.gate")) == before and time.monotonic() < deadline:
            time.sleep(0.1)
        if not check(len(self.events("host.gate")) > before, "Ctrl+Alt+P opened no gate"):
            return None
        opened = self.events("host.gate")[-1]
        answer = re.search(r'"answer":"([0-9]+)"', opened).group(1)
        keys = re.search(r'"keys":"([0-9 ]+)"', opened).group(1).split()
        layout = Layout(*frame)
        # The keypad: two rows of five keys, 150 design units a side, 174 apart, from (89, 380).
        for digit in answer:
            j = keys.index(digit)
            self.tap(layout, 89 + 174 * (j % 5) + 75, 380 + 174 * (j // 5) + 75)
        return layout

    def tap(self, layout, x, y):
        """A click at (x, y) of the parents' design box, wherever the window is."""
        left, top = geometry(self.window)[:2]
        at = layout.at(x, y)
        self.click(left + at[0], top + at[1])

    def end(self, signal_first=True):
        """Stops the run (SIGTERM, then a kill); its exit status and standard error."""
        if self.ended:
            return self.proc.returncode, self.err
        self.ended = True
        if self.proc.poll() is None and signal_first:
            self.proc.terminate()
        try:
            _, self.err = self.proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            _, self.err = self.proc.communicate()
        shutil.rmtree(self.home, ignore_errors=True)
        return self.proc.returncode, self.err


class Layout:
    """The parents' layer's design box (1024 by 768) fitted into the frame, as the host lays it out."""

    def __init__(self, w, h):
        self.scale = min(w / 1024, h / 768)
        self.left, self.top = (w - 1024 * self.scale) / 2, (h - 768 * self.scale) / 2

    def at(self, x, y):
        return int(self.left + x * self.scale), int(self.top + y * self.scale)


def settle(condition, seconds=10):
    """Waits until `condition()` holds (a loaded machine is slow to answer), at most `seconds`."""
    deadline = time.monotonic() + seconds
    while not condition() and time.monotonic() < deadline:
        time.sleep(0.2)


def holds_the_screen(game, what):
    time.sleep(1)
    settle(lambda: game.proc.poll() is not None or (
        viewable(game.window) and xdo("getwindowfocus") == str(game.window) and keyboard_grabbed_by_someone()
        and geometry(game.window) == (0, 0, *SCREEN)))
    check(game.proc.poll() is None, f"{what}: the game ended")
    check(viewable(game.window), f"{what}: the window is not shown")
    check(xdo("getwindowfocus") == str(game.window), f"{what}: the window lost the focus")
    check(keyboard_grabbed_by_someone(), f"{what}: the keyboard grab is gone")
    check(geometry(game.window) == (0, 0, *SCREEN), f"{what}: not full screen but {geometry(game.window)}")


def the_lock_holds(program):
    game = Game(program, "--lock")
    try:
        if not check(game.window is not None, "no window under the lock"):
            return
        holds_the_screen(game, "started locked")
        other = subprocess.Popen(["xmessage", "-geometry", "300x100+10+10", "another program"])
        time.sleep(1)
        other_window = (xdo("search", "--onlyvisible", "--name", "xmessage").split() or [""])[-1]
        actions = [
            ("Alt+Tab", lambda: xdo("key", "alt+Tab")),
            ("Ctrl+Alt+Tab", lambda: xdo("key", "ctrl+alt+Tab")),
            ("Super", lambda: xdo("key", "super")),
            ("Alt+F4", lambda: xdo("key", "alt+F4")),
            ("the window manager's minimise", lambda: xdo("windowminimize", game.window)),
            ("another window activated", lambda: xdo("windowactivate", other_window)),
            ("the focus given to another window", lambda: xdo("windowfocus", other_window)),
            ("the window manager's close", lambda: xdo("key", "--window", game.window, "alt+F4")),
            ("the window unmapped", lambda: xdo("windowunmap", game.window)),
            ("another desktop", lambda: xdo("set_desktop", 1)),
            ("the window moved and shrunk", lambda: (xdo("windowmove", game.window, 300, 300),
                                                     xdo("windowsize", game.window, 500, 400))),
        ]
        for what, act in actions:
            act()
            holds_the_screen(game, what)
        other.kill()
        other.wait()

        # The panel offers no window while locked: the lock means full screen.
        layout = game.open_panel(SCREEN)
        if layout is None:
            return
        game.tap(layout, 310, 555)
        time.sleep(1)
        check(geometry(game.window) == (0, 0, *SCREEN), f"the panel's Window under the lock: {geometry(game.window)}")
        check("Fullscreen=0" not in game.settings(), "the panel's Window under the lock was saved")
    finally:
        code, err = game.end()
    check(code == 0, f"SIGTERM under the lock: exit {code}\n{err}")


def keeps_the_minimum(game, what):
    xdo("windowsize", "--sync", game.window, 200, 100)
    time.sleep(1)
    settle(lambda: geometry(game.window)[2] >= 480 and geometry(game.window)[3] >= 320, 5)
    _, _, w, h = geometry(game.window)
    check(w >= 480 and h >= 320, f"{what}, then 200x100: the window is {w}x{h}")


def saved_size_in_a_kiosk(program):
    """No window manager: nobody else gives the window back its size when it leaves full screen."""
    game = Game(program)
    try:
        if not check(game.window is not None, "no window in a kiosk session"):
            return
        layout = game.open_panel(geometry(game.window)[2:])
        if layout is None:
            return
        game.tap(layout, 310, 555)
        settle(lambda: geometry(game.window)[2:] == SCREEN)
        game.tap(Layout(*geometry(game.window)[2:]), 310, 555)
        settle(lambda: "WindowSize=" in game.settings())
        saved = re.search(r"^WindowSize=(\S+)", game.settings(), re.M)
        check(saved and saved.group(1) == "960x640",
              f"kiosk: Window after full screen saved {saved.group(1) if saved else 'no size'}, not 960x640")
    finally:
        game.end()


def minimum_size_and_saved_size(program):
    # Started full screen (the menu entry), then windowed by F11: the minimum size still holds.
    game = Game(program, "--fullscreen")
    try:
        if check(game.window is not None, "no window when started full screen"):
            xdo("key", "--window", game.window, "F11")
            time.sleep(1)
            keeps_the_minimum(game, "started full screen, F11")
    finally:
        game.end()

    # Full screen, then Window in the panel: the windowed size is saved, not the screen's, whether
    # the run started full screen (the menu entry) or went there through the panel.
    # Each tap of the panel's Full screen / Window button, and the size it leads to.
    for flags, taps in ((["--fullscreen"], [(960, 640)]), ([], [SCREEN, (960, 640)])):
        game = Game(program, *flags)
        try:
            if not check(game.window is not None, f"no window with {flags}"):
                continue
            frame = SCREEN if flags else geometry(game.window)[2:]
            layout = game.open_panel(frame)
            if layout is None:
                continue
            for size in taps:
                game.tap(layout, 310, 555)
                settle(lambda: geometry(game.window)[2:] == size)
                layout = Layout(*geometry(game.window)[2:])
            settle(lambda: "WindowSize=" in game.settings() and geometry(game.window)[2:] == (960, 640))
            saved = re.search(r"^WindowSize=(\S+)", game.settings(), re.M)
            check(saved and saved.group(1) == "960x640",
                  f"{flags}: Window after full screen saved {saved.group(1) if saved else 'no size'}, not 960x640")
            check(geometry(game.window)[2:] == (960, 640), f"{flags}: back in a window of {geometry(game.window)}")
            keeps_the_minimum(game, f"{flags}: the panel's Window")
        finally:
            game.end()

    # A saved size larger than this screen opens within it.
    game = Game(program, settings="WindowSize=2400x1500\n")
    try:
        if check(game.window is not None, "no window with a large saved size"):
            _, _, w, h = geometry(game.window)
            check(w <= SCREEN[0] and h <= SCREEN[1], f"a saved 2400x1500 opened at {w}x{h} on a 1280x800 screen")
    finally:
        game.end()


def destroyed_by_another_program(program):
    # Its window destroyed, or its connection to the display cut (xkill): one line, exit 6.
    for what, command, line in (("destroyed", ["xdotool", "windowclose"], "destroyed by another program"),
                                ("killed by xkill", ["xkill", "-id"], "connection to the display was lost")):
        game = Game(program)
        if not check(game.window is not None, "no window to take away"):
            game.end()
            continue
        subprocess.run([*command, str(game.window)], capture_output=True)
        try:
            game.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        code, err = game.end(signal_first=False)
        check(code == 6, f"the window {what}: exit {code}, not 6")
        check("X Error" not in err and "XIO" not in err, f"the window {what}: a raw X error\n" + err)
        check(sum(line in l for l in err.splitlines()) == 1, f"the window {what}: not one line saying so\n" + err)


def main():
    program = sys.argv[1]
    missing = [tool for tool in ("openbox", "xdotool", "xmessage", "xwininfo", "xkill") if not shutil.which(tool)]
    if missing:
        print("SKIP: no " + ", ".join(missing) + " (deps/test.txt)")
        return 77
    saved_size_in_a_kiosk(program)
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        the_lock_holds(program)
        minimum_size_and_saved_size(program)
        destroyed_by_another_program(program)
    finally:
        wm.terminate()
        wm.wait()
    if not failures:
        print("window manager: the lock holds, full screen under it, minimum and saved sizes right, "
              "a destroyed window ends the run")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
