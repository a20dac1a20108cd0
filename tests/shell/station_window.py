"""Plays the base camp's stations in a window with the mouse and the keys,
through xdotool, and reads the window back from the X server.

usage: station_window.py OUT_DIR PROGRAM ARG...

The script starts an X server of its own (Xvfb) and runs the program in a
window there; ARG must bring the base camp into view with its station
markers showing. The barracks' marker is found on the screen (the left one
of the markers' blue buttons, over its row of pips); then a click on it
must open the station's screen (its orange back button at the bottom
left), a click on that button must close it, a second click on the marker
must open it again, and Escape must close it.
Each frame looked at is written to OUT_DIR as a PNG. Without an X server
the check is skipped (exit code 77, with the reason); without xdotool it
fails.
"""
import ctypes
import os
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import end_run, write_png  # noqa: E402

SKIP = 77
SCREEN = (1024, 768)
# Seconds to wait for a frame to show what is expected: an instrumented
# build draws a few frames a second.
PATIENCE = 120


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The X server's screen read back: the rectangle's pixels as (r, g, b)
    rows, from the top."""

    def __init__(self, display_name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise OSError("cannot open the display %s" % display_name)
        self.root = self.x11.XDefaultRootWindow(self.display)

    def grab(self, x, y, w, h):
        image = self.x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise OSError("XGetImage failed")
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise OSError("%d bits a pixel" % info.bits_per_pixel)
            data = ctypes.string_at(info.data, info.bytes_per_line * h)
            stride = info.bytes_per_line
        finally:
            self.x11.XDestroyImage(image)
        # Little-endian 32-bit pixels: blue, green, red, unused.
        return [[(data[r + i * 4 + 2], data[r + i * 4 + 1], data[r + i * 4]) for i in range(w)]
                for r in range(0, stride * h, stride)]

    def close(self):
        self.x11.XCloseDisplay(self.display)


def save_png(path, rows):
    """The rows (from the top) as a PNG, through the screenshot checks' writer."""
    h, w = len(rows), len(rows[0])
    bgr = bytearray()
    for row in reversed(rows):
        for r, g, b in row:
            bgr += bytes((b, g, r))
    write_png(path, w, h, bytes(bgr))


def start_x_server(size=SCREEN):
    """An Xvfb of its own of the size on a free display: (process, display
    name), or None when none can be started."""
    if not shutil.which("Xvfb"):
        return None
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % size,
                               "-nolisten", "tcp", "-ac"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_fd)
    # The server writes its display number once it takes connections.
    with os.fdopen(read_fd, "rb") as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        server.wait()
        return None
    return server, ":" + number.decode()


def open_session(name, out_dir):
    """The X server a window script plays in: xdotool checked, an Xvfb of
    SCREEN's size started and made the environment's display (the program
    and xdotool both reach it through DISPLAY), OUT_DIR emptied of the
    frames of a run before. (process, display name), or None, the reason
    printed, when no server can be started."""
    if not shutil.which("xdotool"):
        sys.exit("xdotool is missing: scripts/install-deps.sh installs it")
    started = start_x_server()
    if not started:
        print("%s: skipped: no X server could be started (Xvfb)" % name)
        return None
    os.makedirs(out_dir, exist_ok=True)
    for entry in os.listdir(out_dir):
        if entry.endswith(".png"):
            os.remove(os.path.join(out_dir, entry))
    os.environ["DISPLAY"] = started[1]
    return started


def accent(c):
    return c[0] > 180 and 100 < c[1] < 200 and c[2] < 90


def button_blue(c):
    """The markers' buttons: a mid blue, darker than the sky."""
    return 120 < c[2] < 220 and c[2] > c[0] + 50 and c[2] > c[1] + 20


