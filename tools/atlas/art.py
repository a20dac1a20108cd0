"""The drawings of the UI atlas's pictures, in one flat style: filled shapes
with a dark outline, in three tones of the box's colour (paint.Tones), and
a light emblem. Each drawing takes the cairo context translated to the box's
corner, the box's size, its tones and the argument of its family row.
KINDS maps a drawing's name (the table's second column) to it."""
import math

import symbols
from paint import Tones, circle, fill, fill_outline, poly, rrect, set_colour, star, stroke

PI = math.pi
OUTLINE = 2.0
INK = (250, 250, 246)


def _sym(cr, name, ink, back, cx, cy, size):
    symbols.draw(cr, name, ink, back, cx, cy, size)


def _unit(cr, w, h):
    """Scales a 48 x 48 drawing to the box."""
    cr.scale(w / 48.0, h / 48.0)


def _item_plate(cr, t):
    """The dark rounded plate that items (weapons, armour, gear) sit on."""
    rrect(cr, 2, 2, 44, 44, 8)
    fill(cr, t.dark)


def _pips(cr, t, level, y=41.0, count=5):
    """A level as a row of pips, `level` of them lit."""
    for i in range(count):
        circle(cr, 24 + (i - (count - 1) / 2.0) * 6.5, y, 2.4)
        fill_outline(cr, (250, 215, 70) if i < level else t.base, t.dark, 1.0)


# ---- badges and plates -------------------------------------------------------------

def plate(cr, w, h, t, arg):
    """An icon: a rounded plate with a light emblem."""
    _unit(cr, w, h)
    rrect(cr, 3, 3, 42, 42, 10)
    fill_outline(cr, t.base, t.dark, OUTLINE)
    rrect(cr, 6, 6, 36, 18, 7)
    fill(cr, t.mid, 0.35)
    _sym(cr, arg, t.light, t.dark, 24, 24, 28)


def badge(cr, w, h, t, arg):
    """An ability: a round badge, a rim and a light emblem."""
    _unit(cr, w, h)
    circle(cr, 24, 24, 21.5)
    fill_outline(cr, t.base, t.dark, OUTLINE)
    circle(cr, 24, 24, 17.5)
    stroke(cr, t.mid, 1.6)
    _sym(cr, arg, t.light, t.dark, 24, 24, 24)


def shield(cr, w, h, t, arg):
    """A class or rank: a shield with an emblem."""
    _unit(cr, w, h)
    cr.move_to(24, 2.5)
    cr.line_to(43, 8)
    cr.curve_to(43, 27, 36, 38, 24, 45.5)
    cr.curve_to(12, 38, 5, 27, 5, 8)
    cr.close_path()
    fill_outline(cr, t.base, t.dark, OUTLINE)
    cr.move_to(24, 6)
    cr.line_to(39, 10.5)
    cr.line_to(24, 10.5)
    cr.close_path()
    fill(cr, t.mid, 0.6)
    _sym(cr, arg, t.light, t.dark, 24, 23, 24)


def cardgroup(cr, w, h, t, arg):
    """A card group: a small upright card with its class's emblem."""
    _unit(cr, w, h)
    cr.save()
    cr.translate(27, 26)
    cr.rotate(0.12)
    rrect(cr, -13, -18, 26, 36, 4)
    cr.restore()
    fill_outline(cr, t.dark, t.dark, OUTLINE)
    rrect(cr, 8, 4, 30, 40, 5)
    fill_outline(cr, t.base, t.dark, OUTLINE)
    rrect(cr, 11.5, 7.5, 23, 33, 3)
    stroke(cr, t.mid, 1.2)
    _sym(cr, arg, t.light, t.dark, 23, 24, 22)


def button(cr, w, h, t, arg):
    """A round button with an arrow or a mark."""
    _unit(cr, w, h)
    circle(cr, 24, 24, 21)
    fill_outline(cr, t.base, t.dark, OUTLINE)
    cr.arc(24, 24, 17, PI * 1.1, PI * 1.9)
    stroke(cr, t.mid, 2.2)
    _sym(cr, arg, t.light, t.dark, 24, 25, 24)


def white_disc(cr, w, h, t, arg):
    """A button's or marker's background: a white disc the draw colour tints,
    a lighter middle and a rim; "ring" leaves the middle clear."""
    _unit(cr, w, h)
    if arg == "ring":
        circle(cr, 24, 24, 20)
        stroke(cr, (255, 255, 255), 4)
        return
    if arg == "triangle":
        poly(cr, [(24, 3), (45, 42), (3, 42)])
        fill(cr, (255, 255, 255))
        return
    if arg == "square":
        rrect(cr, 3, 3, 42, 42, 9)
        fill(cr, (255, 255, 255))
        return
    if arg == "event_ring":
        # The ground ring under a chosen destination: a bold rim and a
        # faint inner one, clear in the middle so the land shows through.
        circle(cr, 24, 24, 20.5)
        stroke(cr, (255, 255, 255), 5)
        circle(cr, 24, 24, 14)
        stroke(cr, (255, 255, 255), 1.5, 0.6)
        return
    if arg == "event_dot":
        # A route's dot: a solid middle whose light fades out to the rim.
        import cairo
        g = cairo.RadialGradient(24, 24, 0, 24, 24, 22)
        g.add_color_stop_rgba(0.0, 1, 1, 1, 1)
        g.add_color_stop_rgba(0.4, 1, 1, 1, 1)
        g.add_color_stop_rgba(1.0, 1, 1, 1, 0)
        circle(cr, 24, 24, 22)
        cr.set_source(g)
        cr.fill()
        return
    circle(cr, 24, 24, 22)
    fill(cr, (255, 255, 255))


