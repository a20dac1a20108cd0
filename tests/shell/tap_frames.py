"""Runs the program in a window with every frame stretched to 0.3 s
(--frame-sleep) and --touch-log, presses the mouse through the X server's
test extension for known times and checks how each press was read.

usage: tap_frames.py SCREEN_W SCREEN_H PROGRAM ARG...

Run under an X server of that screen size (xvfb-run); the program's window
is centred on the screen and ARG must give it a size. A press held 0.1 s
or 0.15 s must read as a tap and one held 0.45 s as a hold, however the
slow frames fall over them: a press's age is the time between the
button's own down and up. Each gesture line ("<GT...> tap - x,y - age
...") is printed when the press is decided.
"""
import ctypes
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import end_run  # noqa: E402
from touch_log import start_window  # noqa: E402

GESTURE = re.compile(r"^<GT(-?\d+)> (\w[\w ]*) - (-?\d+),(-?\d+) - age (\d+\.\d+)$")
# (seconds held, what it must read as)
PRESSES = [(0.1, "tap"), (0.45, "hold"), (0.1, "tap"), (0.15, "tap"), (0.45, "hold"), (0.1, "tap")]


def main():
    screen_w, screen_h = int(sys.argv[1]), int(sys.argv[2])
    program = sys.argv[3:]
    size = program[program.index("--size") + 1]
    width, height = (int(v) for v in size.split("x"))
    run, lines, reader, started = start_window(program)
    failures = []
    gestures = lambda: [line.rstrip("\n") for line in lines if line.startswith("<GT")]  # noqa: E731
    if not started.wait(120):
        failures.append("no start line")
    else:
        x11 = ctypes.CDLL("libX11.so.6")
        xtst = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        display = ctypes.c_void_p(x11.XOpenDisplay(None))
        # Empty sky above the title's buttons.
        x, y = (screen_w - width) // 2 + width // 2, (screen_h - height) // 2 + height // 6

        def press(held):
            xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
            x11.XFlush(display)
            time.sleep(0.2)
            xtst.XTestFakeButtonEvent(display, 1, True, 0)
            x11.XFlush(display)
            time.sleep(held)
            xtst.XTestFakeButtonEvent(display, 1, False, 0)
            x11.XFlush(display)

        def next_gesture(seen, seconds):
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                now = gestures()
                if len(now) > seen:
                    return now[seen]
                time.sleep(0.1)
            return None

        # Until the title takes touches, a press starts no gesture: quick
        # presses are given until one is read.
        ready = False
        for _ in range(60):
            seen = len(gestures())
            press(0.1)
            if next_gesture(seen, 3.0):
                ready = True
                break
        if not ready:
            failures.append("no press was read as a gesture")
        else:
            time.sleep(1.0)
            for held, expected in PRESSES:
                seen = len(gestures())
                press(held)
                line = next_gesture(seen, 30.0)
                match = GESTURE.match(line) if line else None
                if not match:
                    failures.append("a press of %.2f s: no gesture line (%r)" % (held, line))
                elif match.group(2) != expected:
                    failures.append("a press of %.2f s read as %s, not %s: %s" % (held, match.group(2), expected, line))
                time.sleep(1.0)
        x11.XCloseDisplay(display)
    fault = end_run(run, 60)
    if fault:
        failures.append(fault)
    reader.join()
    sys.stderr.write(run.stderr.read())
    sys.stdout.write("".join(line for line in lines if line.startswith("<GT") or line.startswith("vorn:")))
    for failure in failures:
        print("tap_frames: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
