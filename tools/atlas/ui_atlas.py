"""The UI atlas: one box per name of game/draw/UIAtlasNames.inl, packed on
pages of at most 2048 x 2048 and drawn as what the name says. families.py
says which drawing each name gets (art.py draws the pictures, shapes.py the
boxes whose size and shape the interface relies on); a name no row matches
stops the tool. Pictures are 48 x 48. The page outside the boxes is opaque,
so a person sees the clear parts of the shapes against it; nothing draws
from there.
"""
import cairo

import art
import families
import shapes
from names import read_names
from paint import Canvas, Tones, png_bytes, set_colour

PAGE_MAX = 2048
GUTTER = 2          # clear pixels between cells; the inner one repeats the box's edge
TILE = 48
PAGE_BACKGROUND = (48, 52, 58)

def plan(names_path, skip=()):
    """[{name, family, row, kind, arg, shape}] for every name not in skip."""
    fams = read_names(names_path)
    groups = shapes.slice_groups(n for _, names in fams for n in names)
    items = []
    for title, names in fams:
        for n in names:
            if n in skip:
                continue
            found = families.resolve(n, title)
            if found is None:
                raise SystemExit("ui atlas: no row of tools/atlas/families.py draws %s (family '%s'); add one "
                                 "(a box is never lettered with its name)" % (n, title))
            row, kind, arg, colour = found
            if kind in shapes.SHAPES:
                shape = shapes.SHAPES[kind](n, arg, groups)
            elif kind in art.KINDS:
                shape = picture(art.KINDS[kind], arg, Tones(colour), kind in art.WHITE_KINDS)
            else:
                raise SystemExit("ui atlas: row %d of families.py draws %s with '%s', which is no drawing"
                                 % (row, n, kind))
            items.append({"name": n, "family": title, "row": row, "kind": kind, "arg": arg, "shape": shape})
    return items


def picture(draw, arg, tones, white):
    def paint(cr):
        draw(cr, TILE, TILE, tones, arg)
    return shapes.Shape(TILE, TILE, paint=paint, white=white)


def pack_page(items):
    """Places what fits on one page: (placed, left over, used height)."""
    skyline = [[0, PAGE_MAX, 0]]  # segments [x, width, top]
    placed, left, used = [], [], 0
    for it in items:
        w, h = it["shape"].w + 2 * GUTTER, it["shape"].h + 2 * GUTTER
        best = None
        for i in range(len(skyline)):
            x = skyline[i][0]
            if x + w > PAGE_MAX:
                break
            top, j, span = 0, i, 0
            while span < w:
                top = max(top, skyline[j][2])
                span += skyline[j][1]
                j += 1
            if top + h <= PAGE_MAX and (best is None or (top, x) < best[:2]):
                best = (top, x)
        if best is None:
            left.append(it)
            continue
        top, x = best
        it["at"] = (x + GUTTER, top + GUTTER)
        placed.append(it)
        used = max(used, top + h)
        # The new segment, then what is left of those it covers.
        out = []
        for seg in skyline:
            sx, sw, st = seg
            if sx + sw <= x or sx >= x + w:
                out.append(seg)
                continue
            if sx < x:
                out.append([sx, x - sx, st])
            if sx + sw > x + w:
                out.append([x + w, sx + sw - x - w, st])
        out.append([x, w, top + h])
        out.sort()
        merged = []
        for seg in out:
            if merged and merged[-1][2] == seg[2]:
                merged[-1][1] += seg[1]
            else:
                merged.append(seg)
        skyline = merged
    return placed, left, used


class Page:
    """One atlas page: its size and straight-alpha RGBA pixels."""

    def __init__(self, width, height, rgba):
        self.width, self.height, self.rgba = width, height, rgba

    def png(self):
        return png_bytes(self.width, self.height, self.rgba)


def whiten(rgba, width, x, y, w, h, colour=b"\xff\xff\xff"):
    """Sets the colour of every pixel of the box, keeping its alpha."""
    for yy in range(y, y + h):
        i = (yy * width + x) * 4
        for c in range(3):
            rgba[i + c:i + w * 4:4] = colour[c:c + 1] * w