def _rimmed_symbol(cr, name, cx, cy, size, rim=(24, 26, 30)):
    """A symbol in white over a dark rim, legible on any ground; what is
    not the symbol stays clear."""
    for dx, dy in ((-1.4, 0), (1.4, 0), (0, -1.4), (0, 1.4), (-1, -1), (1, -1), (-1, 1), (1, 1)):
        _sym(cr, name, rim, rim, cx + dx, cy + dy, size)
    _sym(cr, name, (255, 255, 255), rim, cx, cy, size)


def map_sign(cr, w, h, t, arg):
    """The world map's signs over a marker's label, drawn white and tinted
    by the draw colour: "helicopter" the extraction's silhouette,
    "supply" the warning triangle a required item's picture sits in, and
    any other symbol that picture itself (clear around it)."""
    _unit(cr, w, h)
    if arg == "supply":
        cr.set_line_join(1)
        poly(cr, [(24, 4), (45, 41), (3, 41)])
        fill_outline(cr, (36, 38, 44), (255, 255, 255), 3.5)
        poly(cr, [(24, 10.5), (39.5, 37.5), (8.5, 37.5)])
        stroke(cr, (232, 196, 48), 1.6)
        return
    if arg == "helicopter":
        _rimmed_symbol(cr, arg, 24, 24, 40)
        return
    _rimmed_symbol(cr, arg, 24, 25, 30)


def glow(cr, w, h, t, arg):
    """A soft white blob or ring of light the draw colour tints."""
    import cairo
    _unit(cr, w, h)
    g = cairo.RadialGradient(24, 24, 0, 24, 24, 24)
    if arg == "ring":
        g.add_color_stop_rgba(0.0, 1, 1, 1, 0)
        g.add_color_stop_rgba(0.62, 1, 1, 1, 0)
        g.add_color_stop_rgba(0.8, 1, 1, 1, 0.95)
        g.add_color_stop_rgba(1.0, 1, 1, 1, 0)
    else:
        g.add_color_stop_rgba(0.0, 1, 1, 1, 1)
        g.add_color_stop_rgba(0.5, 1, 1, 1, 0.55)
        g.add_color_stop_rgba(1.0, 1, 1, 1, 0)
    cr.set_source(g)
    cr.rectangle(0, 0, 48, 48)
    cr.fill()


def pin(cr, w, h, t, arg):
    """A map pin with a symbol in its head."""
    _unit(cr, w, h)
    cr.move_to(24, 46)
    cr.curve_to(18, 36, 6, 28, 6, 19)
    cr.arc(24, 19, 18, PI, 2 * PI)
    cr.curve_to(42, 28, 30, 36, 24, 46)
    cr.close_path()
    fill_outline(cr, t.base, t.dark, OUTLINE)
    circle(cr, 24, 19, 13)
    fill(cr, t.light)
    _sym(cr, arg, t.dark, t.light, 24, 19, 19)


def status(cr, w, h, t, arg):
    """A status mark: a round marker with a symbol and, for a count, that
    many pips round its rim."""
    sym, count = (arg.split(":") + ["0"])[:2]
    _unit(cr, w, h)
    circle(cr, 24, 24, 19)
    fill_outline(cr, t.base, t.dark, OUTLINE)
    _sym(cr, sym, t.light, t.dark, 24, 24, 22)
    n = int(count)
    for i in range(n):
        a = -PI / 2 + (i - (n - 1) / 2.0) * 0.55
        circle(cr, 24 + 20 * math.cos(a), 24 + 20 * math.sin(a), 3.4)
        fill_outline(cr, (250, 215, 70), t.dark, 1.2)


def plain(cr, w, h, t, arg):
    """A symbol on its own: the base tone over a dark shadow."""
    _unit(cr, w, h)
    _sym(cr, arg, t.dark, t.dark, 25.5, 25.5, 38)
    _sym(cr, arg, t.base, t.dark, 24, 24, 38)


# ---- objects --------------------------------------------------------------------------

def coin(cr, w, h, t, arg):
    """Money: a gold coin with an emblem; "stack" is a pile of them."""
    _unit(cr, w, h)
    gold, rim, shine = t.base, t.dark, t.light
    if arg == "stack":
        for i, y in enumerate((38, 32, 26)):
            cr.save()
            cr.translate(18, y)
            cr.scale(1, 0.42)
            circle(cr, 0, 0, 14)
            cr.restore()
            fill_outline(cr, gold, rim, 1.6)
        circle(cr, 32, 20, 13)
        fill_outline(cr, gold, rim, OUTLINE)
        circle(cr, 32, 20, 9)
        stroke(cr, shine, 1.6)
        _sym(cr, "star5", shine, rim, 32, 20, 12)
        return
    circle(cr, 24, 24, 20)
    fill_outline(cr, gold, rim, OUTLINE)
    circle(cr, 24, 24, 15)
    stroke(cr, shine, 2)
    _sym(cr, arg, shine, rim, 24, 24, 18)


def resource(cr, w, h, t, arg):
    """A resource: its object on a small crate."""
    _unit(cr, w, h)
    rrect(cr, 6, 30, 36, 14, 3)
    fill_outline(cr, t.dark, t.dark, OUTLINE)
    cr.move_to(24, 4)
    circle(cr, 24, 22, 17)
    fill_outline(cr, t.base, t.dark, OUTLINE)
    _sym(cr, arg, t.light, t.dark, 24, 22, 22)


