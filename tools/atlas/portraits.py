"""The operatives' faces, drawn with cairo: a head and shoulders on a clear
ground, 96 x 104, which the cards stand in their trauma circle and the HUD,
the sheet and the debriefings draw as they are. Each face is made of parts
(skin, hair and its cut, brows, eyes, a beard, glasses, a hat, the clothes
and their collar) so that a squad tells its members apart at a glance, at
the HUD's 70 pixels as on a card."""
import math

import cairo

from paint import Canvas, circle, fill, fill_outline, poly, set_colour, stroke

W, H = 96, 104
# The head's centre and half sizes; the shoulders' top and the neck.
HX, HY, RX, RY = 48.0, 43.0, 16.5, 19.5
SHOULDER = 80.0

SKIN = {"pale": (240, 205, 180), "light": (226, 182, 150), "tan": (196, 146, 106), "olive": (178, 140, 96),
        "brown": (142, 96, 64), "dark": (98, 64, 44)}
HAIR = {"black": (34, 28, 26), "brown": (96, 62, 38), "blonde": (214, 178, 96), "red": (168, 72, 34),
        "grey": (170, 170, 172), "white": (232, 230, 224), "ginger": (196, 104, 48)}


def shade(c, k):
    """The colour darkened (k < 1) or lightened (k > 1) towards white."""
    if k <= 1.0:
        return tuple(int(v * k) for v in c)
    return tuple(int(v + (255 - v) * (k - 1.0)) for v in c)


def ellipse(cr, x, y, rx, ry):
    cr.save()
    cr.translate(x, y)
    cr.scale(rx, ry)
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.close_path()
    cr.restore()


def vertical(cr, top_colour, bottom_colour, y0, y1):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *[v / 255.0 for v in top_colour])
    g.add_color_stop_rgb(1, *[v / 255.0 for v in bottom_colour])
    cr.set_source(g)


def body(cr, f):
    """The shoulders in the clothes' colour, the neck and the collar."""
    ink, trim, skin = f["ink"], f["trim"], SKIN[f["skin"]]
    cr.move_to(3, H)
    cr.line_to(4, SHOULDER + 14)
    cr.curve_to(6, SHOULDER + 2, 22, SHOULDER - 3, 36, SHOULDER - 4)
    cr.line_to(60, SHOULDER - 4)
    cr.curve_to(74, SHOULDER - 3, 90, SHOULDER + 2, 92, SHOULDER + 14)
    cr.line_to(93, H)
    cr.close_path()
    vertical(cr, shade(ink, 1.25), shade(ink, 0.8), SHOULDER - 4, H)
    cr.fill_preserve()
    stroke(cr, shade(ink, 0.45), 1.6)
    # The neck, shadowed under the jaw.
    cr.rectangle(HX - 9, HY + 10, 18, SHOULDER - HY - 8)
    vertical(cr, shade(skin, 0.62), shade(skin, 0.85), HY + 10, SHOULDER)
    cr.fill()
    collar = f.get("collar", "v")
    if collar == "v":
        poly(cr, [(HX - 12, SHOULDER - 4), (HX, SHOULDER + 12), (HX + 12, SHOULDER - 4), (HX + 7, SHOULDER - 4),
                  (HX, SHOULDER + 5), (HX - 7, SHOULDER - 4)])
        fill(cr, trim)
    elif collar == "high":
        cr.rectangle(HX - 10, SHOULDER - 9, 20, 9)
        fill_outline(cr, trim, shade(trim, 0.5), 1.2)
    elif collar == "shirt":
        # An open shirt: two lapels over a flowered cloth.
        for x0, x1 in ((HX - 13, HX - 2), (HX + 13, HX + 2)):
            poly(cr, [(x0, SHOULDER - 5), (x1, SHOULDER + 14), (x1 + (3 if x0 < HX else -3), SHOULDER - 5)])
            fill(cr, trim)
        for x, y in ((18, 92), (32, 99), (66, 90), (80, 98), (24, 84), (74, 84)):
            circle(cr, x, y, 3.2)
            fill(cr, shade(trim, 1.3))
    elif collar == "scarf":
        ellipse(cr, HX, SHOULDER - 1, 17, 6)
        fill_outline(cr, trim, shade(trim, 0.55), 1.2)
        poly(cr, [(HX + 4, SHOULDER + 2), (HX + 12, SHOULDER + 22), (HX + 4, SHOULDER + 21)])
        fill(cr, shade(trim, 0.85))
    # Straps or a badge on the chest say the outfit's kind.
    if f.get("straps"):
        for x in (24, 72):
            cr.move_to(x, SHOULDER - 2)
            cr.line_to(x + (4 if x < HX else -4), H)
            stroke(cr, shade(ink, 0.55), 4.5)
    if f.get("badge"):
        circle(cr, 70, 92, 4.5)
        fill_outline(cr, trim, shade(trim, 0.5), 1.0)