def shade(rgba, width, x, y, shape):
    for py in range(shape.h):
        row = bytearray()
        for px in range(shape.w):
            row += bytes(shape.pixel(px, py))
        i = ((y + py) * width + x) * 4
        rgba[i:i + len(row)] = row


def extrude(rgba, width, height, x, y, w, h):
    """Repeats the box's outer pixels one step out, so filtering at its edge
    reads the box and not its neighbour."""
    for yy, dst_y in ((y, y - 1), (y + h - 1, y + h)):
        if 0 <= dst_y < height:
            src = rgba[(yy * width + x) * 4:(yy * width + x + w) * 4]
            i = (dst_y * width + x) * 4
            rgba[i:i + len(src)] = src
    for yy in range(max(0, y - 1), min(height, y + h + 1)):
        row = yy * width
        if x > 0:
            rgba[(row + x - 1) * 4:(row + x) * 4] = rgba[(row + x) * 4:(row + x + 1) * 4]
        if x + w < width:
            rgba[(row + x + w) * 4:(row + x + w + 1) * 4] = rgba[(row + x + w - 1) * 4:(row + x + w) * 4]


def draw_page(placed, used):
    height = 64
    while height < used:
        height *= 2
    canvas = Canvas(PAGE_MAX, height)
    cr = canvas.cr
    set_colour(cr, PAGE_BACKGROUND)
    cr.paint()
    for it in placed:
        bx, by = it["at"]
        s = it["shape"]
        cr.save()
        cr.translate(bx, by)
        cr.rectangle(0, 0, s.w, s.h)
        cr.clip()
        cr.set_source_rgba(0, 0, 0, 0)
        cr.set_operator(cairo.OPERATOR_SOURCE)
        cr.paint()
        cr.set_operator(cairo.OPERATOR_OVER)
        cr.new_path()
        if s.paint:
            try:
                s.paint(cr)
            except (KeyError, ValueError, IndexError, TypeError) as e:
                raise SystemExit("ui atlas: drawing %s as %s '%s' (row %d of families.py) failed: %r"
                                 % (it["name"], it["kind"], it["arg"], it["row"], e))
        cr.restore()
    rgba = canvas.rgba()
    for it in placed:
        bx, by = it["at"]
        s = it["shape"]
        if s.pixel:
            shade(rgba, PAGE_MAX, bx, by, s)
        elif s.white:
            whiten(rgba, PAGE_MAX, bx, by, s.w, s.h)
        extrude(rgba, PAGE_MAX, height, bx, by, s.w, s.h)
    return Page(PAGE_MAX, height, rgba)


def build(names_path, skip=()):
    """[(Page, [(name, x, y, w, h)], [item])]: the pages, their boxes in
    pixels and how each was drawn. Names in skip are left out (another plate
    holds them)."""
    items = plan(names_path, skip)
    # Bottom-left on a skyline, tallest first; the order is fixed by size and
    # name, so the layout is the same every run.
    remaining = sorted(items, key=lambda it: (-it["shape"].h, -it["shape"].w, it["name"]))
    pages = []
    while remaining:
        placed, left, used = pack_page(remaining)
        if not placed:
            raise SystemExit("ui atlas: %s does not fit on a %d page" % (remaining[0]["name"], PAGE_MAX))
        placed.sort(key=lambda it: it["name"])
        page = draw_page(placed, used)
        pages.append((page, [(it["name"], it["at"][0], it["at"][1], it["shape"].w, it["shape"].h)
                             for it in placed], placed))
        remaining = left
    return pages


def record(pages):
    """The text that says how each box was drawn: one line a box, page and
    name order, "name page x y w h row drawing argument"."""
    lines = ["# UI atlas boxes: name page x y w h row drawing argument (rows of tools/atlas/families.py)"]
    for index, (_, _, placed) in enumerate(pages):
        for it in placed:
            x, y = it["at"]
            lines.append("%s %d %d %d %d %d %d %s %s" % (it["name"], index, x, y, it["shape"].w, it["shape"].h,
                                                        it["row"], it["kind"], it["arg"] or "-"))
    return "\n".join(lines) + "\n"
