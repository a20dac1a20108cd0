"""The UI atlas: one box per name of game/draw/UIAtlasNames.inl, packed on
pages of at most 2048 x 2048.

Boxes the interface draws as frames, bars or marks get shapes that work
there (white, so the draw colour tints them): nine-slice and three-slice
pieces, the radial VIGNETTE corner, the EVENTICON_CIRCLE ring, the discs of
the station markers' pips and mail badge (ICON_DOT, ICON_DOT_BG,
ICON_MAIL_FILLEDCIRCLE), the HAND_TAP hand, the 280 x 400 ACTIVE_CARD_BG
card, the close button's cross (ICON_X), lettered controller discs and the NBR_ digits. Every other name is a 48 x 48 tile lettered with its name. On
the page each shaped box has its name lettered below it, outside the box.
"""
import re

from raster import LINE, Raster, alpha_byte, coverage, hypot, text_width, wrap

PAGE_MAX = 2048
GUTTER = 2          # transparent pixels between cells; the inner one repeats the box's edge
TILE = 48
CAPTION_COLOUR = (230, 230, 230, 255)
# Outside the boxes the page is opaque, so a person sees the transparent
# parts of the shapes against it; nothing draws from there.
PAGE_BACKGROUND = (48, 52, 58, 255)

FAMILY_LINE = re.compile(r"^//\s*(.+?)\s*\((\d+)\)\s*$")
NAME_LINE = re.compile(r"^VORN_UI_ATLAS_NAME\((\w+)\)\s*$")


def read_names(path):
    """[(family, [names])] in the list's order; a family whose count is not
    its comment's stops the tool."""
    families = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            fam = FAMILY_LINE.match(line)
            if fam:
                families.append((fam.group(1), int(fam.group(2)), []))
                continue
            name = NAME_LINE.match(line)
            if name:
                if not families:
                    raise SystemExit("%s: %s comes before any family" % (path, name.group(1)))
                families[-1][2].append(name.group(1))
    out = []
    for title, count, names in families:
        if len(names) != count:
            raise SystemExit("%s: family '%s' says %d names and lists %d" % (path, title, count, len(names)))
        out.append((title, names))
    seen = set()
    for _, names in out:
        for n in names:
            if n in seen:
                raise SystemExit("%s: %s is listed twice" % (path, n))
            seen.add(n)
    return out


# ---- nine-slice and three-slice pieces --------------------------------------

NINE = {"TL", "T", "TR", "L", "C", "R", "BL", "B", "BR"}
# Pieces of a frame drawn from one top-left corner and two edges, mirrored.
MIRRORED = {"CORNER": "TL", "TOPLEFT": "TL", "SLANTED": "TL", "TOP": "T", "LEFT": "L"}
THREE = {"LEFT": "L", "MID": "C", "RIGHT": "R"}
SLICED_FAMILIES = ("Button boxes", "Boxes and frames", "Bars and lines")
SLICED_PREFIXES = ("CARDS_OUTLINE_", "CARD_R46_OUTLINE_", "UI_SLIDER_BG_", "BUTTON_6_")


def split_piece(name):
    """(group, piece) of a slice name, or None. Mirrored names fold their
    style word into the group (BOX_10RAD_GLOWCORNER -> BOX_10RAD_GLOW, TL)."""
    body = name
    suffix = ""
    for mod in ("_FILL", "_OL"):
        if body.endswith(mod):
            body, suffix = body[:-len(mod)], mod
    head, _, last = body.rpartition("_")
    if not head:
        return None
    if last in NINE:
        return head + suffix, last
    for word, piece in MIRRORED.items():
        if last.endswith(word):
            style = last[:-len(word)]
            return head + ("_" + style if style else "") + suffix, piece
    if last in THREE:
        return head + suffix, THREE[last]
    return None


