"""Runs the program with a screenshot and checks what it printed and wrote.

usage: check_screenshot.py [--loading-line] OUT.tga WIDTH HEIGHT RGB PROGRAM ARG...

The program's output must hold the start line of the OpenGL ES 3 device
with its extensions and a programs line with none failed; OUT.tga must be a
24-bit TGA of WIDTH x HEIGHT whose top row is the clear colour RGB (hex, +-1
a channel) and which has something drawn over that colour below it (the
start-up's loading screen). With --loading-line, the loading screen's
text line must show in the bar's green between the logo and the bar (above
the bar's glow). A mismatching image is also written as a PNG
beside OUT.tga.
"""
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import zlib


def write_png(path, width, height, bgr):
    rows = []
    stride = width * 3
    for y in range(height - 1, -1, -1):  # TGA rows run bottom up
        line = bgr[y * stride:(y + 1) * stride]
        row = bytearray(stride + 1)  # filter 0: none
        row[1::3], row[2::3], row[3::3] = line[2::3], line[1::3], line[0::3]
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


class Frame:
    """The TGA a program run wrote: its size, its BGR rows (bottom up, as
    TGA keeps them) and its pixels by position from the top."""

    def __init__(self, path, width, height, pixels):
        self.path, self.width, self.height, self.pixels = path, width, height, pixels

    def rgb(self, x, y):  # y from the top
        base = ((self.height - 1 - y) * self.width + x) * 3
        b, g, r = self.pixels[base:base + 3]
        return r, g, b

    def count(self, box, test):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(self.rgb(x, y)))

    def fail(self, faults):
        """Ends the check with the faults, the frame written as a PNG beside the TGA."""
        png = self.path[:-4] + ".png"
        write_png(png, self.width, self.height, self.pixels)
        sys.exit("\n".join(faults) + "\n(the frame: %s)" % png)


# A documents folder holding a profile set to the lowest 3D resolution
# (tests/shell/low_resolution_profile.py writes it). A check that reads
# only the interface runs from a copy of it: the scene's fill, nearly all
# of such a frame's cost on a CPU renderer, is then a tenth of the full
# one's, and the interface is laid out in the view's units as before.
LOW_RESOLUTION_PROFILE = "VORN_LOW_RESOLUTION_PROFILE"


def start_from_profile(program):
    """With LOW_RESOLUTION_PROFILE in the environment, the run's --documents
    folder starts as a copy of that folder."""
    profile = os.environ.get(LOW_RESOLUTION_PROFILE)
    if not profile:
        return
    if "--documents" not in program[:-1]:
        sys.exit("%s is set, but the run names no --documents folder to start from it" % LOW_RESOLUTION_PROFILE)
    if not os.path.isdir(profile):
        sys.exit("%s: no profile folder %s" % (LOW_RESOLUTION_PROFILE, profile))
    documents = program[program.index("--documents") + 1]
    shutil.rmtree(documents, ignore_errors=True)
    shutil.copytree(profile, documents)


def run_for_frame(out, program, size=None):
    """Runs the program, which must succeed and write OUT as a 24-bit TGA
    (of SIZE (width, height) when given); the frame it wrote."""
    if os.path.exists(out):
        os.remove(out)
    start_from_profile(program)
    run = subprocess.run(program, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit("the program failed (%d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
    with open(out, "rb") as f:
        data = f.read()
    id_length, image_type, width, height, depth = data[0], data[2], *struct.unpack("<HH", data[12:16]), data[16]
    if image_type != 2 or depth != 24 or (size and (width, height) != tuple(size)):
        sys.exit("%s: not a 24-bit TGA%s" % (out, " of %d x %d" % tuple(size) if size else ""))
    return Frame(out, width, height, data[18 + id_length:18 + id_length + width * height * 3])


def end_run(run, seconds):
    """Ends a program started in the background with SIGTERM, as a player
    closing the window would; the fault's text when it did not end in the
    seconds given (it is killed then), else None."""
    run.send_signal(signal.SIGTERM)
    try:
        run.wait(seconds)
    except subprocess.TimeoutExpired:
        run.kill()
        run.wait()
        return "the run did not end on SIGTERM"
    return None


# The loading line's colour (red, green, blue), the bar's fill.
LINE_RGB = (142, 240, 105)


def line_pixels(pixels, width, height, scale=1.0):
    """Pixels of the line's colour in the band the text's upper half covers:
    centred 170 view units below the view's centre, above the glow that
    starts 171 below (scale: the screen's pixels a view unit)."""
    cx, cy = width // 2, height // 2
    count = 0
    for y in range(cy + int(150 * scale), cy + int(169 * scale)):
        row = (height - 1 - y) * width * 3  # TGA rows run bottom up
        for x in range(cx - int(150 * scale), cx + int(150 * scale)):
            b, g, r = pixels[row + x * 3:row + x * 3 + 3]
            if all(abs(v - w) <= 40 for v, w in zip((r, g, b), LINE_RGB)):
                count += 1
    return count


def main():
    args = sys.argv[1:]
    loading_line = args[0] == "--loading-line"
    if loading_line:
        args = args[1:]
    path, width, height, rgb = args[0], int(args[1]), int(args[2]), int(args[3], 16)
    run = subprocess.run(args[4:], capture_output=True, text=True)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    failures = []
    if run.returncode != 0:
        failures.append("exit code %d" % run.returncode)
    if not re.search(r"^vorn: (headless|window), %d x %d, OpenGL ES 3\.\d Mesa [^\n]*, render device OpenGL ES 3 "
                     r"\(kind 1\), shader language: GLSL, extensions:( \d+)+$" % (width, height), run.stdout, re.M):
        failures.append("no start line of the OpenGL ES 3 device")
    if not re.search(r"^vorn: programs: [1-9]\d* built, 0 failed$", run.stdout, re.M):
        failures.append("no programs line with none failed")
    try:
        data = open(path, "rb").read()
    except OSError as error:
        data = b""
        failures.append("no screenshot: %s" % error)
    if data:
        header = struct.unpack("<BBBHHBHHHHBB", data[:18])
        if header[2] != 2 or header[10] != 24 or (header[8], header[9]) != (width, height):
            failures.append("header %r is no 24-bit TGA of %d x %d" % (header, width, height))
        pixels = data[18:]
        if len(pixels) != width * height * 3:
            failures.append("%d pixel bytes, not %d" % (len(pixels), width * height * 3))
        else:
            want = ((rgb >> 0) & 255, (rgb >> 8) & 255, (rgb >> 16) & 255)  # blue, green, red
            def off(begin, end):
                return sum(1 for i in range(begin, end, 3) if any(abs(pixels[i + c] - want[c]) > 1 for c in range(3)))
            top = (height - 1) * width * 3  # TGA rows run bottom up
            png = path + ".png"
            if off(top, len(pixels)):
                failures.append("the top row is not all %06x (the frame: %s)" % (rgb, png))
            if not off(0, top):
                failures.append("nothing is drawn over %06x (the frame: %s)" % (rgb, png))
            # The start line names the view the interface is laid out in.
            render = re.search(r", render (\d+) x \d+,", run.stdout)
            scale = width / float(render.group(1)) if render else 1.0
            if loading_line and line_pixels(pixels, width, height, scale) < 100 * scale * scale:
                failures.append("no loading line above the bar (the frame: %s)" % png)
            if failures:
                write_png(png, width, height, pixels)
    for failure in failures:
        print("check_screenshot: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
