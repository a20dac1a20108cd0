"""Drawing surfaces for the atlas tool: pycairo (Debian's python3-cairo)
for anti-aliased paths, and the conversion of cairo's premultiplied ARGB32
to the straight-alpha RGBA PNG the engine reads. Cairo's rasteriser is
deterministic, and the PNG is written here with a fixed zlib level, so two
runs write the same bytes."""
import math
import re
import struct
import zlib

try:
    import cairo
except ImportError:  # the build checks this at configure time too
    raise SystemExit("atlas tool: pycairo is missing; install the Debian package python3-cairo "
                     "and run Debian's /usr/bin/python3")

# UNPREMULTIPLY[a] maps a premultiplied channel to its straight value.
UNPREMULTIPLY = [bytes(255 if a == 0 else min(255, (c * 255 + a // 2) // a) for c in range(256))
                 for a in range(256)]
PARTIAL = re.compile(rb"[\x01-\xfe]")


class Canvas:
    """A cairo ARGB32 surface and its context."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
        self.cr = cairo.Context(self.surface)
        # Fixed choices, so the same drawing is the same pixels everywhere.
        self.cr.set_antialias(cairo.ANTIALIAS_GRAY)
        self.cr.set_line_join(cairo.LINE_JOIN_ROUND)
        self.cr.set_line_cap(cairo.LINE_CAP_ROUND)

    def rgba(self):
        """The pixels as straight-alpha RGBA bytes, rows top to bottom."""
        self.surface.flush()
        stride = self.surface.get_stride()
        src = bytes(self.surface.get_data())
        if stride != self.width * 4:
            src = b"".join(src[y * stride:y * stride + self.width * 4] for y in range(self.height))
        out = bytearray(len(src))
        # Little-endian ARGB32 is B, G, R, A in memory.
        out[0::4] = src[2::4]
        out[1::4] = src[1::4]
        out[2::4] = src[0::4]
        out[3::4] = src[3::4]
        # Only edge pixels are partly covered: divide those by their alpha.
        alpha = src[3::4]
        for m in PARTIAL.finditer(alpha):
            i = m.start() * 4
            out[i:i + 3] = out[i:i + 3].translate(UNPREMULTIPLY[alpha[m.start()]])
        return out


def png_bytes(width, height, rgba):
    """An 8-bit RGBA PNG of straight-alpha rows."""
    stride = width * 4
    rows = b"".join(b"\0" + bytes(rgba[y * stride:(y + 1) * stride]) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")


def canvas_png(canvas):
    return png_bytes(canvas.width, canvas.height, canvas.rgba())


# ---- tones ---------------------------------------------------------------------

def rgb(c):
    return tuple(v / 255.0 for v in c[:3])


class Tones:
    """Three tones of one colour: dark for outlines, base for fills, light for
    highlights and emblems."""

    def __init__(self, base):
        self.base = tuple(base)
        self.dark = tuple(int(v * 0.42) for v in base)
        self.light = tuple(int(v + (255 - v) * 0.72) for v in base)
        self.mid = tuple(int(v + (255 - v) * 0.35) for v in base)


def set_colour(cr, c, alpha=1.0):
    r, g, b = rgb(c)
    cr.set_source_rgba(r, g, b, alpha)


# ---- paths -----------------------------------------------------------------------

def poly(cr, pts, close=True):
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    if close:
        cr.close_path()


def rrect(cr, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    cr.close_path()


def circle(cr, x, y, r):
    cr.new_sub_path()
    cr.arc(x, y, r, 0, 2 * math.pi)
    cr.close_path()


def star(cr, x, y, outer, inner, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    poly(cr, pts)


def fill_outline(cr, fill, outline, width, alpha=1.0):
    """Fills the current path, then strokes it: the flat style's shape."""
    set_colour(cr, fill, alpha)
    cr.fill_preserve()
    set_colour(cr, outline, alpha)
    cr.set_line_width(width)
    cr.stroke()


def fill(cr, colour, alpha=1.0):
    set_colour(cr, colour, alpha)
    cr.fill()


def stroke(cr, colour, width, alpha=1.0):
    set_colour(cr, colour, alpha)
    cr.set_line_width(width)
    cr.stroke()


# ---- a stroke font for numbers and controller buttons -------------------------------
# Glyphs on a 3 x 5 cell (the size of the boxes' old bitmap digits), as
# polylines; "a" entries are arcs (cx, cy, r, start, end) in degrees.

GLYPH_STROKES = {
    "0": [[("a", 1.5, 1.5, 1.5, 180, 360), (3, 3.5), ("a", 1.5, 3.5, 1.5, 0, 180), (0, 1.5)]],
    "1": [[(0.6, 1.0), (1.8, 0), (1.8, 5)], [(0.6, 5), (3, 5)]],
    "2": [[("a", 1.5, 1.4, 1.4, 200, 360), ("a", 1.5, 1.4, 1.4, 0, 40), (0, 5), (3, 5)]],
    "3": [[(0, 0), (3, 0), (1.3, 2), ("a", 1.5, 3.45, 1.5, -80, 150)]],
    "4": [[(2.3, 5), (2.3, 0), (0, 3.4), (3, 3.4)]],
    "5": [[(3, 0), (0.3, 0), (0.1, 2.2), ("a", 1.4, 3.45, 1.55, -110, 160)]],
    "6": [[(2.4, 0), (0.05, 3.3)], [("a", 1.5, 3.5, 1.5, 0, 360)]],
    "7": [[(0, 0), (3, 0), (1.2, 5)]],
    "8": [[("a", 1.5, 1.2, 1.2, 0, 360)], [("a", 1.5, 3.6, 1.4, 0, 360)]],
    "9": [[(2.95, 1.7), (0.6, 5)], [("a", 1.5, 1.5, 1.5, 0, 360)]],
    "A": [[(0, 5), (1.5, 0), (3, 5)], [(0.6, 3.2), (2.4, 3.2)]],
    "B": [[(0, 2.4), (1.8, 2.4), ("a", 1.8, 3.7, 1.3, -90, 90), (0, 5), (0, 0), (1.6, 0), ("a", 1.6, 1.2, 1.2, -90, 90)]],
    "X": [[(0, 0), (3, 5)], [(3, 0), (0, 5)]],
    "Y": [[(0, 0), (1.5, 2.4), (3, 0)], [(1.5, 2.4), (1.5, 5)]],
    "L": [[(0, 0), (0, 5), (3, 5)]],
    "R": [[(0, 5), (0, 0), (1.6, 0), ("a", 1.6, 1.3, 1.3, -90, 90), (0, 2.6)], [(1.4, 2.6), (3, 5)]],
    "S": [[("a", 1.5, 1.25, 1.25, -20, 90, -1), ("a", 1.5, 3.75, 1.25, -90, 160)]],
    "+": [[(1.5, 0.8), (1.5, 4.2)], [(0, 2.5), (3, 2.5)]],
}
GLYPH_ADVANCE = 4


def glyph_path(cr, ch, x, y, scale):
    for strokes in GLYPH_STROKES[ch]:
        first = True
        for p in strokes:
            if p[0] == "a":
                _, cx, cy, r, a0, a1 = p[:6]
                arc = cr.arc_negative if len(p) > 6 else cr.arc
                if first:
                    cr.new_sub_path()
                arc(x + cx * scale, y + cy * scale, r * scale, math.radians(a0), math.radians(a1))
            else:
                px, py = x + p[0] * scale, y + p[1] * scale
                (cr.move_to if first else cr.line_to)(px, py)
            first = False


def text_path(cr, text, x, y, scale):
    for ch in text:
        glyph_path(cr, ch, x, y, scale)
        x += GLYPH_ADVANCE * scale


def stroke_text(cr, text, x, y, scale, ink, width, rim=None, rim_width=0.0):
    """The text's strokes in ink, over a darker rim when one is given."""
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    if rim is not None:
        cr.new_path()
        text_path(cr, text, x, y, scale)
        stroke(cr, rim, width + 2 * rim_width)
    cr.new_path()
    text_path(cr, text, x, y, scale)
    stroke(cr, ink, width)
    cr.restore()


def text_width(text, scale):
    return (len(text) * GLYPH_ADVANCE - 1) * scale if text else 0
