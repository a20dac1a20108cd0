"""Runs the program with a screenshot and holds the frame to a golden PNG.

usage: check_frame.py GOLDEN.png OUT.tga PROGRAM ARG...

OUT.tga must be a 24-bit TGA of the golden's size whose pixels differ from
the golden's by at most 3 a channel, except for at most 0.5 % of them. On a
mismatch the frame is kept as a PNG beside OUT.tga. With VORN_UPDATE_GOLDEN=1
in the environment the frame becomes the golden instead.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame, write_png  # noqa: E402

CHANNEL_TOLERANCE = 3
PIXELS_OFF_FRACTION = 0.005


def read_png(path):
    """(width, height, rows of (r, g, b) bytes from the top) of an 8-bit RGB
    or RGBA PNG without interlacing, as write_png and the GL tests write."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is no PNG" % path)
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if not header or header[2] != 8 or header[3] not in (2, 6) or header[6] != 0:
        raise ValueError("%s is no 8-bit RGB or RGBA PNG without interlacing" % path)
    width, height, channels = header[0], header[1], 3 if header[3] == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        # Rows without a filter (all that write_png writes) and rows of the
        # filter "up" are undone a row at a time: a Python loop over every
        # byte of a large frame costs seconds of a check's run.
        if kind == 2:
            line = bytearray((v + u) & 255 for v, u in zip(line, previous))
        elif kind != 0:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                if kind == 1:
                    line[i] = (line[i] + a) & 255
                elif kind == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if channels == 3:
            rows.append(bytes(line))
        else:
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[0::4], line[1::4], line[2::4]
            rows.append(bytes(rgb))
    return width, height, rows


def frame_rows(frame):
    """The frame's rows of (r, g, b) bytes from the top, as read_png gives a
    golden's."""
    width, height, pixels = frame.width, frame.height, frame.pixels
    stride = width * 3
    for y in range(height):
        bgr = pixels[(height - 1 - y) * stride:(height - y) * stride]  # TGA rows run bottom up
        rgb = bytearray(stride)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        yield bytes(rgb)


def pixels_off(have, want, tolerance):
    """How many pixels of a row of (r, g, b) bytes differ from the golden's
    row by more than the tolerance in a channel."""
    off = 0
    for x in range(0, len(want), 3):
        if (abs(have[x] - want[x]) > tolerance or abs(have[x + 1] - want[x + 1]) > tolerance or
                abs(have[x + 2] - want[x + 2]) > tolerance):
            off += 1
    return off


def hold_to_golden(frame, golden, out):
    """Holds a frame to the golden PNG (or, with VORN_UPDATE_GOLDEN=1, makes
    it the golden); ends the check on a mismatch, the frame kept as a PNG
    beside OUT."""
    png = out[:-4] + ".png"
    if os.environ.get("VORN_UPDATE_GOLDEN") == "1":
        write_png(golden, frame.width, frame.height, frame.pixels)
        print("frame: %s written" % golden)
        return
    width, height, rows = read_png(golden)
    if (width, height) != (frame.width, frame.height):
        write_png(png, frame.width, frame.height, frame.pixels)
        sys.exit("the frame is %d x %d, the golden %d x %d (the frame: %s)" %
                 (frame.width, frame.height, width, height, png))
    off = 0
    for y, have in enumerate(frame_rows(frame)):
        want = rows[y]
        # Most rows of a frame match their golden byte for byte: only the
        # others are looked at a pixel at a time.
        if have != want:
            off += pixels_off(have, want, CHANNEL_TOLERANCE)
    if off > PIXELS_OFF_FRACTION * width * height:
        write_png(png, frame.width, frame.height, frame.pixels)
        sys.exit("%d of %d pixels differ from %s by more than %d (the frame: %s)" %
                 (off, width * height, golden, CHANNEL_TOLERANCE, png))
    print("frame: %d of %d pixels off %s" % (off, width * height, os.path.basename(golden)))


def main():
    golden, out = sys.argv[1], sys.argv[2]
    hold_to_golden(run_for_frame(out, sys.argv[3:]), golden, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