def arrow(cr, w, h, t, arg):
    """A flat arrow pointing `arg` (l, r, u, d)."""
    _unit(cr, w, h)
    turn = {"r": 0, "d": PI / 2, "l": PI, "u": -PI / 2}[arg.lower()]
    cr.translate(24, 24)
    cr.rotate(turn)
    poly(cr, [(20, 0), (2, -17), (2, -7), (-19, -7), (-19, 7), (2, 7), (2, 17)])
    fill_outline(cr, t.base, t.dark, OUTLINE)
    poly(cr, [(2, -7), (-19, -7), (-19, -2), (2, -2)])
    fill(cr, t.mid)


def building(cr, w, h, t, arg):
    """A station: a building's silhouette with its sign."""
    _unit(cr, w, h)
    roof, sign = (arg.split(":") + ["none"])[:2]
    ground = 44
    if roof == "hut":        # a long barracks hut with a round roof
        cr.move_to(2, ground)
        cr.line_to(2, 26)
        cr.curve_to(2, 8, 46, 8, 46, 26)
        cr.line_to(46, ground)
        cr.close_path()
    elif roof == "tower":    # a command post under its mast
        cr.rectangle(7, 18, 34, ground - 18)
        cr.rectangle(15, 9, 18, 9)
    elif roof == "tent":
        poly(cr, [(24, 5), (46, ground), (2, ground)])
    elif roof == "hangar":
        poly(cr, [(2, ground), (2, 18), (24, 6), (46, 18), (46, ground)])
    else:                    # a gabled house
        poly(cr, [(4, ground), (4, 21), (24, 5), (44, 21), (44, ground)])
    fill_outline(cr, t.base, t.dark, OUTLINE)
    if roof == "tower":
        poly(cr, [(24, 9), (24, 1.5)], close=False)
        stroke(cr, t.dark, OUTLINE)
        poly(cr, [(24, 1.5), (33, 4), (24, 6.5)])
        fill(cr, (220, 60, 50))
    if roof == "hut":
        for x in (8, 34):
            cr.rectangle(x, 24, 6, 6)
        fill(cr, t.light)
        for x in (16, 28):
            poly(cr, [(x, 16), (x, ground)], close=False)
            stroke(cr, t.dark, 1.2)
    # The door.
    rrect(cr, 19.5, 35, 9, ground - 35, 1.5)
    fill(cr, t.dark)
    if sign != "none":
        cy = 24 if roof != "tent" else 27
        circle(cr, 24, cy, 8.5)
        fill_outline(cr, t.light, t.dark, 1.4)
        _sym(cr, sign, t.dark, t.light, 24, cy, 12)


def gun(cr, w, h, t, arg):
    """A weapon's side view with its level as pips."""
    kind, level = (arg.split(":") + ["0"])[:2]
    kind = {"ASSAULT_RIFLE": "rifle", "HANDGUN": "handgun", "MACHINEGUN": "mg", "SHOTGUN": "shotgun", "SMG": "smg",
            "SNIPER_RIFLE": "sniper"}.get(kind, kind)
    _unit(cr, w, h)
    shapes = {
        "rifle": [(3, 17), (30, 17), (31, 15), (38, 15), (38, 18), (46, 18), (46, 21), (30, 21), (28, 24),
                  (24, 24), (23, 32), (18, 32), (18, 24), (14, 24), (9, 30), (3, 30)],
        "handgun": [(12, 13), (38, 13), (38, 20), (24, 20), (22, 34), (13, 34), (15, 20), (12, 20)],
        "mg": [(2, 16), (32, 16), (32, 14), (46, 14), (46, 18), (32, 18), (32, 23), (24, 23), (22, 30), (17, 30),
               (17, 23), (11, 23), (6, 28), (2, 28)],
        "shotgun": [(2, 18), (46, 18), (46, 22), (26, 22), (26, 25), (14, 25), (8, 30), (2, 30)],
        "smg": [(8, 15), (36, 15), (36, 13), (42, 13), (42, 19), (30, 19), (28, 22), (26, 33), (21, 33), (22, 22),
                (17, 22), (15, 31), (10, 31), (12, 22), (8, 22)],
        "sniper": [(1, 20), (34, 20), (46, 20), (46, 22), (24, 22), (22, 25), (12, 25), (7, 30), (1, 30)],
        "camera": None,
    }
    pts = shapes[kind]
    _item_plate(cr, t)
    if pts is None:
        rrect(cr, 8, 13, 32, 22, 4)
        fill_outline(cr, t.base, t.dark, OUTLINE)
        cr.rectangle(18, 9, 12, 5)
        fill_outline(cr, t.base, t.dark, OUTLINE)
        circle(cr, 24, 24, 7)
        fill_outline(cr, t.light, t.dark, OUTLINE)
        circle(cr, 24, 24, 3)
        fill(cr, t.dark)
    else:
        poly(cr, pts)
        fill_outline(cr, t.light, t.dark, 1.2)
        if kind == "sniper":
            rrect(cr, 14, 13, 16, 5, 2)
            fill_outline(cr, t.mid, t.dark, 1.4)
        if kind == "mg":
            for x in (14, 18, 22):
                cr.rectangle(x, 23, 2.5, 6)
            fill(cr, t.mid)
    if int(level):
        _pips(cr, t, int(level))


