"""The atlas's shaped boxes: pieces and marks whose size and shape the
interface relies on. Slices, the vignette, the ring and the discs are white
(the draw colour tints them) and computed pixel by pixel as exact coverage;
the hand, the close cross, the card, the controller discs and the numbers
are drawn with cairo. SHAPES maps a drawing's name to a function of
(name, argument, slice groups) giving a Shape."""
import math
import re

import cairo

from paint import Tones, circle, fill, fill_outline, poly, rrect, stroke, stroke_text, text_width


class Shape:
    """w x h pixels, drawn either by `pixel(x, y) -> (r, g, b, a)` or by
    `paint(cr)` on a context at the box's corner; `white` boxes are tinted by
    the draw colour, so their clear pixels keep a white colour too."""

    def __init__(self, w, h, pixel=None, paint=None, white=False):
        self.w, self.h, self.pixel, self.paint, self.white = w, h, pixel, paint, white


def hypot(x, y):
    return math.sqrt(x * x + y * y)


def coverage(d):
    """Anti-aliased coverage of a pixel whose centre lies d inside an edge."""
    return 0.0 if d <= -0.5 else 1.0 if d >= 0.5 else d + 0.5


def alpha_byte(a):
    return max(0, min(255, int(a * 255.0 + 0.5)))


# ---- nine-slice and three-slice pieces --------------------------------------------

NINE = {"TL", "T", "TR", "L", "C", "R", "BL", "B", "BR"}
# Pieces of a frame drawn from one top-left corner and two edges, mirrored.
MIRRORED = {"CORNER": "TL", "TOPLEFT": "TL", "SLANTED": "TL", "TOP": "T", "LEFT": "L"}
THREE = {"LEFT": "L", "MID": "C", "RIGHT": "R"}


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
    width = 1 if "1PX" in group else 3 if "THICK" in group else 2
    colour = (0, 0, 0) if style == "shadow" else (255, 255, 255)
    soft = style in ("glow", "shadow")
    margin = 6 if soft else 0
    s = r + margin

    def alpha_of(d, y_frac):
        # d: how far inside the shape's outline the pixel's centre lies.
        if style == "stroke":
            return coverage(d) * coverage(width - d)
        if soft:
            if d >= 0:
                return 1.0
            return max(0.0, 1.0 + d / margin) ** 2
        a = coverage(d)
        return a * (1.0 - 0.7 * y_frac) if style == "gradient" else a

    def shader(h, dist):
        def fn(x, y):
            return colour + (alpha_byte(alpha_of(dist(x + 0.5, y + 0.5), (y + 0.5) / h)),)
        return fn

    if three:
        h = max(2 * r, 12)
        rr = h / 2.0
        if piece == "C":
            return 8, h, shader(h, lambda x, y: rr - abs(y - rr))
        w = int(rr + 0.5)
        if piece == "L":
            return w, h, shader(h, lambda x, y: rr - hypot(max(0.0, rr - x), y - rr))
        return w, h, shader(h, lambda x, y: rr - hypot(max(0.0, x - (w - rr)), y - rr))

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

    return w, h, shader(h, dist)


def slice_groups(names):
    """"GROUP:PIECE" of every slice name: a bar is three-slice when its group
    has no corner or top piece."""
    groups = set()
    for n in names:
        p = split_piece(n)
        if p:
            groups.add(p[0] + ":" + p[1])
    return groups


def slice_shape(name, arg, groups):
    piece = split_piece(name)
    if piece is None:
        raise SystemExit("ui atlas: %s is drawn as a slice but its name ends in no piece (TL, T, C, LEFT, MID ...)"
                         % name)
    group, part = piece
    three = part in ("L", "C", "R") and (group + ":TL") not in groups and (group + ":T") not in groups
    w, h, fn = slice_box(group, part, three)
    return Shape(w, h, pixel=fn, white=True)


# ---- marks ----------------------------------------------------------------------------

def vignette_shape(name, arg, groups, w=128):
    """The bottom-right corner piece: opaque at the corner, gone a whole side
    away; mirrored into the other corners by the drawing code."""
    def fn(x, y):
        d = hypot(w - (x + 0.5), w - (y + 0.5)) / w
        return (255, 255, 255, alpha_byte(max(0.0, 1.0 - d) ** 1.5))
    return Shape(w, w, pixel=fn, white=True)


def ring_shape(name, arg, groups, size=64, width=5):
    c = size / 2.0
    outer = c - 1.0

    def fn(x, y):
        d = hypot(x + 0.5 - c, y + 0.5 - c)
        return (255, 255, 255, alpha_byte(coverage(outer - d) * coverage(d - (outer - width))))
    return Shape(size, size, pixel=fn, white=True)