def hair_back(cr, f):
    """Hair that falls behind the head and shoulders."""
    colour, cut = HAIR[f["hair"]], f["cut"]
    if cut == "long":
        cr.move_to(HX - RX - 3, HY - 6)
        cr.curve_to(HX - RX - 8, HY + 18, HX - RX - 6, HY + 34, HX - RX + 2, SHOULDER + 6)
        cr.line_to(HX + RX - 2, SHOULDER + 6)
        cr.curve_to(HX + RX + 6, HY + 34, HX + RX + 8, HY + 18, HX + RX + 3, HY - 6)
        cr.close_path()
        fill(cr, shade(colour, 0.8))
    elif cut == "curly":
        for a in range(0, 360, 30):
            r = math.radians(a)
            circle(cr, HX + math.cos(r) * (RX + 3), HY - 6 + math.sin(r) * (RY + 1), 7.5)
        fill(cr, colour)
    elif cut == "ponytail":
        cr.move_to(HX + RX - 2, HY - 8)
        cr.curve_to(HX + RX + 16, HY - 6, HX + RX + 14, HY + 22, HX + RX + 6, HY + 30)
        cr.curve_to(HX + RX + 6, HY + 16, HX + RX + 4, HY + 4, HX + RX - 4, HY)
        cr.close_path()
        fill(cr, shade(colour, 0.85))
    elif cut == "bun":
        circle(cr, HX, HY - RY - 5, 8)
        fill_outline(cr, colour, shade(colour, 0.6), 1.0)
    elif cut == "bob":
        cr.move_to(HX - RX - 3, HY - 8)
        cr.curve_to(HX - RX - 5, HY + 8, HX - RX - 4, HY + 16, HX - RX + 1, HY + 18)
        cr.line_to(HX + RX - 1, HY + 18)
        cr.curve_to(HX + RX + 4, HY + 16, HX + RX + 5, HY + 8, HX + RX + 3, HY - 8)
        cr.close_path()
        fill(cr, shade(colour, 0.85))


def head(cr, f):
    skin = SKIN[f["skin"]]
    # Ears, then the face over them.
    for side in (-1, 1):
        ellipse(cr, HX + side * (RX - 0.5), HY + 1, 3.6, 5.2)
        fill_outline(cr, skin, shade(skin, 0.6), 1.0)
    cr.move_to(HX - RX, HY - 4)
    cr.curve_to(HX - RX, HY - RY - 6, HX + RX, HY - RY - 6, HX + RX, HY - 4)
    cr.curve_to(HX + RX, HY + 8, HX + 8 * f.get("jaw", 1.0), HY + RY, HX, HY + RY)
    cr.curve_to(HX - 8 * f.get("jaw", 1.0), HY + RY, HX - RX, HY + 8, HX - RX, HY - 4)
    cr.close_path()
    g = cairo.RadialGradient(HX - 4, HY - 6, 2, HX, HY, RY + 4)
    g.add_color_stop_rgb(0, *[v / 255.0 for v in shade(skin, 1.12)])
    g.add_color_stop_rgb(1, *[v / 255.0 for v in shade(skin, 0.86)])
    cr.set_source(g)
    cr.fill_preserve()
    stroke(cr, shade(skin, 0.55), 1.2)