def armour(cr, w, h, t, arg):
    """A vest or chest plate; the kind decides the trim, the level the pips."""
    kind, level = (arg.split(":") + ["0"])[:2]
    kind = kind.lower()
    _unit(cr, w, h)
    _item_plate(cr, t)
    cr.move_to(12, 4)
    cr.line_to(18, 4)
    cr.curve_to(19, 11, 29, 11, 30, 4)
    cr.line_to(36, 4)
    cr.curve_to(36, 12, 38, 16, 43, 17)
    cr.line_to(43, 36)
    cr.curve_to(30, 38, 18, 38, 5, 36)
    cr.line_to(5, 17)
    cr.curve_to(10, 16, 12, 12, 12, 4)
    cr.close_path()
    fill_outline(cr, t.mid, t.dark, 1.4)
    poly(cr, [(24, 10), (24, 37)], close=False)
    stroke(cr, t.dark, 1.2)
    if kind == "combat":
        for x in (10, 27):
            rrect(cr, x, 19, 11, 11, 2)
            fill_outline(cr, t.base, t.dark, 1.4)
    elif kind == "hazmat":
        _sym(cr, "radiation", t.light, t.base, 24, 24, 16)
    elif kind == "recon":
        for x, y in ((12, 20), (31, 19), (17, 29), (34, 30)):
            circle(cr, x, y, 3.5)
        fill(cr, t.base)
    else:
        for y in (20, 26, 32):
            poly(cr, [(8, y), (40, y)], close=False)
            stroke(cr, t.base, 2.2)
    if int(level):
        _pips(cr, t, int(level))


def gear(cr, w, h, t, arg):
    """An expedition item as its object on a dark tag."""
    _unit(cr, w, h)
    _item_plate(cr, t)
    _sym(cr, arg, t.dark, t.dark, 25.5, 25.5, 32)
    _sym(cr, arg, t.light, t.base, 24, 24, 32)


def gear_required(cr, w, h, t, arg):
    """An item a route asks for: the object, greyed, inside a dashed ring."""
    _unit(cr, w, h)
    circle(cr, 24, 24, 20)
    fill(cr, t.dark, 0.55)
    cr.set_dash([4.0, 3.0])
    circle(cr, 24, 24, 20)
    stroke(cr, t.light, 2)
    cr.set_dash([])
    _sym(cr, arg, t.light, t.dark, 24, 24, 26)


def disc(cr, w, h, t, arg):
    """A station's round button: the dark tone, a rim and a sheen."""
    _unit(cr, w, h)
    circle(cr, 24, 24, 22)
    fill_outline(cr, t.dark, t.base, 2.4)
    cr.arc(24, 24, 17, PI * 1.15, PI * 1.85)
    stroke(cr, t.base, 2.2)


def white_arrow(cr, w, h, t, arg):
    """The HUD's pointer: a white arrowhead the draw colour tints."""
    _unit(cr, w, h)
    poly(cr, [(24, 4), (44, 42), (24, 32), (4, 42)])
    fill(cr, (255, 255, 255))


def timer(cr, w, h, t, arg):
    """A stopwatch whose dial is lit for the number of turns left."""
    n = int(arg)
    _unit(cr, w, h)
    rrect(cr, 20, 2, 8, 6, 1.5)
    fill_outline(cr, t.base, t.dark, 1.4)
    circle(cr, 24, 27, 19)
    fill_outline(cr, t.light, t.dark, OUTLINE)
    if n:
        cr.move_to(24, 27)
        cr.arc(24, 27, 16, -PI / 2, -PI / 2 + 2 * PI * n / 10.0)
        cr.close_path()
        fill(cr, t.base)
    for i in range(10):
        a = -PI / 2 + i * PI / 5
        poly(cr, [(24 + 16 * math.cos(a), 27 + 16 * math.sin(a)), (24 + 18 * math.cos(a), 27 + 18 * math.sin(a))],
             close=False)
        stroke(cr, t.dark, 1.4)
    circle(cr, 24, 27, 2.5)
    fill(cr, t.dark)


def trauma(cr, w, h, t, arg):
    """A quarter of the trauma circle: four pieces meet at the circle's
    middle, the box's inner corner. The ring's width follows its size
    (large, M, S); "base" is the empty track, "filled" the lit ring, "grad"
    its fading tip."""
    style, size, corner = arg.split(":")
    style, size = style.lower(), size or "L"
    _unit(cr, w, h)
    cx = 48 if "R" in corner else 0
    cy = 48 if "B" in corner else 0
    cx, cy = 48 - cx, 48 - cy
    outer = {"L": 46, "M": 38, "S": 30}[size]
    width = {"L": 10, "M": 8, "S": 6}[size]
    r = outer - width / 2.0
    cr.new_sub_path()
    cr.arc(cx, cy, r, 0, 2 * PI)
    if style == "base":
        stroke(cr, (60, 40, 44), width)
        cr.arc(cx, cy, r, 0, 2 * PI)
        stroke(cr, (110, 80, 86), 1.2)
    elif style == "filled":
        stroke(cr, t.base, width)
        cr.arc(cx, cy, r + width / 2.0 - 1.5, 0, 2 * PI)
        stroke(cr, t.light, 1.6)
    else:
        import cairo
        g = cairo.LinearGradient(0, 0, 48, 48)
        set_colour(cr, t.base)
        g.add_color_stop_rgba(0, *[v / 255.0 for v in t.light], 1)
        g.add_color_stop_rgba(1, *[v / 255.0 for v in t.base], 0.2)
        cr.set_source(g)
        cr.set_line_width(width)
        cr.stroke()


def flag(cr, w, h, t, arg, x=4, y=9, fw=40, fh=28):
    """A flag: stripes ("h:" across, "v:" down) of named colours, and an
    optional mark ("disc", "star", "cross", "canton", "diamond")."""
    _unit(cr, w, h)
    _flag_body(cr, arg, x, y, fw, fh)
    rrect(cr, x, y, fw, fh, 2)
    stroke(cr, (40, 40, 44), 1.6)


COLOURS = {"red": (210, 44, 48), "white": (246, 246, 246), "blue": (40, 70, 160), "green": (40, 150, 70),
           "yellow": (250, 205, 40), "black": (34, 34, 34), "navy": (24, 40, 100), "orange": (240, 140, 40)}


