#!/usr/bin/env python3
"""Writes draw plates: a binary plate file (the boxes of one texture) and the
PNG texture it names; the atlas and the pictures are drawn with pycairo
(Debian's python3-cairo, so run by /usr/bin/python3).

    make_atlas.py content FRONTEND_DIR NAMES_INL [RECORD]
        into the folder frontend.bar packs: the loading screen's plate
        (ui/loading.*), the particles' plate (ui/particles.*), the effects'
        plate (ui/effects.*, the names of game/draw/FrontEndBoxes.cpp), the UI atlas
        of every name in NAMES_INL (ui/atlas/ui_N.*, see ui_atlas.py), the
        splash portraits
        (frontend/splash/*.png) and the texture sets' pictures (ui/sets/);
        RECORD, when given, gets a line per atlas box saying how it was
        drawn (check_atlas.py reads it)
    make_atlas.py fixtures OUTDIR   plate files and image folders for the tests

A plate file is an engine stream (container header, content magic "TLPB",
version), then the texture size, filter, alpha, marker, mipmaps (version 4),
the box count and the box records (16.16 fractions of the texture, flags and
a NUL-terminated name with a u16 count). All little-endian.
"""
import os
import re
import shutil
import struct
import sys
import zlib

# The build runs this from the source tree, which stays clean.
sys.dont_write_bytecode = True

import logo  # noqa: E402
import paint  # noqa: E402
import pictures  # noqa: E402
import ui_atlas  # noqa: E402

STREAM_SIGNATURE = 0x6C2A5D04
STREAM_CONTAINER_VERSION = 0x00010000
PLATE_MAGIC = 0x42504C54


def fraction(pixels, side):
    """A pixel distance as the 16.16 fraction of the texture side."""
    return (pixels * 0x10000) // side


def box_record(name, x, y, w, h, flags=0):
    """x, y, w, h are 16.16 fractions of the texture."""
    raw = name.encode("utf-8") + b"\0" if name is not None else b""
    return struct.pack("<iiiiHHI", x, y, w, h, 0, 0, flags) + struct.pack("<H", len(raw)) + raw


def plate_bytes(boxes, width, height, version=4, marker=1, filter_=1, alpha=1, mipmaps=0,
                header=True, count=None):
    """boxes: (name, x, y, w, h, flags) in 16.16 fractions."""
    out = b""
    if header:
        out += struct.pack("<II", STREAM_SIGNATURE, STREAM_CONTAINER_VERSION)
    out += struct.pack("<II", PLATE_MAGIC, version)
    out += struct.pack("<IIIIII", width, height, 0, filter_, alpha, marker)
    if version >= 4:
        out += struct.pack("<I", mipmaps)
    out += struct.pack("<II", len(boxes) if count is None else count, 0)
    for b in boxes:
        out += box_record(*b)
    return out