def radial_button_shape(name, arg, groups, size=96):
    """A radial menu button: a dark disc that an icon reads on, under a
    white rim; "selected" fills it light. Drawn white, so the draw colour
    tints the rim (red for an ability out of charges) and the disc."""
    c = size / 2.0
    outer = c - 1.0
    rim = 4.0
    inside = (235, 235, 235) if arg == "selected" else (34, 38, 46)
    alpha = 250 if arg == "selected" else 215

    def fn(x, y):
        d = hypot(x + 0.5 - c, y + 0.5 - c)
        cover = coverage(outer - d)
        if d > outer - rim:
            return (255, 255, 255, alpha_byte(cover))
        edge = coverage(outer - rim - d)
        shade = tuple(int(255 * (1 - edge) + v * edge) for v in inside)
        return shade + (int(alpha * edge + 255 * (1 - edge)),)
    return Shape(size, size, pixel=fn)


# The marks drawn several to a row (pips 18 pixels apart) or under a number.
DOTS = {"ICON_DOT": 10, "ICON_DOT_BG": 14, "ICON_MAIL_FILLEDCIRCLE": 30}


def dot_shape(name, arg, groups):
    """A filled disc the draw colour tints."""
    size = DOTS[name]
    c = size / 2.0

    def fn(x, y):
        return (255, 255, 255, alpha_byte(coverage(c - hypot(x + 0.5 - c, y + 0.5 - c))))
    return Shape(size, size, pixel=fn, white=True)


def hand_shape(name, arg, groups):
    """A pointing hand, its fingertip at (14, 14) where the tutorial puts the
    tap: white fingers with a dark rim, each a rounded stroke."""
    parts = [((14, 14), (14, 40), 6), ((26, 34), (26, 44), 6), ((37, 36), (37, 46), 6),
             ((47, 40), (47, 50), 5.5), ((4, 46), (10, 54), 5), ((14, 50), (44, 56), 12)]

    def paint(cr):
        for colour, grow in (((40, 40, 40), 0.0), ((255, 255, 255), -2.0)):
            for a, b, r in parts:
                poly(cr, [a, b], close=False)
                stroke(cr, colour, 2 * (r + grow))
        # The fingers' creases.
        for x, y0, y1 in ((20, 36, 44), (31.5, 40, 48), (42.2, 43, 50)):
            poly(cr, [(x, y0), (x, y1)], close=False)
            stroke(cr, (150, 150, 150), 1.2)
    return Shape(64, 72, paint=paint)


def cross_shape(name, arg, groups, size=56):
    """The framed views' close button: a white cross with a dark rim on a
    dark disc, so that it reads on any panel."""
    c = size / 2.0
    arm = size * 0.22

    def paint(cr):
        circle(cr, c, c, c - 1.0)
        fill(cr, (30, 32, 38))
        for colour, width in (((40, 40, 40), 8.0), ((255, 255, 255), 4.0)):
            poly(cr, [(c - arm, c - arm), (c + arm, c + arm)], close=False)
            stroke(cr, colour, width)
            poly(cr, [(c - arm, c + arm), (c + arm, c - arm)], close=False)
            stroke(cr, colour, width)
    return Shape(size, size, paint=paint)


def weight_shape(name, arg, groups, w=22, h=18):
    """A weight unit of the backpack's rows and the equipment cards: a
    kettlebell, filled ("full") or as an outline ("empty"), white so the
    draw colour tints it (red when it no longer fits). Sized to stand in
    rows 25 apart and 20 high."""
    def paint(cr):
        cr.new_path()
        cr.arc(w / 2.0, 5.0, 3.4, math.pi, 2 * math.pi)
        stroke(cr, (255, 255, 255), 1.8)
        poly(cr, [(2.5, h - 1.5), (w - 2.5, h - 1.5), (w - 5.5, 6.0), (5.5, 6.0)])
        if arg == "full":
            fill(cr, (255, 255, 255))
        else:
            stroke(cr, (255, 255, 255), 1.6)
    return Shape(w, h, paint=paint, white=True)


def card_shape(name, arg, groups, w=232, h=400, r=14.0):
    """The card stack's face: warm paper with a dark rim, a little darker
    towards the bottom. Its width is the stack's card area, which spaces the
    fanned cards (a neighbour's centre 0.9 of it beside the current card's):
    narrower than the 280-wide cards, so that a 1024-wide screen shows the
    side cards whole beside the world map's squad column."""
    def paint(cr):
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgb(0, 236 / 255.0, 232 / 255.0, 222 / 255.0)
        g.add_color_stop_rgb(1, 212 / 255.0, 208 / 255.0, 198 / 255.0)
        rrect(cr, 1.5, 1.5, w - 3, h - 3, r - 1.5)
        cr.set_source(g)
        cr.fill_preserve()
        stroke(cr, (70, 64, 56), 3)
    return Shape(w, h, paint=paint)


def panel_shape(name, arg, groups, w=352, h=60, r=8.0):
    """A plain rounded panel the size of the gauge it backs (the
    headquarters' funding income, as wide as a faction's gauge), white for
    the draw colour to tint: the gauge takes its size from the box."""
    def paint(cr):
        rrect(cr, 1, 1, w - 2, h - 2, r)
        fill(cr, (255, 255, 255))
    return Shape(w, h, paint=paint, white=True)