def _flag_body(cr, arg, x, y, fw, fh):
    parts = arg.split(":")
    direction, stripes = parts[0], parts[1].split(",")
    cr.save()
    rrect(cr, x, y, fw, fh, 2)
    cr.clip()
    n = len(stripes)
    for i, c in enumerate(stripes):
        if direction == "h":
            cr.rectangle(x, y + fh * i / float(n), fw, fh / float(n) + 0.5)
        else:
            cr.rectangle(x + fw * i / float(n), y, fw / float(n) + 0.5, fh)
        fill(cr, COLOURS[c])
    for mark in parts[2:]:
        what, colour = mark.split("=")
        ink = COLOURS[colour]
        if what == "disc":
            circle(cr, x + fw / 2.0, y + fh / 2.0, fh * 0.3)
            fill(cr, ink)
        elif what == "star":
            star(cr, x + fw * 0.25, y + fh * 0.35, fh * 0.22, fh * 0.09)
            fill(cr, ink)
        elif what == "cross":
            cr.rectangle(x + fw / 2.0 - fh * 0.1, y + fh * 0.2, fh * 0.2, fh * 0.6)
            cr.rectangle(x + fw / 2.0 - fh * 0.3, y + fh * 0.4, fh * 0.6, fh * 0.2)
            fill(cr, ink)
        elif what == "ukcross":
            for a, b in (((x, y), (x + fw, y + fh)), ((x + fw, y), (x, y + fh))):
                poly(cr, [a, b], close=False)
                stroke(cr, COLOURS["white"], fh * 0.2)
            for a, b in (((x, y), (x + fw, y + fh)), ((x + fw, y), (x, y + fh))):
                poly(cr, [a, b], close=False)
                stroke(cr, ink, fh * 0.08)
            cr.rectangle(x + fw / 2.0 - fh * 0.17, y, fh * 0.34, fh)
            cr.rectangle(x, y + fh / 2.0 - fh * 0.17, fw, fh * 0.34)
            fill(cr, COLOURS["white"])
            cr.rectangle(x + fw / 2.0 - fh * 0.1, y, fh * 0.2, fh)
            cr.rectangle(x, y + fh / 2.0 - fh * 0.1, fw, fh * 0.2)
            fill(cr, ink)
        elif what == "canton":
            cr.rectangle(x, y, fw * 0.5, fh * 0.5)
            fill(cr, COLOURS["blue"])
            circle(cr, x + fw * 0.25, y + fh * 0.25, fh * 0.12)
            fill(cr, ink)
        elif what == "diamond":
            poly(cr, [(x + fw / 2.0, y + fh * 0.12), (x + fw * 0.88, y + fh / 2.0), (x + fw / 2.0, y + fh * 0.88),
                      (x + fw * 0.12, y + fh / 2.0)])
            fill(cr, ink)
            circle(cr, x + fw / 2.0, y + fh / 2.0, fh * 0.2)
            fill(cr, COLOURS["blue"])
    cr.restore()


def language(cr, w, h, t, arg):
    """A language: a speech bubble carrying its flag."""
    _unit(cr, w, h)
    rrect(cr, 3, 5, 42, 30, 7)
    poly(cr, [(12, 33), (10, 45), (22, 34)])
    fill_outline(cr, t.light, t.dark, OUTLINE)
    _flag_body(cr, arg, 8, 10, 32, 20)
    rrect(cr, 8, 10, 32, 20, 2)
    stroke(cr, t.dark, 1.2)


def portrait(cr, w, h, t, arg):
    """A head-and-shoulders silhouette on the portrait's colour."""
    import cairo
    _unit(cr, w, h)
    g = cairo.LinearGradient(0, 0, 0, 48)
    g.add_color_stop_rgb(0, *[v / 255.0 for v in t.mid])
    g.add_color_stop_rgb(1, *[v / 255.0 for v in t.dark])
    rrect(cr, 1, 1, 46, 46, 6)
    cr.set_source(g)
    cr.fill_preserve()
    stroke(cr, t.dark, OUTLINE)
    cr.save()
    rrect(cr, 1, 1, 46, 46, 6)
    cr.clip()
    head_silhouette(cr, 24, 8, 1.0, t.dark, t.base)
    cr.restore()


def head_silhouette(cr, cx, top, s, ink, trim, bottom=None):
    """A figure's head and shoulders from `top` down to `bottom` (44 units
    below the top unless given), `s` times a 48 box's."""
    bottom = top + 44 * s if bottom is None else bottom
    cr.move_to(cx - 21 * s, bottom)
    cr.line_to(cx - 21 * s, top + 36 * s)
    cr.curve_to(cx - 21 * s, top + 28 * s, cx - 12 * s, top + 25 * s, cx, top + 25 * s)
    cr.curve_to(cx + 12 * s, top + 25 * s, cx + 21 * s, top + 28 * s, cx + 21 * s, top + 36 * s)
    cr.line_to(cx + 21 * s, bottom)
    cr.close_path()
    fill(cr, ink)
    poly(cr, [(cx - 3.4 * s, top + 18 * s), (cx + 3.4 * s, top + 18 * s), (cx + 5 * s, top + 26 * s),
              (cx - 5 * s, top + 26 * s)])
    fill(cr, ink)
    cr.save()
    cr.translate(cx, top + 12 * s)
    cr.scale(1, 1.18)
    circle(cr, 0, 0, 8.6 * s)
    cr.restore()
    fill(cr, ink)
    poly(cr, [(cx - 4 * s, top + 25 * s), (cx + 4 * s, top + 25 * s), (cx, top + 31 * s)])
    fill(cr, trim)


