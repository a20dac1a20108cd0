#!/usr/bin/env python3
"""Writes the sample content's test card, a 256 x 256 picture a person can
check a decoder against at a glance: colour ramps along both axes, eight
colour bars, a grey step wedge, a one-pixel grid and a disc with a hard edge.
Standard library only.

    make_images.py OUTPUT_FOLDER

writes OUTPUT_FOLDER/ui/test_card.tga (24 bits, rows from the top) and
OUTPUT_FOLDER/ui/test_card.pvr (PVR version 3, RGBA_4444),
OUTPUT_FOLDER/ui/test_card.png (RGBA) and OUTPUT_FOLDER/ui/test_card.dds
(uncompressed, 32 bits, red in the first byte); and OUTPUT_FOLDER/ui/top_bottom.png,
the 2D batcher's anti-aliasing ramp: 4 x 64 white, its alpha falling off to
0 over the top and bottom 8 rows, so a shape it is laid across gets soft
edges."""
import os
import struct
import sys
import zlib

SIZE = 256
BARS = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0),
        (255, 0, 255), (255, 0, 0), (0, 0, 255), (0, 0, 0)]


def pixel(x: int, y: int) -> tuple:
    """(red, green, blue, alpha) of the card at (x, y), y from the top."""
    if y < 48:  # colour bars
        r, g, b = BARS[x * len(BARS) // SIZE]
    elif y < 64:  # grey wedge in 16 steps
        v = (x // 16) * 17
        r, g, b = v, v, v
    else:  # ramps: red across, green down, blue along the diagonal
        r, g, b = x, (y - 64) * 255 // (SIZE - 65), (x + y) // 2
    dx, dy = x - 176, y - 160
    if dx * dx + dy * dy < 40 * 40:
        r, g, b = 250, 250, 250
    if y >= 64 and (x % 32 == 0 or y % 32 == 0):
        r, g, b = 0, 0, 0
    alpha = 255 if x < 192 else 255 - (y * 255 // (SIZE - 1)) // 2
    return r, g, b, alpha


def card():
    return [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]


def tga(rows) -> bytes:
    header = struct.pack("<BBB5sHHHHBB", 0, 0, 2, bytes(5), 0, 0, SIZE, SIZE, 24, 0x20)
    body = bytearray()
    for row in rows:
        for r, g, b, _ in row:
            body += bytes((b, g, r))
    return header + bytes(body)


def pvr_rgba4444(rows) -> bytes:
    header = struct.pack("<IIQIIIIIIIII", 0x03525650, 0, 0x0404040461626772, 0, 4,
                         SIZE, SIZE, 1, 1, 1, 1, 0)
    body = bytearray()
    for row in rows:
        for r, g, b, a in row:
            body += struct.pack("<H", (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | a >> 4)
    return header + bytes(body)


def dds_rgba(rows) -> bytes:
    header = struct.pack("<4s7I44x13I", b"DDS ", 124, 0x1007, SIZE, SIZE, 0, 0, 0,
                         32, 0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0x1000, 0, 0, 0, 0)
    return header + b"".join(bytes(c for p in row for c in p) for row in rows)


def top_bottom():
    rows = []
    for y in range(64):
        a = min(255, min(y, 63 - y) * 255 // 8)
        rows.append([(255, 255, 255, a)] * 4)
    return rows


def png(rows) -> bytes:
    """RGBA rows of any size."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main() -> int:
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "ui")
    os.makedirs(out, exist_ok=True)
    rows = card()
    with open(os.path.join(out, "test_card.tga"), "wb") as f:
        f.write(tga(rows))
    with open(os.path.join(out, "test_card.pvr"), "wb") as f:
        f.write(pvr_rgba4444(rows))
    with open(os.path.join(out, "test_card.png"), "wb") as f:
        f.write(png(rows))
    with open(os.path.join(out, "test_card.dds"), "wb") as f:
        f.write(dds_rgba(rows))
    with open(os.path.join(out, "top_bottom.png"), "wb") as f:
        f.write(png(top_bottom()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
