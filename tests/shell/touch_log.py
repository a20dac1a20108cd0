"""Runs the program in a window with --touch-log, drags the mouse over it
through the X server's test extension and checks the touch reports.

usage: touch_log.py SCREEN_W SCREEN_H PROGRAM ARG...

Run under an X server of that screen size (xvfb-run); the program's window
is centred on the screen. The left button is a finger: a press, two moves
and a release must print one report a line, in the touch container's
form, and the run's last line must stand on its own.
"""
import ctypes
import os
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import end_run  # noqa: E402

REPORT = re.compile(r"^<TC(-?\d+)> (\(prio\))? (BEGIN|MOVED|END) - (-?\d+),(-?\d+)"
                    r"( - s: -?\d+,-?\d+ - d: -?\d+,-?\d+ - drag = (yes|no))?$")


def start_window(program):
    """The program started with its output read as it comes: the process,
    its lines so far (a list that grows), the reading thread, and an event
    set once the window's start line came."""
    run = subprocess.Popen(program, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    lines = []
    started = threading.Event()

    def read():
        for line in run.stdout:
            lines.append(line)
            if line.startswith("vorn: window"):
                started.set()

    reader = threading.Thread(target=read)
    reader.start()
    return run, lines, reader, started


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    program = sys.argv[3:]
    run, lines, reader, started = start_window(program)
    failures = []
    if not started.wait(60):
        failures.append("no start line")
    else:
        x11 = ctypes.CDLL("libX11.so.6")
        xtst = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        display = ctypes.c_void_p(x11.XOpenDisplay(None))
        cx, cy = width // 2, height // 2

        def step(call, *args):
            call(display, *args)
            x11.XFlush(display)
            time.sleep(0.3)

        # Until the window shows, the pointer's events reach no window: the
        # drag is tried again until a report comes.
        for attempt in range(40):
            step(xtst.XTestFakeMotionEvent, -1, cx, cy, 0)
            step(xtst.XTestFakeButtonEvent, 1, True, 0)
            step(xtst.XTestFakeMotionEvent, -1, cx + 10, cy + 5, 0)
            step(xtst.XTestFakeMotionEvent, -1, cx + 60, cy + 5, 0)
            step(xtst.XTestFakeButtonEvent, 1, False, 0)
            time.sleep(0.5)
            if any(line.startswith("<TC") for line in lines):
                break
        x11.XCloseDisplay(display)
        # A loaded machine draws few frames a second: the last drag's release
        # may still be queued, so the run ends once every press it reported has its lift.
        deadline = time.monotonic() + 30
        seen, quiet_since = -1, time.monotonic()
        while time.monotonic() < deadline:
            reports = [line for line in lines if line.startswith("<TC")]
            if len(reports) != seen:
                seen, quiet_since = len(reports), time.monotonic()
            begun = sum(1 for line in reports if " BEGIN " in line)
            ended = sum(1 for line in reports if " END " in line)
            if begun and ended >= begun and time.monotonic() - quiet_since > 2.0:
                break
            time.sleep(0.2)
        time.sleep(0.5)
    fault = end_run(run, 60)
    if fault:
        failures.append(fault)
    reader.join()
    sys.stderr.write(run.stderr.read())
    output = "".join(lines)
    sys.stdout.write(output)

    reports = [line.rstrip("\n") for line in lines if line.startswith("<TC")]
    kinds = [REPORT.match(line).group(3) if REPORT.match(line) else "odd: " + line for line in reports]
    if not kinds or kinds[0] != "BEGIN" or kinds[-1] != "END" or "MOVED" not in kinds:
        failures.append("the reports are not BEGIN, MOVED ..., END, one a line: %r" % kinds)
    first = REPORT.match(reports[0]) if reports else None
    if first and first.group(2) != "(prio)":
        failures.append("the only finger is not the primary one: %r" % reports[0])
    if not any("drag = yes" in line for line in reports if "MOVED" in line):
        failures.append("a move of 60 units is no drag: %r" % reports)
    if not re.search(r"^vorn: \d+ frames, exit code 0$", output, re.M):
        failures.append("the run's last line does not stand on its own")
    for failure in failures:
        print("touch_log: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