def logo(cr, w, h, t, arg):
    """A faction's logo: a roundel with its emblem."""
    _unit(cr, w, h)
    circle(cr, 24, 24, 21.5)
    fill_outline(cr, t.dark, t.dark, OUTLINE)
    circle(cr, 24, 24, 17.5)
    fill_outline(cr, t.base, t.light, 2.2)
    _sym(cr, arg, t.light, t.dark, 24, 24, 22)


def card_back(cr, w, h, t, arg):
    """A card's background: a small card face; the argument draws on it.
    The card fills its box: the faces stretch it over the whole card, so
    clear sides would leave the card's picture and bands outside its frame."""
    _unit(cr, w, h)
    cr.scale(48.0 / 32.0, 48.0 / 44.0)
    cr.translate(-8, -2)
    rrect(cr, 8, 2, 32, 44, 4)
    fill_outline(cr, t.base, t.dark, OUTLINE)
    cr.save()
    rrect(cr, 8, 2, 32, 44, 4)
    cr.clip()
    if arg == "worn":
        for x, y, r in ((14, 10, 3), (33, 38, 4), (30, 8, 2), (12, 40, 2.5)):
            circle(cr, x, y, r)
        fill(cr, t.dark, 0.5)
        # The dossier's window: the campaign's picture shows through it.
        import cairo
        cr.set_operator(cairo.OPERATOR_CLEAR)
        rrect(cr, 10, 8, 28, 18, 2)
        cr.fill()
        cr.set_operator(cairo.OPERATOR_OVER)
    elif arg == "cover":
        for i in range(-4, 6):
            poly(cr, [(8 + i * 7, 2), (8 + i * 7 + 24, 46)], close=False)
            stroke(cr, t.mid, 1.6)
    elif arg == "map":
        for y in (14, 26, 38):
            cr.move_to(8, y)
            cr.curve_to(16, y - 5, 30, y + 5, 40, y)
            stroke(cr, t.mid, 1.4)
        _sym(cr, "pin", t.light, t.dark, 24, 24, 16)
    elif arg == "field":
        # A paper field across the whole card, lightly ruled.
        rrect(cr, 8, 2, 32, 44, 4)
        fill(cr, (236, 232, 220))
        for y in range(8, 44, 6):
            poly(cr, [(11, y), (37, y)], close=False)
            stroke(cr, (200, 196, 186), 0.8)
    elif arg == "like":
        rrect(cr, 12, 26, 24, 16, 2)
        fill(cr, t.light)
        _sym(cr, "heart", t.base, t.light, 24, 34, 11)
    elif arg == "engage":
        _sym(cr, "crosshair", t.light, t.dark, 24, 24, 22)
    elif arg == "border":
        rrect(cr, 11, 5, 26, 38, 3)
        stroke(cr, t.light, 2)
    else:
        _sym(cr, arg, t.light, t.dark, 24, 24, 20)
    cr.restore()
    rrect(cr, 8, 2, 32, 44, 4)
    stroke(cr, t.dark, OUTLINE)


def biome(cr, w, h, t, arg):
    """A biome's background: a small landscape in a rounded frame."""
    import cairo
    _unit(cr, w, h)
    skies = {"jungle": ((120, 190, 130), (30, 100, 50)), "mountain": ((150, 180, 220), (90, 90, 110)),
             "swamp": ((150, 160, 110), (60, 80, 50)), "item": ((200, 170, 120), (110, 80, 50))}
    arg = arg.lower()
    sky, land = skies[arg]
    rrect(cr, 2, 2, 44, 44, 5)
    g = cairo.LinearGradient(0, 0, 0, 48)
    g.add_color_stop_rgb(0, *[v / 255.0 for v in sky])
    g.add_color_stop_rgb(1, *[v / 255.0 for v in Tones(sky).light])
    cr.set_source(g)
    cr.fill()
    cr.save()
    rrect(cr, 2, 2, 44, 44, 5)
    cr.clip()
    dark = Tones(land).dark
    if arg == "jungle":
        for x, s in ((10, 1.0), (24, 1.3), (38, 1.0)):
            cr.save()
            cr.translate(x, 30)
            cr.scale(s, s)
            symbols.SYMBOLS["tree"](cr, land, dark)
            cr.restore()
        cr.rectangle(0, 40, 48, 8)
        fill(cr, dark)
    elif arg == "mountain":
        poly(cr, [(0, 46), (14, 18), (22, 30), (32, 12), (48, 46)])
        fill(cr, land)
        poly(cr, [(32, 12), (36.5, 21), (32, 19), (28, 20)])
        fill(cr, (245, 245, 250))
    elif arg == "swamp":
        cr.rectangle(0, 34, 48, 14)
        fill(cr, (70, 100, 90))
        for x in (8, 14, 34, 40):
            poly(cr, [(x, 36), (x + 1, 18)], close=False)
            stroke(cr, land, 2)
            rrect(cr, x - 0.5, 18, 3, 7, 1.5)
            fill(cr, dark)
    else:
        rrect(cr, 12, 22, 24, 18, 2)
        fill_outline(cr, land, dark, 2)
        poly(cr, [(12, 29), (36, 29)], close=False)
        stroke(cr, dark, 2)
    cr.restore()
    rrect(cr, 2, 2, 44, 44, 5)
    stroke(cr, Tones(land).dark, OUTLINE)