def features(cr, f):
    skin, brow = SKIN[f["skin"]], HAIR[f.get("brows", f["hair"])]
    ey = HY - 1
    for side in (-1, 1):
        x = HX + side * 6.2
        if f.get("patch") and side == 1:
            ellipse(cr, x, ey, 4.6, 4.0)
            fill(cr, (24, 22, 22))
            cr.move_to(HX - RX, HY - 9)
            cr.line_to(HX + RX, HY - 4)
            stroke(cr, (24, 22, 22), 1.4)
            continue
        ellipse(cr, x, ey, 3.3, 2.2)
        fill(cr, (246, 244, 240))
        circle(cr, x + 0.4, ey + 0.2, 1.6)
        fill(cr, f.get("eyes", (60, 44, 30)))
        circle(cr, x + 0.9, ey - 0.4, 0.5)
        fill(cr, (255, 255, 255))
        # The brow's slant gives each face its temper.
        tilt = f.get("frown", 0.0) * side
        cr.move_to(x - 3.6, ey - 4.6 + tilt)
        cr.line_to(x + 3.6, ey - 4.6 - tilt)
        stroke(cr, shade(brow, 0.9), 1.9 if f.get("heavy") else 1.3)
    # The nose, a shadow down one side and its tip.
    cr.move_to(HX + 0.5, ey + 2)
    cr.curve_to(HX + 3.2, ey + 6, HX + 3.2, ey + 8, HX + 0.5, ey + 9)
    stroke(cr, shade(skin, 0.62), 1.1)
    # The mouth: a smile, a straight line or an open grin.
    my = HY + 12.5
    mouth = f.get("mouth", "smile")
    if mouth == "grin":
        cr.move_to(HX - 5, my - 1)
        cr.curve_to(HX - 2, my + 3.5, HX + 2, my + 3.5, HX + 5, my - 1)
        cr.close_path()
        fill_outline(cr, (250, 248, 244), shade(skin, 0.4), 1.0)
    elif mouth == "flat":
        cr.move_to(HX - 4.5, my)
        cr.line_to(HX + 4.5, my)
        stroke(cr, shade(skin, 0.45), 1.3)
    else:
        cr.move_to(HX - 4.5, my - 0.5)
        cr.curve_to(HX - 2, my + 2, HX + 2, my + 2, HX + 4.5, my - 0.5)
        stroke(cr, shade(skin, 0.42), 1.3)
    if f.get("freckles"):
        for dx, dy in ((-8, 4), (-6, 6), (-9.5, 6.5), (8, 4), (6, 6), (9.5, 6.5)):
            circle(cr, HX + dx, ey + dy, 0.7)
            fill(cr, shade(skin, 0.7))
    if f.get("scar"):
        cr.move_to(HX - 10, ey - 7)
        cr.line_to(HX - 5, ey + 7)
        stroke(cr, (170, 80, 80), 1.2)
    if f.get("blush"):
        for side in (-1, 1):
            circle(cr, HX + side * 8.5, ey + 7, 2.6)
            fill(cr, (220, 110, 110), 0.35)


def beard(cr, f):
    colour = HAIR[f.get("beard_colour", f["hair"])]
    kind = f.get("beard")
    if kind == "full":
        cr.move_to(HX - RX + 0.5, HY)
        cr.curve_to(HX - RX, HY + 16, HX - 8, HY + RY + 6, HX, HY + RY + 6)
        cr.curve_to(HX + 8, HY + RY + 6, HX + RX, HY + 16, HX + RX - 0.5, HY)
        cr.curve_to(HX + 10, HY + 8, HX + 6, HY + 9, HX, HY + 9)
        cr.curve_to(HX - 6, HY + 9, HX - 10, HY + 8, HX - RX + 0.5, HY)
        cr.close_path()
        fill(cr, colour)
        # The mouth shows through it.
        cr.move_to(HX - 4, HY + 12.5)
        cr.line_to(HX + 4, HY + 12.5)
        stroke(cr, shade(colour, 0.4), 1.3)
    elif kind == "moustache":
        cr.move_to(HX - 7, HY + 11.5)
        cr.curve_to(HX - 4, HY + 7.5, HX + 4, HY + 7.5, HX + 7, HY + 11.5)
        cr.curve_to(HX + 3, HY + 10, HX - 3, HY + 10, HX - 7, HY + 11.5)
        cr.close_path()
        fill(cr, colour)
    elif kind == "stubble":
        cr.move_to(HX - RX + 1.5, HY + 3)
        cr.curve_to(HX - RX + 2, HY + 14, HX - 7, HY + RY, HX, HY + RY)
        cr.curve_to(HX + 7, HY + RY, HX + RX - 2, HY + 14, HX + RX - 1.5, HY + 3)
        cr.line_to(HX + 6, HY + 9)
        cr.line_to(HX - 6, HY + 9)
        cr.close_path()
        fill(cr, colour, 0.35)


