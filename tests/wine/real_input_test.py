#!/usr/bin/env python3
"""Works GenerateExpTable.exe with real mouse and keyboard input from the X server.

The GoogleTest cases drive the window with window messages; this one proves
that a person's clicks and keystrokes reach the program too. It opens the speed
list with a click and picks "Normal Exp", types 10 levels and multiplier 100,
clicks "Generuj Tabele", and takes the program's answer as proof: a message box
("Hhihih") and 11 trace lines "2" on standard output. It saves screenshots of
the box and of the window with its table, then closes the window with Alt+F4
and expects exit code 0.

Needs DISPLAY and WINEPREFIX set, xdotool and ImageMagick's import. There may be
no window manager. In Wine's managed mode the X window is then the client area;
with Managed=N (what the test and run commands set) Wine draws the frame itself
inside the X window, which is then the whole 500x400 window.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

DEADLINE = 90.0  # seconds; Wine can be slow to show a first window

WINDOW_SIZE = (500, 400)  # the program's outer size
FRAME_OFFSET = (4, 23)    # client origin inside a frame Wine draws: 4 px border, 19 px caption

# Centres of the controls, in the main window's client coordinates.
SPEED_LIST = (95, 60)
LEVELS = (95, 130)
MULTIPLIER = (95, 210)
GENERATE = (95, 255)
OUTPUT_AREA = (206, 16, 240, 280)  # x, y, width, height: inside the output field, left of its scroll bar

EXPECTED_ROWS = 11  # levels 0..10
SPEED_NORMAL = "2"


class Failure(Exception):
    pass


def xdotool(*args, check=True):
    done = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=60)
    if check and done.returncode != 0:
        raise Failure(f"xdotool {' '.join(args)} failed: {done.stderr.strip()}")
    return done.stdout.strip()


def wait_for(probe, what, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"gave up waiting {deadline:.0f} s for {what}")
        time.sleep(0.1)


def visible_window(name):
    """The first mapped X window whose name is exactly `name`, or None."""
    out = xdotool("search", "--onlyvisible", "--name", f"^{name}$", check=False)
    ids = out.split()
    return ids[0] if ids else None


def client_origin(window):
    """Where the client area starts inside the X window."""
    shell = dict(line.split("=", 1) for line in
                 xdotool("getwindowgeometry", "--shell", window).splitlines())
    framed = (int(shell["WIDTH"]), int(shell["HEIGHT"])) == WINDOW_SIZE
    return FRAME_OFFSET if framed else (0, 0)


def click(window, point):
    x, y = (p + o for p, o in zip(point, client_origin(window)))
    xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")


def trace_lines(path):
    with open(path, "rb") as f:
        return f.read().replace(b"\r", b"").decode("ascii", "replace").splitlines()


def shoot(target, path):
    subprocess.run(["import", "-window", target, path], check=True, timeout=60)
    print(f"screenshot: {path}")


def spread(path, area):
    """Standard deviation of the grey levels in `area`: 0 for an empty field."""
    out = subprocess.run(
        ["convert", path, "-crop", area, "+repage", "-colorspace", "gray",
         "-format", "%[fx:standard_deviation]", "info:"],
        capture_output=True, text=True, check=True, timeout=60)
    return float(out.stdout.strip())


def run(args, trace_path):
    with open(trace_path, "wb") as trace:
        program = subprocess.Popen([args.wine_run, args.exe], stdout=trace,
                                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    try:
        main = wait_for(lambda: visible_window("Generate Exp Table"), "the program's window")
        print(f"window {main}: {xdotool('getwindowgeometry', main).splitlines()[1:]}")
        xdotool("windowfocus", "--sync", main)

        # Open the list with the mouse, pick by keyboard as a person may.
        click(main, SPEED_LIST)
        xdotool("type", "--delay", "50", "N")
        xdotool("key", "Return")
        click(main, LEVELS)
        xdotool("type", "--delay", "50", "10")
        click(main, MULTIPLIER)
        xdotool("type", "--delay", "50", "100")

        click(main, GENERATE)
        box = wait_for(lambda: visible_window("Hhihih"), 'a message box "Hhihih" after the click')
        wait_for(lambda: len(trace_lines(trace_path)) >= EXPECTED_ROWS, "the trace of the rows")
        lines = trace_lines(trace_path)
        if lines != [SPEED_NORMAL] * EXPECTED_ROWS:
            raise Failure(f"trace should be {EXPECTED_ROWS} lines '{SPEED_NORMAL}', got {lines}")
        shoot(box, os.path.join(args.screenshots, "generate-message.png"))

        xdotool("windowfocus", "--sync", box)
        xdotool("key", "Return")
        wait_for(lambda: not visible_window("Hhihih"), "the message box to close")

        after = os.path.join(args.screenshots, "after-generate.png")
        shoot(main, after)
        ox, oy = client_origin(main)
        x, y, w, h = OUTPUT_AREA
        if spread(after, f"{w}x{h}+{x + ox}+{y + oy}") < 0.01:
            raise Failure(f"the output field looks empty in {after}")

        xdotool("windowfocus", "--sync", main)
        xdotool("key", "alt+F4")
        try:
            code = program.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after Alt+F4") from None
        if code != 0:
            raise Failure(f"exit code {code}, expected 0")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait(timeout=DEADLINE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wine-run", required=True, help="scripts/wine-run.sh")
    parser.add_argument("--exe", required=True, help="GenerateExpTable.exe")
    parser.add_argument("--screenshots", required=True, help="folder for the screenshots")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("DISPLAY is not set: this test needs an X server (e.g. Xvfb)", file=sys.stderr)
        return 1
    os.makedirs(args.screenshots, exist_ok=True)

    fd, trace_path = tempfile.mkstemp(prefix="gxt-trace-", suffix=".txt")
    os.close(fd)
    try:
        run(args, trace_path)
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        os.unlink(trace_path)
    print("passed: the real clicks and keys generated the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