def bar(cr, w, h, t, arg):
    """Bar pieces drawn whole: white, so the draw colour tints them."""
    import cairo
    _unit(cr, w, h)
    white = (255, 255, 255)
    if arg == "panel":
        rrect(cr, 1, 1, 46, 46, 8)
        fill(cr, white)
    elif arg == "stripes":
        cr.save()
        cr.rectangle(0, 0, 48, 48)
        cr.clip()
        for i in range(-6, 8):
            poly(cr, [(i * 8, 48), (i * 8 + 4, 48), (i * 8 + 52, 0), (i * 8 + 48, 0)])
        fill(cr, white)
        cr.restore()
    elif arg == "gradient":
        g = cairo.LinearGradient(0, 0, 48, 0)
        g.add_color_stop_rgba(0, 1, 1, 1, 0)
        g.add_color_stop_rgba(0.5, 1, 1, 1, 1)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        cr.set_source(g)
        cr.rectangle(0, 0, 48, 48)
        cr.fill()
    elif arg == "knob":
        circle(cr, 24, 24, 21)
        fill(cr, white)
        circle(cr, 24, 24, 21)
        stroke(cr, (190, 190, 190), 3)
    elif arg.lower() in ("cover_l", "cover_r"):
        # The row's edge fades: opaque at the outer edge, clear inside.
        g = cairo.LinearGradient(0, 0, 48, 0)
        on, off = (0, 1) if arg.lower() == "cover_l" else (1, 0)
        g.add_color_stop_rgba(on, 1, 1, 1, 1)
        g.add_color_stop_rgba(off, 1, 1, 1, 0)
        cr.set_source(g)
        cr.rectangle(0, 0, 48, 48)
        cr.fill()
    elif arg == "switch":
        rrect(cr, 2, 12, 44, 24, 12)
        fill(cr, white)
    elif arg == "title":
        poly(cr, [(0, 8), (48, 8), (48, 40), (0, 40)])
        fill(cr, white)


def banner(cr, w, h, t, arg):
    """A ribbon with an emblem: titles and stamps."""
    _unit(cr, w, h)
    poly(cr, [(2, 14), (10, 10), (38, 10), (46, 14), (46, 34), (38, 38), (10, 38), (2, 34)])
    fill_outline(cr, t.base, t.dark, OUTLINE)
    poly(cr, [(6, 16), (42, 16)], close=False)
    stroke(cr, t.mid, 1.4)
    poly(cr, [(6, 32), (42, 32)], close=False)
    stroke(cr, t.mid, 1.4)
    _sym(cr, arg, t.light, t.dark, 24, 24, 16)


def controller(cr, w, h, t, arg):
    """A gamepad seen from the front or from the top."""
    _unit(cr, w, h)
    if arg.lower() == "top":
        rrect(cr, 4, 14, 40, 22, 8)
        fill_outline(cr, t.base, t.dark, OUTLINE)
        for x in (6, 32):
            rrect(cr, x, 8, 10, 8, 3)
            fill_outline(cr, t.mid, t.dark, 1.4)
        return
    cr.move_to(8, 16)
    cr.curve_to(2, 16, 0, 40, 8, 40)
    cr.curve_to(14, 40, 15, 32, 24, 32)
    cr.curve_to(33, 32, 34, 40, 40, 40)
    cr.curve_to(48, 40, 46, 16, 40, 16)
    cr.close_path()
    fill_outline(cr, t.base, t.dark, OUTLINE)
    poly(cr, [(9, 24), (17, 24)], close=False)
    stroke(cr, t.light, 2.6)
    poly(cr, [(13, 20), (13, 28)], close=False)
    stroke(cr, t.light, 2.6)
    for x, y, c in ((35, 20, (230, 190, 40)), (39, 24, (210, 60, 50)), (31, 24, (60, 110, 220)),
                    (35, 28, (80, 180, 70))):
        circle(cr, x, y, 2.2)
        fill(cr, c)


def tag(cr, w, h, t, arg):
    """A price tag with a coin's star."""
    _unit(cr, w, h)
    poly(cr, [(6, 14), (16, 4), (44, 4), (44, 32), (16, 32)])
    cr.save()
    cr.translate(0, 6)
    cr.restore()
    fill_outline(cr, t.base, t.dark, OUTLINE)
    circle(cr, 14, 18, 3)
    fill(cr, t.dark)
    _sym(cr, arg, t.light, t.dark, 30, 18, 16)


def speech(cr, w, h, t, arg):
    """A speech bubble with a symbol."""
    _unit(cr, w, h)
    rrect(cr, 3, 4, 42, 30, 9)
    poly(cr, [(12, 32), (8, 45), (24, 33)])
    fill_outline(cr, t.light, t.dark, OUTLINE)
    _sym(cr, arg, t.base, t.light, 24, 19, 20)