def caption_plate_shape(name, arg, groups, w=168, h=60, r=12.0):
    """A button's face that carries its caption: a green rounded plate with
    a lighter top band and a dark rim, and no mark of its own, so a white
    title drawn across its middle reads (the world map's deploy button)."""
    base = (72, 162, 72)
    t = Tones(base)

    def paint(cr):
        rrect(cr, 1.5, 1.5, w - 3, h - 3, r)
        fill_outline(cr, t.base, t.dark, 3)
        rrect(cr, 6, 5, w - 12, h * 0.42, r * 0.6)
        fill(cr, t.mid, 0.55)
    return Shape(w, h, paint=paint)


def charslot_shape(name, arg, groups, w=274, h=304, slot_w=200, slot_h=280):
    """The armory's character slot: a light rim round a sunken card place of
    slot_w x slot_h, centred; the interface tints it and lays the card in
    the place."""
    x0, y0 = (w - slot_w) / 2.0, (h - slot_h) / 2.0

    def paint(cr):
        rrect(cr, 1.5, 1.5, w - 3, h - 3, 18.0)
        fill_outline(cr, (200, 204, 210), (120, 124, 130), 3)
        rrect(cr, x0, y0, slot_w, slot_h, 12.0)
        fill_outline(cr, (70, 74, 80), (40, 42, 46), 2)
    return Shape(w, h, paint=paint)


BUTTON_COLOURS = {"A": (80, 180, 70), "B": (210, 60, 50), "X": (60, 110, 220), "Y": (230, 190, 40)}
BUTTON_LABELS = {"LSTICK": "LS", "RSTICK": "RS"}


def pad_button_shape(name, arg, groups, size=40):
    """A controller button: a disc with the button's letter, the pad's cross
    or the pause bars."""
    prefix, button = arg.split(":")
    c = size / 2.0
    face = BUTTON_COLOURS.get(button, (90, 96, 104))
    if prefix == "IOS":
        face = tuple(min(255, v + 80) for v in face)
    ink = (20, 20, 20) if prefix == "IOS" else (255, 255, 255)
    outline_only = prefix == "GAMEPAD_ALT"

    def paint(cr):
        if outline_only:
            circle(cr, c, c, c - 1.0)
            fill(cr, face)
            circle(cr, c, c, c - 4.5)
            fill(cr, (30, 30, 30))
        else:
            circle(cr, c, c, c - 1.75)
            fill_outline(cr, face, tuple(v // 2 for v in face), 1.5)
        if button == "DPAD":
            for dx, dy in ((1, 0), (0, 1)):
                rrect(cr, c - 4 - 8 * dx, c - 4 - 8 * dy, 8 + 16 * dx, 8 + 16 * dy, 1.5)
            fill(cr, ink)
            return
        if button == "PAUSE":
            rrect(cr, c - 7, c - 8, 5, 16, 1)
            rrect(cr, c + 2, c - 8, 5, 16, 1)
            fill(cr, ink)
            return
        label = BUTTON_LABELS.get(button, button)
        scale = 4 if len(label) == 1 else 2.6
        x = c - text_width(label, scale) / 2.0
        y = c - 2.5 * scale
        stroke_text(cr, label, x, y, scale, ink, 1.0 * scale if len(label) == 1 else 2.6)
    return Shape(size, size, paint=paint)


NUMBER_COLOURS = {"G": (110, 220, 90), "R": (235, 80, 70), "GRAY": (150, 150, 150), "LVL": (255, 255, 255),
                  "LVLHL": (255, 220, 80), "LVLINV": (30, 30, 30), "GEARLVL": (120, 180, 255),
                  "GEARLVLUP": (120, 240, 240)}


def number_shape(name, arg, groups, scale=4):
    """A number in its colour over a dark rim, 4 pixels of margin round
    glyphs 3 x 5 times the scale; "LVLINV" is dark on a white plate."""
    kind, number = arg.split(":")
    w = text_width(number, scale) + 8
    h = 5 * scale + 8
    colour = NUMBER_COLOURS[kind]

    def paint(cr):
        if kind == "LVLINV":
            cr.rectangle(0, 0, w, h)
            fill(cr, (255, 255, 255))
            stroke_text(cr, number, 4, 4, scale, colour, 3.2)
        else:
            stroke_text(cr, number, 4, 4, scale, colour, 3.2, rim=(20, 20, 20), rim_width=1.4)
    return Shape(w, h, paint=paint)


# families.SHAPE_DRAWINGS names the same drawings for the check, which runs
# without cairo.
SHAPES = {
    "slice": slice_shape,
    "vignette": vignette_shape,
    "ring": ring_shape,
    "radial_button": radial_button_shape,
    "dot": dot_shape,
    "hand": hand_shape,
    "cross": cross_shape,
    "card": card_shape,
    "panel": panel_shape,
    "caption_plate": caption_plate_shape,
    "weight": weight_shape,
    "charslot": charslot_shape,
    "pad_button": pad_button_shape,
    "number": number_shape,
}