def slice_style(group):
    if "SHADOW" in group:
        return "shadow"
    if "GLOW" in group:
        return "glow"
    if "TOPGRADIENT" in group:
        return "gradient"
    if any(w in group for w in ("STROKE", "INLINE", "FRAME", "OUTLINE", "1PX", "_OL")):
        return "stroke"
    return "fill"


# Groups whose corner is not in their name.
RADII = {"BOX_BUBBLE": 16}


def slice_radius(group):
    if group in RADII:
        return RADII[group]
    m = re.search(r"_R(\d+)", group) or re.search(r"_(\d+)RAD", group) or re.search(r"_(\d+)(?:_|$)", group)
    return max(3, min(46, int(m.group(1)))) if m else 8


def slice_box(group, piece, three):
    """(w, h, shader) of one piece: corners r x r (plus a soft margin for
    glows and shadows), edges 8 long, centres 8 x 8; a three-slice bar is
    2r high with half-disc caps."""
    style = slice_style(group)
    r = slice_radius(group)
    stroke = 1 if "1PX" in group else 3 if "THICK" in group else 2
    colour = (0, 0, 0) if style == "shadow" else (255, 255, 255)
    soft = style in ("glow", "shadow")
    margin = 6 if soft else 0
    s = r + margin

    def alpha_of(d, y_frac):
        # d: how far inside the shape's outline the pixel's centre lies.
        if style == "stroke":
            return coverage(d) * coverage(stroke - d)
        if soft:
            if d >= 0:
                return 1.0
            return max(0.0, 1.0 + d / margin) ** 2
        a = coverage(d)
        return a * (1.0 - 0.7 * y_frac) if style == "gradient" else a

    def shader(w, h, dist):
        def fn(x, y):
            a = alpha_of(dist(x + 0.5, y + 0.5), (y + 0.5) / h)
            return colour + (alpha_byte(a),)
        return fn

    if three:
        h = max(2 * r, 12)
        rr = h / 2.0
        if piece == "C":
            return 8, h, shader(8, h, lambda x, y: rr - abs(y - rr))
        w = int(rr + 0.5)
        if piece == "L":
            return w, h, shader(w, h, lambda x, y: rr - hypot(max(0.0, rr - x), y - rr))
        return w, h, shader(w, h, lambda x, y: rr - hypot(max(0.0, x - (w - rr)), y - rr))

    if piece == "C":
        inside = style != "stroke"
        return 8, 8, (lambda x, y: colour + ((255 if inside else 0),))
    # The top-left corner's outline is a quarter circle of radius r round
    # (s, s); the other pieces mirror it.
    flip_x = piece in ("TR", "R", "BR")
    flip_y = piece in ("BL", "B", "BR")
    w = 8 if piece in ("T", "B") else s
    h = 8 if piece in ("L", "R") else s

    def dist(x, y):
        if flip_x:
            x = w - x
        if flip_y:
            y = h - y
        dx = s - x if piece not in ("T", "B") else 0.0
        dy = s - y if piece not in ("L", "R") else 0.0
        return r - hypot(max(0.0, dx), max(0.0, dy)) if piece in ("TL", "TR", "BL", "BR") else r - max(dx, dy)

    return w, h, shader(w, h, dist)


# ---- the single shapes --------------------------------------------------------

def vignette(w=128):
    """The bottom-right corner piece: opaque at the corner, gone a whole side
    away; mirrored into the other corners by the drawing code."""
    def fn(x, y):
        d = hypot(w - (x + 0.5), w - (y + 0.5)) / w
        return (255, 255, 255, alpha_byte(max(0.0, 1.0 - d) ** 1.5))
    return w, w, fn


def ring(size=64, width=5):
    c = size / 2.0
    outer = c - 1.0

    def fn(x, y):
        d = hypot(x + 0.5 - c, y + 0.5 - c)
        return (255, 255, 255, alpha_byte(coverage(outer - d) * coverage(d - (outer - width))))
    return size, size, fn


