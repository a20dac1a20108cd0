"""Opens the program's window on a 1024 x 768 screen without --size, resizes
it through the X server and taps the title's button in the new layout.

usage: window_resize.py OUT_DIR PROGRAM ARG...

ARG must leave the program at the title screen in a window (--window and a
documents folder of its own); the script adds --screenshot. The window must
open at the largest screen of the game's that fits (1024 x 768) and be
resizable. Once the title shows, the window is made 960 x 540: the next
frames must be laid out for that size, not stretched: the round pause
button stays round and keeps to the new right edge, and the "New game"
button keeps its shape and stays centred in the new width. A tap on that
button where it is now drawn must open the campaign's setup (the button
goes), and the frame written when the run ends must be the new size.
Frames looked at are written to OUT_DIR as PNGs. Without an X server the
check is skipped (exit code 77).
"""
import os
import re
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import end_run  # noqa: E402
from station_window import SCREEN, SKIP, Screen, accent, open_session, save_png, tap  # noqa: E402

NEW_SIZE = (960, 540)
PATIENCE = 120


def is_pause_purple(c):
    """The pause button's disc: a violet, red and blue above green."""
    return c[2] > 110 and c[0] > 70 and c[2] > c[1] + 40 and c[0] > c[1] + 10


def blob(rows, test, box):
    """The bounding box (x0, y0, x1, y1) of the pixels passing the test in
    the box, or None when fewer than 40 do."""
    x0, y0, x1, y1 = box
    xs, ys = [], []
    for y in range(y0, y1):
        row = rows[y]
        for x in range(x0, x1):
            if test(row[x]):
                xs.append(x)
                ys.append(y)
    if len(xs) < 40:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


