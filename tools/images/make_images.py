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
edges. The game world's textures go to OUTPUT_FOLDER/textures/:
fow_blurred.png, the fog of war's brush (32 x 32, grey and alpha alike 255
out to 0.6 of the radius, falling smoothly to 0 at the edge, so reveal
circles overlap without seams; the fog target keeps colour only and its
maximum blend ignores alpha, so the fall-off lives in the colour too), and Env_Default.pvr, the default environment map
(64 x 64 RGBA_8888, PVR version 3: a sphere map, a sky above the horizon
and warm ground below, lighter towards the rim). The save-slot cards'
pictures go to OUTPUT_FOLDER/frontend/splash/: game_bg_color.png, a light
grey ground that a card tints (256 x 128), and one picture per first part of
a campaign name, cn_wolf.png, cn_bear.png and cn_hawk.png (256 x 128, a sky
of the part's colour over a darker ridge), and the credits' portraits
credit_a.png, credit_b.png and credit_c.png (128 x 160). The title
background goes to OUTPUT_FOLDER/ui/sets/bg/title_bg.png (1024 x 768, four
coloured quadrants). The world map's zone borders take
border.png (32 x 32: white, brightest along the middle of v with soft
pulses along u, so the ribbon glows and its light runs when scrolled) and
border_grad.png (4 x 64: white, alpha falling from 255 at the top row to 0 a
quarter of the way down, the curtain's fade from the ground up). The squad's
route strip takes path.png (64 x 16: white, opaque along the middle of v with
soft edges; along u a plain stretch (0 to 2), the way into a swamp (2 to 6),
a swamp's stepping stones (6 to 60) and the way out (60 to 64), as the strip's
texture coordinates pick them by the land under each waypoint)."""
import math
import os
import struct
import sys
import zlib

SIZE = 256
FOW_SIZE = 32
ENV_SIZE = 64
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


def fow_brush():
    rows = []
    for y in range(FOW_SIZE):
        row = []
        for x in range(FOW_SIZE):
            d = math.hypot(x + 0.5 - FOW_SIZE / 2, y + 0.5 - FOW_SIZE / 2) / (FOW_SIZE / 2)
            t = min(1.0, max(0.0, (d - 0.6) / 0.4))
            a = int(round(255 * (1 - t * t * (3 - 2 * t))))
            row.append((a, a, a, a))
        rows.append(row)
    return rows


def env_map():
    """The sphere map: y from the top is the reflected direction's height."""
    sky_top, horizon, ground = (70, 110, 170), (200, 205, 210), (120, 100, 80)
    rows = []
    for y in range(ENV_SIZE):
        row = []
        for x in range(ENV_SIZE):
            u, v = (x + 0.5) / ENV_SIZE * 2 - 1, 1 - (y + 0.5) / ENV_SIZE * 2
            rim = min(1.0, u * u + v * v)
            if v >= 0:
                c = [a + (b - a) * (1 - v) for a, b in zip(sky_top, horizon)]
            else:
                c = [a + (b - a) * min(1.0, -v * 2) for a, b in zip(horizon, ground)]
            c = [min(255, int(round(k + (255 - k) * 0.25 * rim))) for k in c]
            row.append((c[0], c[1], c[2], 255))
        rows.append(row)
    return rows


def pvr_rgba8888(rows) -> bytes:
    header = struct.pack("<IIQIIIIIIIII", 0x03525650, 0, 0x0808080861626772, 0, 0,
                         len(rows), len(rows[0]), 1, 1, 1, 1, 0)
    return header + b"".join(bytes(c for p in row for c in p) for row in rows)


BORDER_SIZE = 32


def border_ribbon():
    rows = []
    for y in range(BORDER_SIZE):
        across = 1.0 - abs((y + 0.5) / BORDER_SIZE - 0.5) * 2.0
        row = []
        for x in range(BORDER_SIZE):
            pulse = 0.75 + 0.25 * math.cos(2.0 * math.pi * (x + 0.5) / BORDER_SIZE)
            a = int(round(255 * min(1.0, max(0.0, across * 1.5)) * pulse))
            row.append((255, 255, 255, a))
        rows.append(row)
    return rows


PATH_WIDTH, PATH_HEIGHT = 64, 16


def path_strip():
    rows = []
    for y in range(PATH_HEIGHT):
        across = 1.0 - abs((y + 0.5) / PATH_HEIGHT - 0.5) * 2.0
        row = []
        for x in range(PATH_WIDTH):
            stones = 1.0 if (x // 4) % 2 == 0 else 0.35
            if x < 2:
                k = 0.0
            elif x < 6:
                k = (x - 2 + 0.5) / 4.0
            elif x < 60:
                k = 1.0
            else:
                k = 1.0 - (x - 60 + 0.5) / 4.0
            a = min(1.0, across * 2.0) * (1.0 - k + k * stones)
            row.append((255, 255, 255, int(round(255 * a))))
        rows.append(row)
    return rows


def border_gradient():
    return [[(255, 255, 255, int(round(255 * max(0.0, 1.0 - y / 16.0))))] * 4 for y in range(64)]


def png(rows) -> bytes:
    """RGBA rows of any size."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# The first parts of a campaign's name: sky and ridge colours.
CAMPAIGN_PICTURES = [("cn_wolf", (120, 140, 170), (50, 60, 80)),
                     ("cn_bear", (170, 130, 90), (80, 55, 40)),
                     ("cn_hawk", (150, 170, 120), (60, 80, 50))]
PICTURE_W, PICTURE_H = 256, 128


def plain_ground():
    """Light grey with a faint vertical fall-off, fully opaque."""
    return [[(224 - y // 8,) * 3 + (255,) for _ in range(PICTURE_W)] for y in range(PICTURE_H)]


def campaign_picture(sky, ridge):
    """A sky fading down to white at the horizon, a ridge line across."""
    rows = []
    for y in range(PICTURE_H):
        row = []
        for x in range(PICTURE_W):
            crest = 80 + int(14 * math.sin(x / 23.0) + 8 * math.sin(x / 7.0))
            if y >= crest:
                row.append(ridge + (255,))
            else:
                t = y / max(crest, 1)
                row.append(tuple(int(c + (255 - c) * t * 0.6) for c in sky) + (255,))
        rows.append(row)
    return rows


# The credits' portraits: a head and shoulders in the colour over a lighter
# ground, 128 x 160.
CREDIT_PICTURES = [("credit_a", (200, 90, 70)), ("credit_b", (80, 150, 200)), ("credit_c", (110, 180, 90))]
PORTRAIT_W, PORTRAIT_H = 128, 160
# The title background, 4:3; its four quadrants in their own colours, so a
# crop shows which edges went.
TITLE_BG_W, TITLE_BG_H = 1024, 768
TITLE_BG_QUADRANTS = [[(200, 60, 50), (60, 170, 70)], [(60, 90, 200), (220, 190, 60)]]


def credit_portrait(colour):
    rows = []
    for y in range(PORTRAIT_H):
        row = []
        for x in range(PORTRAIT_W):
            head = (x - 64) ** 2 + (y - 56) ** 2 < 30 * 30
            shoulders = y > 96 and abs(x - 64) < 56 - max(0, 120 - y) // 2
            if head or shoulders:
                row.append(colour + (255,))
            else:
                row.append((230, 226, 218, 255))
        rows.append(row)
    return rows


def title_background():
    return [[TITLE_BG_QUADRANTS[y * 2 // TITLE_BG_H][x * 2 // TITLE_BG_W] + (255,) for x in range(TITLE_BG_W)]
            for y in range(TITLE_BG_H)]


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
    textures = os.path.join(os.path.dirname(out), "textures")
    os.makedirs(textures, exist_ok=True)
    with open(os.path.join(textures, "fow_blurred.png"), "wb") as f:
        f.write(png(fow_brush()))
    with open(os.path.join(textures, "Env_Default.pvr"), "wb") as f:
        f.write(pvr_rgba8888(env_map()))
    with open(os.path.join(textures, "border.png"), "wb") as f:
        f.write(png(border_ribbon()))
    with open(os.path.join(textures, "border_grad.png"), "wb") as f:
        f.write(png(border_gradient()))
    with open(os.path.join(textures, "path.png"), "wb") as f:
        f.write(png(path_strip()))
    splash = os.path.join(os.path.dirname(out), "frontend", "splash")
    os.makedirs(splash, exist_ok=True)
    with open(os.path.join(splash, "game_bg_color.png"), "wb") as f:
        f.write(png(plain_ground()))
    for name, sky, ridge in CAMPAIGN_PICTURES:
        with open(os.path.join(splash, name + ".png"), "wb") as f:
            f.write(png(campaign_picture(sky, ridge)))
    for name, colour in CREDIT_PICTURES:
        with open(os.path.join(splash, name + ".png"), "wb") as f:
            f.write(png(credit_portrait(colour)))
    backgrounds = os.path.join(out, "sets", "bg")
    os.makedirs(backgrounds, exist_ok=True)
    with open(os.path.join(backgrounds, "title_bg.png"), "wb") as f:
        f.write(png(title_background()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