def dot(size):
    """A filled disc: a mark the draw colour tints."""
    c = size / 2.0

    def fn(x, y):
        return (255, 255, 255, alpha_byte(coverage(c - hypot(x + 0.5 - c, y + 0.5 - c))))
    return size, size, fn


# The marks drawn several to a row (pips 18 pixels apart) or under a number.
DOTS = {"ICON_DOT": 10, "ICON_DOT_BG": 14, "ICON_MAIL_FILLEDCIRCLE": 30}


def capsule(px, py, ax, ay, bx, by, r):
    """Signed distance (negative inside) from a segment thickened by r."""
    vx, vy = bx - ax, by - ay
    t = ((px - ax) * vx + (py - ay) * vy) / float(vx * vx + vy * vy)
    t = max(0.0, min(1.0, t))
    return hypot(px - (ax + t * vx), py - (ay + t * vy)) - r


def hand():
    """A pointing hand, its fingertip at (14, 14) where the tutorial puts the
    tap."""
    w, h = 64, 72

    def sdf(x, y):
        parts = [
            capsule(x, y, 14, 14, 14, 40, 6),   # the index finger
            capsule(x, y, 26, 34, 26, 44, 6),
            capsule(x, y, 37, 36, 37, 46, 6),
            capsule(x, y, 47, 40, 47, 50, 5.5),
            capsule(x, y, 4, 46, 10, 54, 5),    # the thumb
            capsule(x, y, 14, 50, 44, 56, 12),  # the palm
        ]
        return min(parts)

    def fn(x, y):
        d = sdf(x + 0.5, y + 0.5)
        if d > 0.5:
            return (0, 0, 0, 0)
        if d > -2.0:
            return (40, 40, 40, alpha_byte(coverage(-d)))
        return (255, 255, 255, 255)
    return w, h, fn


def cross(size=56):
    """The framed views' close button: a white cross with a dark rim on a
    dark disc, so that it reads on any panel."""
    c = size / 2.0
    arm = size * 0.22

    def fn(x, y):
        px, py = x + 0.5, y + 0.5
        d = min(capsule(px, py, c - arm, c - arm, c + arm, c + arm, 3.5),
                capsule(px, py, c - arm, c + arm, c + arm, c - arm, 3.5))
        if d <= -1.5:
            return (255, 255, 255, 255)
        if d <= 0.5:
            return (40, 40, 40, 255)
        disc_edge = c - 1.0 - hypot(px - c, py - c)
        return (30, 32, 38, alpha_byte(coverage(disc_edge))) if disc_edge > -1.0 else (0, 0, 0, 0)
    return size, size, fn


def card(w=280, h=400, r=14.0):
    def fn(x, y):
        dx = max(0.0, max(r - (x + 0.5), (x + 0.5) - (w - r)))
        dy = max(0.0, max(r - (y + 0.5), (y + 0.5) - (h - r)))
        d = r - hypot(dx, dy)
        if d < 0.5:
            return (70, 64, 56, alpha_byte(coverage(d)))
        if d < 3.5:
            return (70, 64, 56, 255)
        shade = 236 - (y * 24) // h
        return (shade, shade - 4, shade - 14, 255)
    return w, h, fn


BUTTON_COLOURS = {"A": (80, 180, 70), "B": (210, 60, 50), "X": (60, 110, 220), "Y": (230, 190, 40)}
BUTTON_LABELS = {"DPAD": "+", "LSTICK": "LS", "RSTICK": "RS", "PAUSE": "||"}