def png_bytes(width, height, pixel):
    """An RGBA PNG; pixel(x, y) gives the (r, g, b, a) of a pixel."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def pixel_boxes(width, height, boxes):
    """boxes in pixels: (name, x, y, w, h[, flags]) to 16.16 fractions."""
    out = []
    for b in boxes:
        name, x, y, w, h = b[:5]
        flags = b[5] if len(b) > 5 else 0
        out.append((name, fraction(x, width), fraction(y, height), fraction(w, width), fraction(h, height), flags))
    return out


# The loading screen's boxes on one 1024 x 256 page: the logo (logo.py)
# on the left, three soft light blobs, the speech bubble's pieces, a solid
# white flatbox corner and the feet ring in the 256 x 256 block on its
# right (LOADING_BLOCK).
LOADING_W, LOADING_H = 1024, 256
LOADING_BLOCK = 768
LOADING_BOXES = [
    ("LOGO_QUARRELHOUNDS", 0, 0, logo.LOGO_W, logo.LOGO_H),
    ("LIGHTBLOB", LOADING_BLOCK + 0, 64, 64, 64),
    ("LIGHTBLOB_ADD", LOADING_BLOCK + 64, 64, 64, 64),
    ("LIGHTBLOB2_ADD", LOADING_BLOCK + 128, 64, 64, 64),
    ("BOX_BUBBLE_TL", LOADING_BLOCK + 192, 64, 16, 16),
    ("BOX_BUBBLE_T", LOADING_BLOCK + 208, 64, 16, 16),
    ("BOX_BUBBLE_L", LOADING_BLOCK + 224, 64, 16, 16),
    ("BOX_BUBBLE_ARRROW", LOADING_BLOCK + 240, 64, 16, 16),
    ("flatbox", LOADING_BLOCK + 248, 248, 8, 8),
    ("feet_ring", LOADING_BLOCK + 0, 128, 64, 64),
]


def block_pixel(x, y):
    """A pixel of the 256 x 256 block beside the logo."""
    if y < 64:
        return (0, 0, 0, 0)
    if y < 128 and x < 192:
        cx, cy = (x % 64) - 32, (y - 64) - 32
        a = max(0, 255 - (cx * cx + cy * cy) // 4)
        return (255, 240, 200, a)
    if x >= 248 and y >= 248:
        return (255, 255, 255, 255)
    if 64 <= y < 80 and x >= 192:
        # The speech bubble's pieces: white, the corner rounded off.
        bx, by = (x - 192) % 16, y - 64
        if x < 208 and (15 - bx) ** 2 + (15 - by) ** 2 > 225:
            return (255, 255, 255, 0)
        return (255, 255, 255, 255)
    if 128 <= y < 192 and x < 64:
        # The ring under a unit's feet: white, soft on both sides of a rim
        # just inside the box's edge.
        cx, cy = x - 31.5, (y - 128) - 31.5
        r = (cx * cx + cy * cy) ** 0.5 / 32.0
        a = max(0.0, 1.0 - abs(r - 0.86) / 0.1)
        return (255, 255, 255, int(255 * a))
    return (0, 0, 0, 0)


# The particles' four frames on a 64 x 64 page, named by
# data/db/ios/particles.hxx.
PARTICLE_BOXES = [("PARTICLE_SPARK", 0, 0, 32, 32), ("PARTICLE_SMOKE", 32, 0, 32, 32),
                  ("PARTICLE_DUST", 0, 32, 32, 32), ("PARTICLE_GLOW", 32, 32, 32, 32)]


def particle_pixel(x, y):
    """Round soft frames: a hot white spark, grey smoke, brown dust and a
    white glow, each fading to transparent at its rim."""
    cx, cy = (x % 32) - 15.5, (y % 32) - 15.5
    r = (cx * cx + cy * cy) ** 0.5 / 16.0
    frame = (y // 32) * 2 + (x // 32)
    if frame == 0:
        a = max(0.0, 1.0 - r * 1.6) ** 0.7
        return (255, 250, 230, int(255 * a))
    if frame == 1:
        a = max(0.0, 1.0 - r) ** 1.5
        return (150, 150, 155, int(200 * a))
    if frame == 2:
        a = max(0.0, 1.0 - r) ** 2
        return (140, 110, 70, int(180 * a))
    a = max(0.0, 1.0 - r) ** 2
    return (255, 255, 255, int(255 * a))


# The effects' boxes: the names of game/draw/FrontEndBoxes.cpp's list, 16 x
# 16 each, sixteen a row on a 256 x 128 page.
FX_NAMES_CPP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "game", "draw", "FrontEndBoxes.cpp")


def fx_names():
    with open(FX_NAMES_CPP, encoding="utf-8") as f:
        text = f.read()
    block = text[text.index("kFXAtlasNames"):]
    block = block[block.index("{") + 1:block.index("};")]
    return re.findall(r'"([A-Z0-9_]+)"', block)


def fx_boxes():
    return [(name, (i % 16) * 16, (i // 16) * 16, 16, 16) for i, name in enumerate(fx_names())]


def loading_png():
    canvas = logo.logo_canvas(LOADING_W, LOADING_H)
    rgba = canvas.rgba()
    stride = LOADING_W * 4
    for y in range(LOADING_H):
        row = b"".join(bytes(block_pixel(x, y)) for x in range(256))
        at = y * stride + LOADING_BLOCK * 4
        rgba[at:at + 256 * 4] = row
    return paint.png_bytes(LOADING_W, LOADING_H, rgba)


def fx_pixel(x, y):
    """A soft blob a box, its hue stepping along the list."""
    i = (y // 16) * 16 + x // 16
    cx, cy = (x % 16) - 7.5, (y % 16) - 7.5
    a = max(0.0, 1.0 - ((cx * cx + cy * cy) ** 0.5) / 8.0)
    hue = (i * 37) % 360
    r, g, b = [int(255 * max(0.0, min(1.0, abs(((hue + k) % 360) / 60.0 - 3.0) - 1.0))) for k in (0, 240, 120)]
    return (r, g, b, int(255 * a))


def write_content(frontend, names_path, record_path=None):
    ui = os.path.join(frontend, "ui")
    write(os.path.join(ui, "loading.plate"),
          plate_bytes(pixel_boxes(LOADING_W, LOADING_H, LOADING_BOXES), LOADING_W, LOADING_H))
    write(os.path.join(ui, "loading.png"), loading_png())
    write(os.path.join(ui, "particles.plate"), plate_bytes(pixel_boxes(64, 64, PARTICLE_BOXES), 64, 64))
    write(os.path.join(ui, "particles.png"), png_bytes(64, 64, particle_pixel))
    write(os.path.join(ui, "effects.plate"), plate_bytes(pixel_boxes(256, 128, fx_boxes()), 256, 128))
    write(os.path.join(ui, "effects.png"), png_bytes(256, 128, fx_pixel))
    # The loading screen draws its boxes while the atlas is still loading,
    # so they stay on the loading plate and the atlas leaves them out: every
    # name has one box.
    atlas = os.path.join(ui, "atlas")
    shutil.rmtree(atlas, ignore_errors=True)
    skip = {b[0] for b in LOADING_BOXES}
    pages = ui_atlas.build(names_path, skip)
    for i, (page, boxes, _) in enumerate(pages):
        name = os.path.join(atlas, "ui_%d" % i)
        write(name + ".plate", plate_bytes(pixel_boxes(page.width, page.height, boxes), page.width, page.height))
        write(name + ".png", page.png())
    if record_path:
        write(record_path, ui_atlas.record(pages).encode("utf-8"))
    for path, picture in sorted(pictures.pictures().items()):
        write(os.path.join(frontend, path), picture.png())


# The list the atlas is made from, beside this tool in the source tree.
NAMES_INL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "game", "draw", "UIAtlasNames.inl")
# The names the fixture plate "ui_lacking12.plate" leaves out: a family's
# first and last, pieces the interface draws by handle, and three spellings
# of the content's own.
UI_LACKING = ["ICON_ACHIEVEMENTS", "NBR_G_20", "BTNBOX_R10_TL", "BOX_BUBBLE_ARRROW", "ABILITY_TAUNT",
              "TRAUMACIRCLE_GRAD_TR", "WEAPON_SMG_5", "BAR_PROGRESS_C", "ACTIVE_CARD_BG", "EVENTICON_CIRCLE",
              "GAMEPAD_ALT_Y", "VIGNETTE"]


def solid(r, g, b):
    return lambda x, y: (r, g, b, 255)


def write_fixtures(out):
    boxes = pixel_boxes(512, 256, [("icon", 0, 0, 32, 32), ("Arrow", 32, 0, 16, 8, 0x10),
                                   ("FLATBOX", 500, 250, 4, 4), ("turned", 64, 0, 32, 64, 0x8000)])
    boxes.append(("half", 0, 0, 0x8000, 0x4000, 0))
    for version in (2, 3, 4, 5):
        write(os.path.join(out, "v%d.plate" % version), plate_bytes(boxes, 512, 256, version=version))
    write(os.path.join(out, "legacy.plate"), plate_bytes(boxes, 512, 256, header=False))
    write(os.path.join(out, "marker0.plate"), plate_bytes(boxes, 512, 256, marker=0))
    write(os.path.join(out, "toomany.plate"), plate_bytes([], 512, 256, count=16385))
    write(os.path.join(out, "flags.plate"),
          plate_bytes(boxes, 512, 256, filter_=0, alpha=0, mipmaps=1))
    write(os.path.join(out, "second.plate"),
          plate_bytes(pixel_boxes(64, 64, [("icon", 0, 0, 8, 8), ("other", 8, 0, 8, 8)]), 64, 64))
    write(os.path.join(out, "extreme.plate"),
          plate_bytes([("neg", 0, 0, -0x10000, 0x7FFFFFFF, 0)], 0xFFFFFFFF, 512), )
    # Image folders: two PNGs and a text file.
    write(os.path.join(out, "ui/icons/star.png"), png_bytes(16, 8, solid(255, 255, 0)))
    write(os.path.join(out, "ui/icons/heart.png"), png_bytes(4, 4, solid(255, 0, 0)))
    write(os.path.join(out, "ui/icons/readme.txt"), b"not an image\n")
    # The test font's glyph boxes: "TESTFONT_33_<code>".
    font = [("TESTFONT_33_%d" % code, (i % 16) * 16, (i // 16) * 16, 8 + i % 4, 12, 0)
            for i, code in enumerate([32, 42, 65, 66, 69, 97, 98, 99, 100, 0xC9, 0x4E00, 45, 63, 33, 0xAD, 46])]
    write(os.path.join(out, "testfont.plate"), plate_bytes(pixel_boxes(256, 256, font), 256, 256))
    # The UI atlas without twelve of its names, one box per name.
    names = [n for _, family in ui_atlas.read_names(NAMES_INL) for n in family if n not in UI_LACKING]
    ui_boxes = [(n, (i % 32) * 32, (i // 32) * 32, 32, 32) for i, n in enumerate(names)]
    write(os.path.join(out, "ui_lacking12.plate"), plate_bytes(pixel_boxes(1024, 1024, ui_boxes), 1024, 1024))
    # The batcher's page: boxes of known sizes, each its own colour.
    write(os.path.join(out, "draw.plate"), plate_bytes(pixel_boxes(256, 256, DRAW_BOXES), 256, 256))
    write(os.path.join(out, "draw.png"), png_bytes(256, 256, draw_pixel))


# (name, x, y, w, h[, flags], colour) on a 256 x 256 page.
DRAW_BOXES = [
    ("box40", 0, 0, 40, 20, 0, (220, 40, 40, 255)),
    ("turned", 40, 0, 20, 40, 0x8000, (40, 200, 40, 255)),
    ("mirrored", 64, 0, 16, 16, 0x1, (40, 40, 220, 255)),
    ("cap", 80, 0, 10, 16, 0, (230, 230, 40, 255)),
    ("mid", 96, 0, 30, 16, 0, (40, 220, 220, 255)),
    ("capr", 128, 0, 10, 16, 0, (220, 40, 220, 255)),
    ("corner", 0, 48, 8, 8, 0, (250, 160, 40, 255)),
    ("edge_h", 8, 48, 8, 8, 0, (160, 250, 40, 255)),
    ("edge_v", 16, 48, 8, 8, 0, (40, 160, 250, 255)),
    ("BOX_BUBBLE_TL", 24, 48, 16, 16, 0, (255, 255, 255, 255)),
    ("BOX_BUBBLE_T", 40, 48, 16, 16, 0, (255, 255, 255, 255)),
    ("BOX_BUBBLE_L", 56, 48, 16, 16, 0, (255, 255, 255, 255)),
    ("BOX_BUBBLE_ARRROW", 72, 48, 16, 16, 0, (255, 255, 255, 255)),
    ("flatbox", 248, 248, 8, 8, 0, (255, 255, 255, 255)),
]


def draw_pixel(x, y):
    for name, bx, by, w, h, flags, colour in DRAW_BOXES:
        if bx <= x < bx + w and by <= y < by + h:
            return colour
    return (0, 0, 0, 0)


def main(argv):
    if len(argv) in (4, 5) and argv[1] == "content":
        write_content(*argv[2:])
    elif len(argv) == 3 and argv[1] == "fixtures":
        write_fixtures(argv[2])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