class Layout:
    """Where the title's pause disc (the top right quarter) and "New game"
    button (the largest orange run in the lower half) are in a frame."""

    def __init__(self, rows):
        h, w = len(rows), len(rows[0])
        self.w, self.h = w, h
        self.pause = blob(rows, is_pause_purple, (w * 3 // 4, 0, w, h // 4))
        self.button = blob(rows, accent, (w // 8, h // 2, w * 7 // 8, h * 7 // 8))

    def ready(self):
        return self.pause is not None and self.button is not None

    def faults(self, before):
        """What is not laid out for this frame's size, against the first
        frame's layout."""
        found = []
        px0, py0, px1, py1 = self.pause
        if abs((px1 - px0) - (py1 - py0)) > 3:
            found.append("the pause disc is %d x %d, not round" % (px1 - px0, py1 - py0))
        margin, old_margin = self.w - px1, before.w - before.pause[2]
        if abs(margin - old_margin) > max(4, old_margin // 2):
            found.append("the pause disc ends %d from the right edge, %d before the resize" % (margin, old_margin))
        bx0, by0, bx1, by1 = self.button
        ratio = (bx1 - bx0) / float(by1 - by0)
        old = before.button
        old_ratio = (old[2] - old[0]) / float(old[3] - old[1])
        if abs(ratio - old_ratio) > old_ratio * 0.08:
            found.append("the button's width over height is %.2f, %.2f before the resize" % (ratio, old_ratio))
        if abs((bx0 + bx1) / 2.0 - self.w / 2.0) > self.w * 0.02:
            found.append("the button's middle is at x %d in a width of %d" % ((bx0 + bx1) // 2, self.w))
        return found


def window_geometry(window_id):
    """(x, y, w, h) of the window from xdotool."""
    text = subprocess.run(["xdotool", "getwindowgeometry", window_id], capture_output=True, text=True,
                          timeout=30).stdout
    position = re.search(r"Position: (-?\d+),(-?\d+)", text)
    size = re.search(r"Geometry: (\d+)x(\d+)", text)
    if not position or not size:
        return None
    return int(position.group(1)), int(position.group(2)), int(size.group(1)), int(size.group(2))


def wait_for(screen, geometry, name, out_dir, test):
    """The first frame of the window's rectangle passing the test within the
    patience, written under the name (with "_never" when none did)."""
    deadline = time.time() + PATIENCE
    x, y, w, h = geometry
    rows = None
    while time.time() < deadline:
        rows = screen.grab(x, y, w, h)
        if test(rows):
            save_png(os.path.join(out_dir, name + ".png"), rows)
            return rows
        time.sleep(0.5)
    if rows:
        save_png(os.path.join(out_dir, name + "_never.png"), rows)
    return None


def png_size(path):
    with open(path, "rb") as image:
        head = image.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    out_dir, program = sys.argv[1], sys.argv[2:]
    started = open_session("window_resize", out_dir)
    if not started:
        return SKIP
    server, display = started
    last_frame = os.path.join(out_dir, "last_frame.png")
    if os.path.exists(last_frame):
        os.remove(last_frame)
    run = subprocess.Popen(program + ["--screenshot", last_frame], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           text=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(run.stdout))
    reader.start()
    failures = []
    screen = None
    try:
        screen = Screen(display)
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^vorn$"], capture_output=True, text=True,
                               timeout=PATIENCE)
        window_id = found.stdout.split()[0] if found.stdout.split() else None
        geometry = window_geometry(window_id) if window_id else None
        if not geometry:
            failures.append("no window named vorn")
        elif geometry[2:] != SCREEN:
            failures.append("the window opened at %d x %d on a %d x %d screen" % (geometry[2:] + SCREEN))
        before = None
        if not failures:
            rows = wait_for(screen, geometry, "1_title", out_dir, lambda r: Layout(r).ready())
            if rows is None:
                failures.append("the title's pause and New game buttons never showed")
            else:
                # The title fades in over its scene: a button read while it
                # still fades finds less of its face as orange.
                time.sleep(4.0)
                settled = screen.grab(*geometry)
                if Layout(settled).ready():
                    rows = settled
                    save_png(os.path.join(out_dir, "1_title.png"), rows)
                before = Layout(rows)
        if before:
            subprocess.run(["xdotool", "windowsize", window_id, str(NEW_SIZE[0]), str(NEW_SIZE[1])], check=True,
                           timeout=30)
            geometry = window_geometry(window_id)
            if not geometry or geometry[2:] != NEW_SIZE:
                failures.append("the window did not take the size %d x %d: %s" % (NEW_SIZE + (geometry,)))
            else:
                # The first frames after the resize may still be the old
                # picture's: the check waits for one laid out anew.
                rows = wait_for(screen, geometry, "2_resized", out_dir,
                                lambda r: Layout(r).ready() and not Layout(r).faults(before))
                if rows is None:
                    rows = screen.grab(*geometry)
                    after = Layout(rows)
                    failures.append("no frame laid out for %d x %d: %s" % (
                        NEW_SIZE + ("; ".join(after.faults(before)) if after.ready() else "the buttons are gone",)))
                else:
                    after = Layout(rows)
                    bx0, by0, bx1, by1 = after.button
                    tap(geometry[0] + (bx0 + bx1) // 2, geometry[1] + (by0 + by1) // 2)
                    box = (bx0, by0, bx1, by1)

                    def button_gone(r):
                        hit = blob(r, accent, box)
                        return hit is None or (hit[2] - hit[0]) * (hit[3] - hit[1]) < (bx1 - bx0) * (by1 - by0) // 4

                    if wait_for(screen, geometry, "3_tapped", out_dir, button_gone) is None:
                        failures.append("a tap on the New game button at %d,%d did not open the setup" %
                                        ((bx0 + bx1) // 2, (by0 + by1) // 2))
    finally:
        if screen:
            screen.close()
        fault = end_run(run, 120)
        if fault:
            failures.append(fault)
        reader.join()
        server.terminate()
        server.wait()
    sys.stderr.write(run.stderr.read())
    sys.stdout.write("".join(lines))
    if not failures and png_size(last_frame) != NEW_SIZE:
        failures.append("the last frame written is %s, not a %d x %d PNG" % ((png_size(last_frame),) + NEW_SIZE))
    for failure in failures:
        print("window_resize: " + failure, file=sys.stderr)
    if failures:
        print("window_resize: the frames looked at are in " + out_dir, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
