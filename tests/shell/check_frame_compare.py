"""The frame checks' own reading and comparing, against PNGs written here
with every row filter the format has, and frames that miss their golden by
a known number of pixels.

usage: check_frame_compare.py WORK_DIR
"""
import contextlib
import io
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_frame import CHANNEL_TOLERANCE, hold_to_golden, read_png  # noqa: E402
from check_screenshot import Frame, write_png  # noqa: E402

WIDTH, HEIGHT = 37, 10


def pixel(x, y):
    return ((x * 29 + y * 7) % 256, (x * y * 3 + 50) % 256, (255 - x * 5 - y * 11) % 256)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def encode(path, channels):
    """A PNG of the test picture whose row y uses the filter y % 5."""
    stride, raw, previous = WIDTH * channels, b"", bytes(WIDTH * channels)
    for y in range(HEIGHT):
        line = bytes(v for x in range(WIDTH) for v in pixel(x, y) + ((200,) if channels == 4 else ()))
        kind, out = y % 5, bytearray()
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            out.append((line[i] - (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 255)
        raw += bytes([kind]) + bytes(out)
        previous = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2 if channels == 3 else 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def frame_bgr(changes):
    """The test picture as a TGA's bottom-up BGR pixels, each (x, y, delta)
    of CHANGES added to the pixel's green."""
    bgr = bytearray()
    for y in range(HEIGHT - 1, -1, -1):
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            g = min(255, max(0, g + sum(d for cx, cy, d in changes if (cx, cy) == (x, y))))
            bgr += bytes((b, g, r))
    return bytes(bgr)


def held(golden, out, changes):
    """What holding the changed frame to the golden printed, or its fault."""
    printed = io.StringIO()
    try:
        with contextlib.redirect_stdout(printed):
            hold_to_golden(Frame(out, WIDTH, HEIGHT, frame_bgr(changes)), golden, out)
    except SystemExit as end:
        return str(end)
    return printed.getvalue()


def main():
    work = sys.argv[1]
    os.makedirs(work, exist_ok=True)
    faults = []
    want = [bytes(v for x in range(WIDTH) for v in pixel(x, y)) for y in range(HEIGHT)]
    for channels in (3, 4):
        path = os.path.join(work, "filters_%d.png" % channels)
        encode(path, channels)
        if read_png(path) != (WIDTH, HEIGHT, want):
            faults.append("%s (every filter, %d channels) did not read back as written" % (path, channels))
    golden = os.path.join(work, "golden.png")
    write_png(golden, WIDTH, HEIGHT, frame_bgr(()))
    if read_png(golden) != (WIDTH, HEIGHT, want):
        faults.append("write_png's picture did not read back as written")
    out = os.path.join(work, "frame.tga")
    # One pixel of 370 may be off: within the tolerance nothing counts, past
    # it each pixel once however many channels it misses by.
    cases = (
        ((), "frame: 0 of 370 pixels off"),
        (((0, 0, CHANNEL_TOLERANCE), (36, 9, -CHANNEL_TOLERANCE)), "frame: 0 of 370 pixels off"),
        (((5, 3, CHANNEL_TOLERANCE + 1),), "frame: 1 of 370 pixels off"),
        (((5, 3, 40), (6, 3, -40)), "2 of 370 pixels differ"),
    )
    for changes, expected in cases:
        said = held(golden, out, changes)
        if expected not in said:
            faults.append("changes %s: %r, not %r" % (changes, said.strip(), expected))
    if faults:
        sys.exit("\n".join(faults))
    print("frame compare: every filter read back, %d frames held as expected" % len(cases))
    return 0


if __name__ == "__main__":
    sys.exit(main())