def scene(cr, w, h, t, arg):
    """The rooms' props: simple drawings of their objects."""
    _unit(cr, w, h)
    if arg == "bed":
        rrect(cr, 4, 22, 40, 10, 2)
        fill_outline(cr, t.light, t.dark, OUTLINE)
        rrect(cr, 6, 16, 11, 7, 3)
        fill_outline(cr, (250, 250, 250), t.dark, 1.4)
        rrect(cr, 18, 18, 26, 6, 2)
        fill_outline(cr, t.base, t.dark, 1.4)
        for x in (6, 40):
            poly(cr, [(x, 32), (x, 42)], close=False)
            stroke(cr, t.dark, 2.4)
        poly(cr, [(4, 12), (4, 34)], close=False)
        stroke(cr, t.dark, 2.4)
        symbols.draw(cr, "medic", (210, 44, 48), t.light, 36, 10, 10)
    elif arg == "trashbin":
        poly(cr, [(10, 12), (38, 12), (35, 44), (13, 44)])
        fill_outline(cr, t.base, t.dark, OUTLINE)
        rrect(cr, 7, 7, 34, 6, 2)
        fill_outline(cr, t.mid, t.dark, OUTLINE)
        for x in (18, 24, 30):
            poly(cr, [(x, 18), (x - 0.5 * (x - 24) * 0.1, 39)], close=False)
            stroke(cr, t.dark, 1.6)
    elif arg == "chair":
        rrect(cr, 10, 6, 10, 26, 3)
        fill_outline(cr, t.base, t.dark, OUTLINE)
        rrect(cr, 12, 26, 28, 8, 3)
        fill_outline(cr, t.base, t.dark, OUTLINE)
        poly(cr, [(24, 34), (24, 42)], close=False)
        stroke(cr, t.dark, 3)
        poly(cr, [(14, 43), (34, 43)], close=False)
        stroke(cr, t.dark, 3)
        poly(cr, [(26, 20), (38, 20)], close=False)
        stroke(cr, t.dark, 2.4)
    elif arg == "tank":
        rrect(cr, 12, 4, 24, 40, 10)
        fill_outline(cr, (120, 200, 210), t.dark, OUTLINE)
        rrect(cr, 12, 4, 24, 40, 10)
        cr.save()
        cr.clip()
        cr.rectangle(12, 4, 24, 10)
        fill(cr, t.base)
        cr.restore()
        for x, y, r in ((20, 30, 2), (27, 22, 1.5), (22, 18, 1.2)):
            circle(cr, x, y, r)
        fill(cr, (235, 250, 250))
        rrect(cr, 10, 40, 28, 6, 2)
        fill_outline(cr, t.base, t.dark, 1.4)
    elif arg == "truck":
        rrect(cr, 3, 12, 28, 22, 2)
        fill_outline(cr, t.base, t.dark, OUTLINE)
        poly(cr, [(31, 18), (40, 18), (45, 26), (45, 34), (31, 34)])
        fill_outline(cr, t.mid, t.dark, OUTLINE)
        poly(cr, [(34, 20), (39, 20), (42, 26), (34, 26)])
        fill(cr, t.light)
        for x in (11, 37):
            circle(cr, x, 36, 5)
            fill_outline(cr, (40, 40, 40), t.dark, 1.4)
            circle(cr, x, 36, 1.8)
            fill(cr, t.light)
    elif arg == "paper":
        poly(cr, [(8, 3), (32, 3), (40, 11), (40, 45), (8, 45)])
        fill_outline(cr, (240, 236, 222), t.dark, OUTLINE)
        for y in (16, 22, 28, 34, 40):
            poly(cr, [(13, y), (35, y)], close=False)
            stroke(cr, (170, 165, 150), 1.4)
    elif arg == "clipboard":
        rrect(cr, 7, 6, 34, 40, 3)
        fill_outline(cr, t.base, t.dark, OUTLINE)
        cr.rectangle(11, 12, 26, 30)
        fill(cr, (240, 236, 222))
        rrect(cr, 17, 2, 14, 8, 2)
        fill_outline(cr, (180, 180, 186), t.dark, 1.6)
    elif arg == "paperclip":
        cr.move_to(20, 40)
        cr.line_to(20, 12)
        cr.arc(25, 12, 5, PI, 2 * PI)
        cr.line_to(30, 36)
        cr.arc(25.5, 36, 4.5, 0, PI)
        cr.line_to(21, 16)
        stroke(cr, (190, 194, 200), 2.6)
    elif arg in ("tab:L", "tab:C", "tab:R"):
        paper = (240, 236, 222)
        if arg == "tab:C":
            cr.rectangle(0, 12, 48, 36)
        elif arg == "tab:L":
            cr.move_to(48, 12)
            cr.line_to(20, 12)
            cr.curve_to(8, 12, 12, 48, 0, 48)
            cr.line_to(48, 48)
            cr.close_path()
        else:
            cr.move_to(0, 12)
            cr.line_to(28, 12)
            cr.curve_to(40, 12, 36, 48, 48, 48)
            cr.line_to(0, 48)
            cr.close_path()
        fill(cr, paper)
    elif arg == "slot":
        rrect(cr, 4, 2, 40, 44, 5)
        fill_outline(cr, t.dark, t.dark, OUTLINE)
        cr.save()
        rrect(cr, 4, 2, 40, 44, 5)
        cr.clip()
        head_silhouette(cr, 24, 8, 0.95, t.base, t.mid)
        cr.restore()
        rrect(cr, 4, 2, 40, 44, 5)
        stroke(cr, t.mid, 1.6)
    elif arg == "brokenbar":
        rrect(cr, 2, 16, 44, 16, 4)
        fill_outline(cr, t.base, t.dark, OUTLINE)
        poly(cr, [(22, 16), (26, 22), (21, 26), (25, 32)], close=False)
        stroke(cr, t.dark, 2.4)
    elif arg == "corner":
        poly(cr, [(0, 0), (48, 0), (0, 48)])
        fill(cr, t.base)
        poly(cr, [(48, 0), (0, 48)], close=False)
        stroke(cr, t.dark, OUTLINE)
        symbols.draw(cr, "trash", t.light, t.base, 14, 14, 16)
    elif arg == "spatter":
        for x, y, r in ((22, 24, 11), (34, 16, 5), (12, 36, 4), (36, 34, 3.5), (10, 14, 3), (30, 40, 2.5)):
            circle(cr, x, y, r)
        fill(cr, t.base)
    else:
        raise SystemExit("atlas tool: no scene drawing %r" % arg)


# Drawings in white alone: the draw colour tints them, so their clear pixels
# keep a white colour too.
WHITE_KINDS = {"white_disc", "glow", "bar", "white_arrow"}

KINDS = {name: fn for name, fn in globals().items()
         if callable(fn) and not name.startswith("_") and fn.__module__ == __name__ and name not in (
             "head_silhouette", "Tones")}