def hair_front(cr, f):
    colour, cut = HAIR[f["hair"]], f["cut"]
    top = HY - RY - 2
    if cut in ("bald", "helmet", "hat", "beret"):
        if cut == "bald":
            ellipse(cr, HX - 5, HY - RY + 4, 5, 2.5)
            fill(cr, (255, 255, 255), 0.35)
        return
    if cut == "mohawk":
        cr.move_to(HX - 4, HY - 10)
        for i in range(7):
            x = HX - 4 + i * 1.34
            cr.line_to(x, top - 8 - (i % 2) * 3)
        cr.line_to(HX + 4, HY - 10)
        cr.close_path()
        fill(cr, colour)
        # Shaved sides.
        for side in (-1, 1):
            ellipse(cr, HX + side * 10, HY - 10, 5, 5)
            fill(cr, shade(colour, 0.6), 0.35)
        return
    if cut == "buzz":
        cr.move_to(HX - RX, HY - 5)
        cr.curve_to(HX - RX, top - 3, HX + RX, top - 3, HX + RX, HY - 5)
        cr.curve_to(HX + 8, HY - 13, HX - 8, HY - 13, HX - RX, HY - 5)
        cr.close_path()
        fill(cr, colour, 0.85)
        return
    # A crown of hair with a fringe over the brow; the fringe's side and
    # depth make the parting.
    part = f.get("part", 0.0)
    cr.move_to(HX - RX - 1.5, HY + (6 if cut in ("long", "bob") else -2))
    cr.curve_to(HX - RX - 3, top - 6, HX + RX + 3, top - 6, HX + RX + 1.5, HY + (6 if cut in ("long", "bob") else -2))
    cr.curve_to(HX + RX - 2, HY - 8, HX + 6 + part, HY - 12, HX + part, HY - 9)
    cr.curve_to(HX - 6 + part, HY - 13, HX - RX + 2, HY - 8, HX - RX - 1.5, HY + (6 if cut in ("long", "bob") else -2))
    cr.close_path()
    fill(cr, colour)
    if cut == "curly":
        for x in range(-12, 14, 6):
            circle(cr, HX + x, top + 3 + abs(x) * 0.3, 4.2)
        fill(cr, colour)
    # A lighter streak where the light falls.
    cr.move_to(HX - 9, top + 4)
    cr.curve_to(HX - 4, top, HX + 2, top, HX + 6, top + 2)
    stroke(cr, shade(colour, 1.35), 1.4, 0.8)


def headgear(cr, f):
    kind = f.get("hat")
    if not kind:
        return
    colour = f.get("hat_colour", (80, 90, 60))
    top = HY - RY - 2
    if kind == "helmet":
        cr.move_to(HX - RX - 3, HY - 3)
        cr.curve_to(HX - RX - 4, top - 10, HX + RX + 4, top - 10, HX + RX + 3, HY - 3)
        cr.close_path()
        vertical(cr, shade(colour, 1.2), shade(colour, 0.8), top - 6, HY)
        cr.fill_preserve()
        stroke(cr, shade(colour, 0.45), 1.4)
        cr.rectangle(HX - RX - 4, HY - 6, 2 * RX + 8, 3.5)
        fill_outline(cr, shade(colour, 0.8), shade(colour, 0.45), 1.0)
        # Its strap under the chin.
        cr.move_to(HX - RX + 1, HY - 2)
        cr.curve_to(HX - RX + 2, HY + 14, HX - 6, HY + RY + 1, HX, HY + RY + 1)
        cr.curve_to(HX + 6, HY + RY + 1, HX + RX - 2, HY + 14, HX + RX - 1, HY - 2)
        stroke(cr, shade(colour, 0.5), 1.1)
    elif kind == "beret":
        ellipse(cr, HX - 3, top + 4, RX + 5, 7)
        fill_outline(cr, colour, shade(colour, 0.5), 1.2)
        circle(cr, HX + 8, top + 2, 2.4)
        fill(cr, (230, 190, 60))
    elif kind == "cap":
        cr.move_to(HX - RX - 1, HY - 7)
        cr.curve_to(HX - RX - 1, top - 8, HX + RX + 1, top - 8, HX + RX + 1, HY - 7)
        cr.close_path()
        fill_outline(cr, colour, shade(colour, 0.5), 1.2)
        cr.move_to(HX - RX - 2, HY - 7)
        cr.curve_to(HX - 6, HY - 3, HX + RX + 10, HY - 4, HX + RX + 12, HY - 8)
        cr.line_to(HX + RX + 1, HY - 9)
        cr.close_path()
        fill_outline(cr, shade(colour, 0.8), shade(colour, 0.5), 1.0)
    elif kind == "sunhat":
        ellipse(cr, HX, HY - 8, RX + 15, 6)
        fill_outline(cr, colour, shade(colour, 0.55), 1.2)
        cr.move_to(HX - RX + 1, HY - 8)
        cr.curve_to(HX - RX, top - 9, HX + RX, top - 9, HX + RX - 1, HY - 8)
        cr.close_path()
        fill_outline(cr, colour, shade(colour, 0.55), 1.2)
        cr.rectangle(HX - RX + 0.5, HY - 12, 2 * RX - 1, 3.5)
        fill(cr, f.get("band", (200, 60, 60)))
    elif kind == "bandana":
        cr.move_to(HX - RX - 1, HY - 6)
        cr.curve_to(HX - RX - 1, top - 6, HX + RX + 1, top - 6, HX + RX + 1, HY - 6)
        cr.curve_to(HX + 6, HY - 10, HX - 6, HY - 10, HX - RX - 1, HY - 6)
        cr.close_path()
        fill_outline(cr, colour, shade(colour, 0.5), 1.0)
        poly(cr, [(HX + RX - 1, HY - 8), (HX + RX + 9, HY - 2), (HX + RX + 6, HY + 4)])
        fill(cr, shade(colour, 0.85))


