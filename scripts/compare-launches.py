#!/usr/bin/env python3
"""Launches two builds of the app in alternating pairs on an X display, each twice with a home of its own (a first
launch, then the next one), and prints for each launch how long its window took to show and to paint its first frame
(its middle pixel changed on the screen, which must be black and otherwise empty), and after a while the app's
proportional memory, the processes that it started with theirs, and its processor time.

    scripts/compare-launches.py [--pairs N] [--display :N] [--wait SECONDS] FIRST SECOND -- SETTINGS

FIRST and SECOND are app programs; SETTINGS is the settings file of a local service that runs meanwhile, for
example one started with `build/bin/mattecraft-service --data /tmp/launches`, whose file is
/tmp/launches/settings.ini. The photos are the project's samples.
"""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

from comparing import take_options

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")


def parse(arguments):
    apps = []
    options, rest = take_options(arguments, {"--pairs": int, "--display": str, "--wait": float}, (), apps.append)
    if len(apps) != 2 or len(rest) != 1:
        sys.exit(__doc__)
    return options.get("--pairs", 4), options.get("--display", ":0"), options.get("--wait", 8.0), apps, rest[0]


class Screen:
    """Reads single pixels of an X display's root window."""

    def __init__(self, display):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            sys.exit(f"Cannot open the display {display}")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def pixel(self, x, y):
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        return self.x11.XGetPixel(self.x11.XGetImage(self.display, self.root, x, y, 1, 1, all_planes, z_pixmap), 0, 0)


def descendants(pid):
    listed = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout.split()
    return [int(child) for child in listed] + [grandchild for child in listed for grandchild in descendants(child)]


def proportional_mib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            return next(int(line.split()[1]) for line in rollup if line.startswith("Pss:")) / 1024
    except (OSError, StopIteration):
        return 0.0


def processor_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def launch(app, home, display, screen, wait, settings):
    """Seconds until the window showed and until it painted (None if it never did), and the app's state after `wait`
    seconds."""
    environment = dict(os.environ, HOME=home, DISPLAY=display, MATTECRAFT_SETTINGS=settings,
                       XDG_DATA_HOME=f"{home}/data", XDG_CACHE_HOME=f"{home}/cache",
                       XDG_CONFIG_HOME=f"{home}/config", XDG_RUNTIME_DIR=f"{home}/run")
    os.makedirs(f"{home}/run", mode=0o700, exist_ok=True)
    blank = screen.pixel(187, 400)
    start = time.monotonic()
    process = subprocess.Popen([app, SAMPLES], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    shown = painted = None
    try:
        while painted is None and time.monotonic() - start < wait:
            if screen.pixel(187, 400) != blank:
                painted = time.monotonic() - start
            if shown is None:
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                                       env=environment, capture_output=True, text=True).stdout
                shown = time.monotonic() - start if found.strip() else None
        time.sleep(max(0.0, wait - (time.monotonic() - start)))
        children = descendants(process.pid)
        return (shown, painted, proportional_mib(process.pid), len(children), sum(map(proportional_mib, children)),
                processor_seconds(process.pid))
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    pairs, display, wait, apps, settings = parse(sys.argv[1:])
    screen = Screen(display)
    for pair in range(pairs):
        for app in apps if pair % 2 == 0 else apps[::-1]:
            home = tempfile.mkdtemp(prefix="mattecraft-launch-")
            try:
                for which in ("first", "next"):
                    shown, painted, memory, children, theirs, seconds = launch(app, home, display, screen, wait,
                                                                               settings)
                    shown_text, painted_text = ("never" if at is None else f"{at * 1000:.0f} ms" for at in
                                                (shown, painted))
                    print(f"{'first' if app == apps[0] else 'second'} build, {which} launch: window {shown_text}, "
                          f"first frame {painted_text}, "
                          f"app {memory:.0f} MiB, {children} processes ({theirs:.0f} MiB), "
                          f"processor {seconds:.2f} s", flush=True)
            finally:
                shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