class Window:
    def __init__(self, screen, out_dir, size):
        self.screen, self.out_dir = screen, out_dir
        self.w, self.h = size
        # The shell centres its window on the screen.
        self.x0, self.y0 = (SCREEN[0] - self.w) // 2, (SCREEN[1] - self.h) // 2
        self.shots = 0

    def grab(self, name=None):
        rows = self.screen.grab(self.x0, self.y0, self.w, self.h)
        if name:
            self.shots += 1
            save_png(os.path.join(self.out_dir, "%d_%s.png" % (self.shots, name)), rows)
        return rows

    def share(self, rows, box, test):
        x0, y0, x1, y1 = box
        total = (x1 - x0) * (y1 - y0)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x])) / float(total)

    # The station screen's back button: orange, at the bottom left (laid
    # out in a 4:3 view of 1440 x 1080 units).
    def back_button(self):
        return int(self.w * 0.1), int(self.h * 0.948)

    def station_shown(self, rows):
        """The station's screen shows its orange back button at the bottom
        left, where the camp has none."""
        x, y = self.back_button()
        box = (x - int(self.w * 0.05), y - int(self.h * 0.02), x + int(self.w * 0.05), y + int(self.h * 0.02))
        return self.share(rows, box, accent) > 0.6

    def find_barracks(self, rows):
        """The centre of the left marker's button: the blue buttons are
        found by columns, the marker's own picture splitting none."""
        columns = [sum(1 for y in range(self.h) if button_blue(rows[y][x])) for x in range(self.w)]
        runs, start = [], None
        for x, count in enumerate(columns + [0]):
            if count >= 4 and start is None:
                start = x
            elif count < 4 and start is not None:
                if x - start >= 8:
                    runs.append((start, x))
                start = None
        if len(runs) < 3:
            return None
        x0, x1 = runs[0]
        ys = [y for y in range(self.h) for x in range(x0, x1) if button_blue(rows[y][x])]
        return (x0 + x1) // 2, (min(ys) + max(ys)) // 2

    def click(self, x, y):
        # A finger held for a fifth of a second is no tap any more: the
        # button goes down and up at once.
        xdotool("mousemove", str(self.x0 + x), str(self.y0 + y))
        time.sleep(0.3)
        xdotool("click", "1")

    def wait(self, name, test):
        """The first frame that passes the test within the patience, or
        None; the frame is written under the name."""
        deadline = time.time() + PATIENCE
        while time.time() < deadline:
            rows = self.grab()
            if test(rows):
                self.grab(name)
                return rows
            time.sleep(0.5)
        self.grab(name + "_never")
        return None


def xdotool(*args):
    subprocess.run(["xdotool"] + list(args), check=True, timeout=30)


def tap(x, y, hold=0.1):
    """A finger's tap at the screen point: the press is measured by its own
    down and up times, so a tenth of a second stays a tap however long the
    frames are (0.2 s or more is a hold)."""
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.3)
    xdotool("mousedown", "1")
    time.sleep(hold)
    xdotool("mouseup", "1")


def drag(x0, y0, x1, y1, hold=0.3, settle=0.3):
    """A finger held, then drawn to the end point in ten steps and lifted."""
    xdotool("mousemove", str(x0), str(y0))
    time.sleep(0.3)
    xdotool("mousedown", "1")
    time.sleep(hold)
    for i in range(1, 11):
        xdotool("mousemove", str(x0 + (x1 - x0) * i // 10), str(y0 + (y1 - y0) * i // 10))
        time.sleep(0.1)
    time.sleep(settle)
    xdotool("mouseup", "1")


def main():
    out_dir, program = sys.argv[1], sys.argv[2:]
    started = open_session("station_window", out_dir)
    if not started:
        return SKIP
    server, display = started
    size = (640, 480)
    run = subprocess.Popen(program + ["--size", "%dx%d" % size], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           text=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(run.stdout))
    reader.start()
    failures = []
    screen = None
    try:
        screen = Screen(display)
        window = Window(screen, out_dir, size)
        markers = window.wait("camp", lambda rows: window.find_barracks(rows) is not None)
        if markers is None:
            failures.append("no three station markers in the window")
        else:
            barracks = window.find_barracks(markers)
            steps = [("open", barracks, True), ("back", window.back_button(), False), ("open_again", barracks, True)]
            for name, point, shown in steps:
                window.click(*point)
                if window.wait(name, lambda rows: window.station_shown(rows) == shown) is None:
                    failures.append("a click at %s (%s) did not %s the station frame" %
                                    (point, name, "open" if shown else "close"))
                    break
            else:
                xdotool("key", "Escape")
                if window.wait("escape", lambda rows: not window.station_shown(rows)) is None:
                    failures.append("Escape did not close the station frame")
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
    for failure in failures:
        print("station_window: " + failure, file=sys.stderr)
    if failures:
        print("station_window: the frames looked at are in " + out_dir, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
