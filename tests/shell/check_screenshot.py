"""Runs the program with a screenshot and checks what it printed and wrote.

usage: check_screenshot.py OUT.tga WIDTH HEIGHT RGB PROGRAM ARG...

The program's output must hold the start line of the OpenGL ES 3 device
with its extensions and a programs line with none failed; OUT.tga must be a
24-bit TGA of WIDTH x HEIGHT whose top row is the clear colour RGB (hex, +-1
a channel) and which has something drawn over that colour below it (the
start-up's loading screen). A mismatching image is also written as a PNG
beside OUT.tga.
"""
import re
import struct
import subprocess
import sys
import zlib


def write_png(path, width, height, bgr):
    rows = []
    for y in range(height - 1, -1, -1):  # TGA rows run bottom up
        row = bytearray([0])
        base = y * width * 3
        for x in range(width):
            b, g, r = bgr[base + x * 3:base + x * 3 + 3]
            row += bytes([r, g, b])
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


def main():
    path, width, height, rgb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4], 16)
    run = subprocess.run(sys.argv[5:], capture_output=True, text=True)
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
            if failures:
                write_png(png, width, height, pixels)
    for failure in failures:
        print("check_screenshot: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