def glasses(cr, f):
    kind = f.get("glasses")
    if not kind:
        return
    ey = HY - 1
    frame = (30, 30, 34)
    for side in (-1, 1):
        x = HX + side * 6.4
        if kind == "sun":
            ellipse(cr, x, ey + 0.5, 5, 3.8)
            fill_outline(cr, (40, 48, 60), frame, 1.2)
        else:
            ellipse(cr, x, ey, 4.6, 3.8)
            stroke(cr, frame, 1.2)
    cr.move_to(HX - 1.8, ey - 0.5)
    cr.line_to(HX + 1.8, ey - 0.5)
    stroke(cr, frame, 1.2)


def draw(f):
    c = Canvas(W, H)
    cr = c.cr
    hair_back(cr, f)
    body(cr, f)
    head(cr, f)
    features(cr, f)
    beard(cr, f)
    hair_front(cr, f)
    glasses(cr, f)
    headgear(cr, f)
    return c


# The dozen faces that data/db/ios/sim_operatives.hxx names, eight for the
# operatives and four for the tourists, the first ten with the clothes'
# colour (ink) and the collar's (trim) those faces always had.
FACES = {
    "portrait_f1": dict(ink=(86, 70, 62), trim=(180, 120, 90), skin="light", hair="brown", cut="long", part=4,
                        mouth="smile", straps=True),
    "portrait_f2": dict(ink=(62, 72, 96), trim=(120, 150, 200), skin="dark", hair="black", cut="curly",
                        mouth="grin", collar="high"),
    "portrait_f3": dict(ink=(70, 90, 66), trim=(150, 190, 120), skin="pale", hair="red", cut="ponytail", part=-5,
                        freckles=True, eyes=(60, 110, 70)),
    "portrait_f4": dict(ink=(96, 62, 80), trim=(200, 120, 160), skin="tan", hair="black", cut="bun",
                        glasses="round", mouth="flat", badge=True),
    "portrait_m1": dict(ink=(66, 66, 72), trim=(150, 150, 160), skin="tan", hair="black", cut="mohawk",
                        patch=True, beard="stubble", frown=1.5, heavy=True, mouth="flat", straps=True),
    "portrait_m2": dict(ink=(90, 76, 50), trim=(200, 170, 100), skin="dark", hair="black", cut="bald",
                        beard="full", jaw=1.2, heavy=True),
    "portrait_m3": dict(ink=(52, 76, 82), trim=(100, 170, 180), skin="olive", hair="black", cut="helmet",
                        hat="helmet", hat_colour=(86, 104, 64), scar=True, mouth="flat", frown=0.8),
    "portrait_m4": dict(ink=(92, 56, 50), trim=(190, 110, 90), skin="pale", hair="ginger", cut="short", part=-4,
                        beard="moustache", eyes=(70, 110, 150), blush=True, mouth="grin"),
    "portrait_t1": dict(ink=(120, 100, 60), trim=(230, 200, 120), skin="light", hair="grey", cut="hat",
                        hat="sunhat", hat_colour=(226, 210, 160), band=(60, 120, 170), glasses="sun",
                        beard="moustache", beard_colour="grey", collar="shirt", blush=True),
    "portrait_t2": dict(ink=(110, 70, 110), trim=(220, 150, 220), skin="pale", hair="white", cut="bob", part=5,
                        hat="cap", hat_colour=(240, 120, 80), glasses="round", mouth="grin", collar="shirt"),
    "portrait_t3": dict(ink=(56, 84, 110), trim=(220, 200, 120), skin="brown", hair="blonde", cut="bob", part=3,
                        hat="beret", hat_colour=(150, 40, 50), mouth="smile", collar="scarf"),
    "portrait_t4": dict(ink=(60, 110, 100), trim=(240, 220, 150), skin="light", hair="brown", cut="buzz",
                        hat="bandana", hat_colour=(210, 70, 60), glasses="sun", beard="full", collar="shirt",
                        mouth="grin"),
}
