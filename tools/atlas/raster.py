"""A small RGBA raster for the atlas tool: row-span fills, per-pixel
shapes, a 3 x 5 bitmap font and PNG output, with the standard library only.
Everything is integer or fixed-order float arithmetic, so two runs write the
same bytes."""
import math
import struct
import zlib

# 3 x 5 glyphs, five rows top to bottom, "#" lit.
GLYPH_ROWS = {
    "A": (".#.", "#.#", "###", "#.#", "#.#"), "B": ("##.", "#.#", "##.", "#.#", "##."),
    "C": (".##", "#..", "#..", "#..", ".##"), "D": ("##.", "#.#", "#.#", "#.#", "##."),
    "E": ("###", "#..", "##.", "#..", "###"), "F": ("###", "#..", "##.", "#..", "#.."),
    "G": (".##", "#..", "#.#", "#.#", ".##"), "H": ("#.#", "#.#", "###", "#.#", "#.#"),
    "I": ("###", ".#.", ".#.", ".#.", "###"), "J": ("..#", "..#", "..#", "#.#", ".#."),
    "K": ("#.#", "#.#", "##.", "#.#", "#.#"), "L": ("#..", "#..", "#..", "#..", "###"),
    "M": ("#.#", "###", "###", "#.#", "#.#"), "N": ("##.", "#.#", "#.#", "#.#", "#.#"),
    "O": (".#.", "#.#", "#.#", "#.#", ".#."), "P": ("##.", "#.#", "##.", "#..", "#.."),
    "Q": (".#.", "#.#", "#.#", "##.", ".##"), "R": ("##.", "#.#", "##.", "#.#", "#.#"),
    "S": (".##", "#..", ".#.", "..#", "##."), "T": ("###", ".#.", ".#.", ".#.", ".#."),
    "U": ("#.#", "#.#", "#.#", "#.#", "###"), "V": ("#.#", "#.#", "#.#", "#.#", ".#."),
    "W": ("#.#", "#.#", "###", "###", "#.#"), "X": ("#.#", "#.#", ".#.", "#.#", "#.#"),
    "Y": ("#.#", "#.#", ".#.", ".#.", ".#."), "Z": ("###", "..#", ".#.", "#..", "###"),
    "0": ("###", "#.#", "#.#", "#.#", "###"), "1": (".#.", "##.", ".#.", ".#.", "###"),
    "2": ("##.", "..#", ".#.", "#..", "###"), "3": ("###", "..#", ".##", "..#", "###"),
    "4": ("#.#", "#.#", "###", "..#", "..#"), "5": ("###", "#..", "##.", "..#", "##."),
    "6": (".##", "#..", "###", "#.#", "###"), "7": ("###", "..#", ".#.", ".#.", ".#."),
    "8": ("###", "#.#", "###", "#.#", "###"), "9": ("###", "#.#", "###", "..#", "##."),
    "_": ("...", "...", "...", "...", "###"), "-": ("...", "...", "###", "...", "..."),
    "+": ("...", ".#.", "###", ".#.", "..."), "|": (".#.", ".#.", ".#.", ".#.", ".#."),
    " ": ("...", "...", "...", "...", "..."),
}
GLYPHS = {ch: "".join(rows) for ch, rows in GLYPH_ROWS.items()}
assert all(len(g) == 15 for g in GLYPHS.values())

GLYPH_W, GLYPH_H, ADVANCE, LINE = 3, 5, 4, 6


class Raster:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.data = bytearray(bytes(fill) * (width * height))

    def put(self, x, y, rgba):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 4
            self.data[i:i + 4] = bytes(rgba)

    def get(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.data[i:i + 4])

    def fill_rect(self, x, y, w, h, rgba):
        x0, y0, x1, y1 = max(0, x), max(0, y), min(self.width, x + w), min(self.height, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        row = bytes(rgba) * (x1 - x0)
        for yy in range(y0, y1):
            i = (yy * self.width + x0) * 4
            self.data[i:i + len(row)] = row

    def frame(self, x, y, w, h, rgba, t=1):
        self.fill_rect(x, y, w, t, rgba)
        self.fill_rect(x, y + h - t, w, t, rgba)
        self.fill_rect(x, y, t, h, rgba)
        self.fill_rect(x + w - t, y, t, h, rgba)

    def shade(self, x, y, w, h, fn):
        """fn(px, py) -> (r, g, b, a) or None for each pixel of the rectangle,
        px, py relative to its corner."""
        for py in range(h):
            for px in range(w):
                c = fn(px, py)
                if c is not None:
                    self.put(x + px, y + py, c)

    def blit(self, src, x, y):
        for py in range(src.height):
            i = py * src.width * 4
            j = ((y + py) * self.width + x) * 4
            self.data[j:j + src.width * 4] = src.data[i:i + src.width * 4]

    def text(self, x, y, line, rgba, scale=1):
        for ch in line:
            glyph = GLYPHS.get(ch, GLYPHS[" "])
            for gy in range(GLYPH_H):
                for gx in range(GLYPH_W):
                    if glyph[gy * GLYPH_W + gx] == "#":
                        self.fill_rect(x + gx * scale, y + gy * scale, scale, scale, rgba)
            x += ADVANCE * scale

    def png(self):
        stride = self.width * 4
        rows = b"".join(b"\0" + bytes(self.data[y * stride:(y + 1) * stride]) for y in range(self.height))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        ihdr = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")


def text_width(line, scale=1):
    return (len(line) * ADVANCE - 1) * scale if line else 0


def wrap(name, columns):
    """The name in lines of at most `columns` characters, broken after "_"
    where it can be."""
    lines, current = [], ""
    for part in name.split("_"):
        piece = part if not current else "_" + part
        if current and len(current) + len(piece) <= columns:
            current += piece
            continue
        if current:
            lines.append(current + "_")
            current = part
        else:
            current = part
        while len(current) > columns:
            lines.append(current[:columns])
            current = current[columns:]
    if current:
        lines.append(current)
    return lines


def coverage(d):
    """Anti-aliased coverage of a pixel whose centre lies d inside an edge."""
    return 0.0 if d <= -0.5 else 1.0 if d >= 0.5 else d + 0.5


def alpha_byte(a):
    return max(0, min(255, int(a * 255.0 + 0.5)))


def hypot(x, y):
    return math.sqrt(x * x + y * y)