def disc(prefix, button):
    """A controller button: a disc lettered with the button."""
    size = 40
    c = size / 2.0
    label = BUTTON_LABELS.get(button, button)
    face = BUTTON_COLOURS.get(button, (90, 96, 104))
    if prefix == "IOS":
        face = tuple(min(255, v + 80) for v in face)
    outline_only = prefix == "GAMEPAD_ALT"
    scale = 3 if len(label) == 1 else 2
    tw = text_width(label, scale)

    rim, inner, rim_width = tuple(v // 2 for v in face), face, 1.5
    if outline_only:
        rim, inner, rim_width = face, (30, 30, 30), 3.5

    def fn(x, y):
        d = (c - 1.0) - hypot(x + 0.5 - c, y + 0.5 - c)
        if d < rim_width:
            return rim + (alpha_byte(coverage(d)),)
        return inner + (255,)
    return size, size, fn, (label, scale, (size - tw) // 2, (size - 5 * scale) // 2)


NUMBER_COLOURS = {"G": (110, 220, 90), "R": (235, 80, 70), "GRAY": (150, 150, 150), "LVL": (255, 255, 255),
                  "LVLHL": (255, 220, 80), "LVLINV": (30, 30, 30), "GEARLVL": (120, 180, 255),
                  "GEARLVLUP": (120, 240, 240)}


def digits(kind, number):
    scale = 4
    label = number
    w = text_width(label, scale) + 8
    h = 5 * scale + 8
    colour = NUMBER_COLOURS.get(kind, (255, 255, 255))
    backing = (255, 255, 255, 255) if kind == "LVLINV" else (0, 0, 0, 0)
    return w, h, (lambda x, y: backing), (label, scale, 4, 4, colour)


def shape_of(name, family, groups):
    """What one name is drawn as: a dict with w, h, fn and an optional
    label, or None for a lettered tile."""
    if name == "VIGNETTE":
        w, h, fn = vignette()
        return {"w": w, "h": h, "fn": fn}
    if name == "EVENTICON_CIRCLE":
        w, h, fn = ring()
        return {"w": w, "h": h, "fn": fn}
    if name in DOTS:
        w, h, fn = dot(DOTS[name])
        return {"w": w, "h": h, "fn": fn}
    if name == "HAND_TAP":
        w, h, fn = hand()
        return {"w": w, "h": h, "fn": fn}
    if name == "ICON_X":
        w, h, fn = cross()
        return {"w": w, "h": h, "fn": fn}
    if name == "ACTIVE_CARD_BG":
        w, h, fn = card()
        return {"w": w, "h": h, "fn": fn}
    m = re.match(r"^(GAMEPAD_ALT|GAMEPAD|GKI|IOS)_([A-Z0-9]+)$", name)
    if m:
        w, h, fn, (label, scale, lx, ly) = disc(m.group(1), m.group(2))
        ink = (20, 20, 20, 255) if m.group(1) == "IOS" else (255, 255, 255, 255)
        return {"w": w, "h": h, "fn": fn, "label": (label, scale, lx, ly, ink)}
    m = re.match(r"^NBR_([A-Z]+)_(\d+)$", name)
    if m:
        w, h, fn, (label, scale, lx, ly, colour) = digits(m.group(1), m.group(2))
        return {"w": w, "h": h, "fn": fn, "label": (label, scale, lx, ly, colour + (255,)), "outline": True}
    sliced = family.startswith(SLICED_FAMILIES) or name.startswith(SLICED_PREFIXES)
    piece = split_piece(name) if sliced else None
    if piece:
        group, part = piece
        three = part in ("L", "C", "R") and not (group + ":TL") in groups and not (group + ":T") in groups
        w, h, fn = slice_box(group, part, three)
        return {"w": w, "h": h, "fn": fn}
    return None


FAMILY_COLOURS = [(70, 110, 160), (90, 140, 90), (150, 100, 60), (130, 80, 140), (60, 130, 130), (160, 70, 80),
                  (110, 110, 60), (70, 90, 150), (140, 120, 70), (80, 130, 110), (120, 90, 120), (100, 100, 100),
                  (150, 90, 110), (90, 120, 150)]


def draw_tile(page, x, y, name, index):
    base = FAMILY_COLOURS[index % len(FAMILY_COLOURS)]
    page.fill_rect(x, y, TILE, TILE, base + (255,))
    page.frame(x, y, TILE, TILE, tuple(v // 2 for v in base) + (255,))
    lines = wrap(name, (TILE - 2) // 4)[:(TILE - 2) // LINE]
    top = y + (TILE - len(lines) * LINE + 1) // 2
    for i, line in enumerate(lines):
        page.text(x + (TILE - text_width(line)) // 2, top + i * LINE, line, (255, 255, 255, 255))


def draw_shape(page, x, y, shape):
    page.shade(x, y, shape["w"], shape["h"], shape["fn"])
    label = shape.get("label")
    if label:
        text, scale, lx, ly, ink = label
        if shape.get("outline"):
            dark = (20, 20, 20, 255)
            for ox, oy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
                page.text(x + lx + ox, y + ly + oy, text, dark, scale)
        page.text(x + lx, y + ly, text, ink, scale)


def extrude(page, x, y, w, h):
    """Repeats the box's outer pixels one step out, so filtering at its edge
    reads the box and not its neighbour."""
    for yy in (y, y + h - 1):
        src = page.data[(yy * page.width + x) * 4:(yy * page.width + x + w) * 4]
        dst_y = yy - 1 if yy == y else yy + 1
        if 0 <= dst_y < page.height:
            i = (dst_y * page.width + x) * 4
            page.data[i:i + len(src)] = src
    for yy in range(y - 1, y + h + 1):
        if 0 <= yy < page.height:
            if x > 0:
                page.put(x - 1, yy, page.get(x, yy))
            if x + w < page.width:
                page.put(x + w, yy, page.get(x + w - 1, yy))


def pack_page(items):
    """Places what fits on one page: (placed, left over, used height)."""
    skyline = [[0, PAGE_MAX, 0]]  # segments [x, width, top]
    placed, left, used = [], [], 0
    for it in items:
        w, h = it["cw"] + 2 * GUTTER, it["ch"] + 2 * GUTTER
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


def build(names_path, skip=()):
    """[(Raster, [(name, x, y, w, h)])]: the pages and their boxes in
    pixels. Names in skip are left out (another plate holds them)."""
    families = read_names(names_path)
    groups = set()
    for title, names in families:
        for n in names:
            p = split_piece(n)
            if p:
                groups.add(p[0] + ":" + p[1])
    items = []
    for index, (title, names) in enumerate(families):
        for n in names:
            if n in skip:
                continue
            shape = shape_of(n, title, groups)
            if shape is None:
                items.append({"name": n, "w": TILE, "h": TILE, "cw": TILE, "ch": TILE, "family": index})
                continue
            caption = wrap(n, max(shape["w"], TILE) // 4)
            shape.update(name=n, cw=max(shape["w"], TILE), ch=shape["h"] + 2 + len(caption) * LINE,
                         caption=caption, family=index)
            items.append(shape)
    # Bottom-left on a skyline, tallest first; the order is fixed by size and
    # name, so the layout is the same every run.
    order = sorted(items, key=lambda it: (-it["ch"], -it["cw"], it["name"]))
    pages, shelf_pages = [], []
    remaining = order
    while remaining:
        placed, left, used = pack_page(remaining)
        if not placed:
            raise SystemExit("ui atlas: %s does not fit on a %d page" % (remaining[0]["name"], PAGE_MAX))
        shelf_pages.append((placed, used))
        remaining = left
    for placed, used in shelf_pages:
        height = 64
        while height < used:
            height *= 2
        page = Raster(PAGE_MAX, height, PAGE_BACKGROUND)
        boxes = []
        for it in sorted(placed, key=lambda it: it["name"]):
            bx, by = it["at"]
            if "fn" in it:
                draw_shape(page, bx, by, it)
                extrude(page, bx, by, it["w"], it["h"])
                for i, line in enumerate(it["caption"]):
                    page.text(bx, by + it["h"] + 2 + i * LINE, line, CAPTION_COLOUR)
            else:
                draw_tile(page, bx, by, it["name"], it["family"])
            boxes.append((it["name"], bx, by, it["w"], it["h"]))
        pages.append((page, boxes))
    return pages
