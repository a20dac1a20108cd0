"""The interface's loose pictures, drawn with cairo: the tutorial's splash
portraits and the operatives' faces, which the interface loads as
"frontend/splash/NAME.png" when the atlas has no box of that name, and one
picture per texture set under
"ui/sets/". No picture carries lettering: a portrait is a figure on its
colour with its station's emblem."""
import cairo

import portraits
import symbols
from art import head_silhouette
from paint import Canvas, Tones, circle, fill, fill_outline, png_bytes, poly, rrect, stroke

# Each splash portrait's colour and the emblem of the station it speaks for.
SPLASHES = [("TUT_COMMANDER", (70, 90, 120), "star5"), ("TUT_DEPLOY", (80, 110, 70), "arrow_up"),
            ("TUT_HOSPITAL", (150, 70, 70), "medic"), ("TUT_TREATMENT", (70, 130, 140), "flask"),
            ("TUT_ARMORY", (120, 100, 60), "bullets"), ("TUT_RECRUIT", (110, 80, 130), "person_plus"),
            # The envoys who write to the headquarters.
            ("MAIL_BRAKMOOR", (120, 70, 55), "shield"), ("MAIL_SALTMARCH", (60, 110, 120), "flask")]


class Picture:
    def __init__(self, canvas=None, rgba=None, size=None):
        self.canvas, self.rgba, self.size = canvas, rgba, size

    def png(self):
        if self.canvas is not None:
            return png_bytes(self.canvas.width, self.canvas.height, self.canvas.rgba())
        return png_bytes(self.size[0], self.size[1], self.rgba)


def gradient(cr, w, h, top, bottom):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *[v / 255.0 for v in top])
    g.add_color_stop_rgb(1, *[v / 255.0 for v in bottom])
    cr.set_source(g)
    cr.rectangle(0, 0, w, h)
    cr.fill()


def splash(base, emblem):
    """A 256 x 320 portrait: a head-and-shoulders figure on the picture's
    colour, the station's emblem on a badge at its shoulder."""
    c = Canvas(256, 320)
    cr = c.cr
    t = Tones(base)
    gradient(cr, 256, 320, tuple(min(255, v + 60) for v in base), tuple(v // 3 for v in base))
    circle(cr, 128, 120, 110)
    fill(cr, t.light, 0.18)
    head_silhouette(cr, 128, 44, 5.6, tuple(v // 4 for v in base), t.base, bottom=320)
    circle(cr, 206, 262, 30)
    fill_outline(cr, t.base, t.light, 4)
    symbols.draw(cr, emblem, t.light, t.dark, 206, 262, 34)
    rrect(cr, 1.5, 1.5, 253, 317, 4)
    stroke(cr, (20, 20, 20), 3)
    return Picture(c)


# The operatives' weapons and armour that data/db/ios/sim_operatives.hxx
# names, as 96 x 96 pictures on a clear ground: a side view in the gear's
# colour with a darker outline, so the stat rows and gear boxes show which
# piece a row describes.
def _gun_shape(cr, length, stock, scope):
    """A firearm seen from the side, muzzle to the right, 96 units wide."""
    x0 = 48 - length / 2.0
    poly(cr, [(x0, 36), (x0 + length, 36), (x0 + length, 47), (x0 + stock + 24, 47), (x0 + stock + 18, 70),
              (x0 + stock + 5, 70), (x0 + stock + 8, 52), (x0, 60)])
    if scope:
        cr.new_sub_path()
        rrect(cr, x0 + stock + 14, 24, 26, 9, 4)


def _bow_shape(cr, span):
    """A bow standing upright with its string, span units tall."""
    top, bottom = 48 - span / 2.0, 48 + span / 2.0
    cr.move_to(40, top)
    cr.curve_to(72, top + span * 0.2, 72, bottom - span * 0.2, 40, bottom)
    cr.line_to(44, bottom)
    cr.curve_to(64, bottom - span * 0.25, 64, top + span * 0.25, 44, top)
    cr.close_path()


def _armour_shape(cr, kind):
    """A torso piece seen from the front: a vest, a plate, a long coat or a
    suit with a hood."""
    if kind == "coat":
        poly(cr, [(38, 14), (58, 14), (72, 26), (70, 86), (26, 86), (24, 26)])
    elif kind == "hood":
        circle(cr, 48, 24, 14)
        cr.new_sub_path()
        poly(cr, [(30, 32), (66, 32), (74, 44), (72, 86), (24, 86), (22, 44)])
    elif kind == "plate":
        poly(cr, [(34, 14), (62, 14), (76, 26), (72, 82), (48, 90), (24, 82), (20, 26)])
    else:
        poly(cr, [(38, 14), (58, 14), (62, 24), (74, 28), (72, 82), (24, 82), (22, 28), (34, 24)])


GEAR = [("icon_weapon_carbine", (130, 132, 140), ("gun", 70, 14, False)),
        ("icon_weapon_rifle", (120, 104, 80), ("gun", 84, 18, False)),
        ("icon_weapon_rifle_mk2", (96, 110, 96), ("gun", 88, 18, True)),
        ("icon_weapon_bow", (150, 110, 70), ("bow", 64)),
        ("icon_weapon_longbow", (130, 90, 56), ("bow", 84)),
        ("icon_weapon_pistol", (110, 112, 124), ("gun", 48, 4, False)),
        ("icon_weapon_dart_gun", (90, 140, 150), ("gun", 60, 6, True)),
        ("icon_armor_vest", (96, 110, 80), ("armour", "vest")),
        ("icon_armor_plate", (120, 124, 134), ("armour", "plate")),
        ("icon_armor_plate_mk2", (90, 104, 140), ("armour", "plate")),
        ("icon_armor_cloak", (80, 96, 70), ("armour", "hood")),
        ("icon_armor_leather", (140, 96, 60), ("armour", "vest")),
        ("icon_armor_lab_coat", (220, 224, 228), ("armour", "coat")),
        ("icon_armor_hazmat", (214, 190, 60), ("armour", "hood"))]


def gear_icon(base, shape):
    c = Canvas(96, 96)
    cr = c.cr
    t = Tones(base)
    if shape[0] == "gun":
        _gun_shape(cr, *shape[1:])
    elif shape[0] == "bow":
        _bow_shape(cr, shape[1])
    else:
        _armour_shape(cr, shape[1])
    fill_outline(cr, t.base, t.dark, 3)
    if shape[0] == "bow":
        cr.move_to(42, 48 - shape[1] / 2.0)
        cr.line_to(42, 48 + shape[1] / 2.0)
        stroke(cr, t.dark, 1.5)
    return Picture(c)


# The item kinds that data/db/ios/sim_content.hxx names: each a symbol on a
# round plate of its colour, 128 x 128, which the equipment card shows at its
# own size in the middle of its picture band.
ITEMS = [("icon_item_medkit", (190, 60, 60), "medic"), ("icon_item_rations", (150, 120, 70), "can"),
         ("icon_item_emergency_extraction", (70, 110, 150), "helicopter"),
         ("icon_item_flare", (210, 130, 40), "flare")]


def item_icon(base, symbol):
    c = Canvas(128, 128)
    cr = c.cr
    t = Tones(base)
    circle(cr, 64, 64, 56)
    fill_outline(cr, t.base, t.dark, 4)
    circle(cr, 64, 64, 46)
    fill(cr, t.light, 0.25)
    symbols.draw(cr, symbol, t.light, t.dark, 64, 64, 70)
    return Picture(c)


def stripes():
    """64 x 64 diagonal stripes, 8 pixels across, that tile both ways."""
    rgba = bytearray()
    for y in range(64):
        for x in range(64):
            rgba += b"\xff\xff\xff\xff" if ((x + y) // 8) % 2 == 0 else b"\xc8\xc8\xc8\xff"
    return Picture(rgba=rgba, size=(64, 64))


def spatter():
    """128 x 128 speckles of paint on white that tile both ways: a fixed
    sequence, so every build makes the same picture."""
    shade = [255] * (128 * 128)
    seed = 12345
    for _ in range(260):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        cx, cy = seed % 128, (seed >> 8) % 128
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        r = 1 + seed % 4
        tone = 170 + (seed >> 4) % 60
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if dx * dx + dy * dy <= r * r:
                    i = ((cy + dy) % 128) * 128 + (cx + dx) % 128
                    shade[i] = min(shade[i], tone)
    rgba = bytearray()
    for v in shade:
        rgba += bytes((v, v, v, 255))
    return Picture(rgba=rgba, size=(128, 128))


def full_card():
    c = Canvas(280, 400)
    cr = c.cr
    gradient(cr, 280, 400, (210, 190, 150), (120, 90, 60))
    head_silhouette(cr, 140, 80, 5.8, (60, 45, 35), (150, 110, 70), bottom=400)
    rrect(cr, 2, 2, 276, 396, 6)
    stroke(cr, (40, 30, 20), 4)
    return Picture(c)


def background():
    c = Canvas(512, 256)
    cr = c.cr
    gradient(cr, 512, 256, (60, 80, 110), (20, 24, 30))
    for i in range(6):
        circle(cr, 60 + i * 80, 210 - (i % 3) * 20, 50 + (i % 2) * 20)
        fill(cr, (30 + i * 4, 40 + i * 3, 52))
    return Picture(c)


def side_character(ink=(58, 70, 62), trim=(90, 110, 96), emblem=None):
    """A figure on a clear ground, 256 x 512; with an emblem, the station's
    badge on its chest."""
    c = Canvas(256, 512)
    cr = c.cr
    head_silhouette(cr, 128, 30, 5.5, ink, trim, bottom=512)
    if emblem:
        t = Tones(trim)
        circle(cr, 170, 330, 26)
        fill_outline(cr, t.base, t.light, 3)
        symbols.draw(cr, emblem, t.light, t.dark, 170, 330, 30)
    return Picture(c)


# The stations' side characters, as the station screens' "box_char" names
# them: each in its station's colours with its emblem.
SIDE_CHARACTERS = [("recruiter", (52, 44, 66), (110, 80, 130), "person_plus"),
                   ("sergeant", (58, 70, 62), (90, 110, 96), "star5"),
                   ("medic", (70, 44, 44), (150, 70, 70), "medic"),
                   ("scientist", (40, 62, 66), (70, 130, 140), "flask"),
                   ("armorer", (62, 54, 36), (120, 100, 60), "bullets"),
                   ("officer", (40, 48, 64), (70, 90, 120), "arrow_up")]


def station_background():
    """A station's inside, 1024 x 512: a dim wall over a floor, with crates
    and a lamp's glow; it lies behind the station screens at 0.4."""
    c = Canvas(1024, 512)
    cr = c.cr
    gradient(cr, 1024, 512, (70, 78, 88), (28, 30, 34))
    cr.rectangle(0, 380, 1024, 132)
    fill(cr, (44, 40, 36))
    for i in range(7):
        cr.rectangle(40 + i * 150, 70, 6, 310)
        fill(cr, (52, 58, 66))
    circle(cr, 512, 90, 140)
    fill(cr, (200, 180, 120), 0.12)
    for x, y, w, h in ((80, 300, 120, 80), (210, 330, 90, 50), (780, 290, 140, 90), (900, 340, 70, 40)):
        rrect(cr, x, y, w, h, 4)
        fill_outline(cr, (92, 74, 50), (60, 46, 30), 3)
    return Picture(c)


# The biomes' card backgrounds: sky, far hills and near ground.
CARD_BIOMES = [("jungle", (120, 170, 150), (46, 96, 52), (30, 64, 34)),
               ("mountain", (150, 170, 200), (110, 110, 120), (84, 80, 78)),
               ("swamp", (130, 150, 130), (70, 90, 66), (52, 64, 48)),
               ("corrupted", (150, 110, 140), (90, 50, 80), (60, 30, 50))]


def card_background(sky, hills, ground):
    """A biome's card picture, 512 x 320: a sky over a row of hills and the
    near ground, with a low sun left of centre so a mirrored copy shows."""
    c = Canvas(512, 320)
    cr = c.cr
    gradient(cr, 512, 320, tuple(min(255, v + 50) for v in sky), sky)
    circle(cr, 150, 110, 36)
    fill(cr, (250, 236, 190), 0.8)
    cr.move_to(0, 220)
    for i in range(9):
        cr.line_to(i * 64 + 32, 170 + (i * 37) % 50)
        cr.line_to(i * 64 + 64, 215)
    cr.line_to(512, 320)
    cr.line_to(0, 320)
    cr.close_path()
    fill(cr, hills)
    cr.rectangle(0, 250, 512, 70)
    fill(cr, ground)
    return Picture(c)


def pictures():
    """{bundle path: Picture}"""
    out = {"frontend/splash/%s.png" % n: splash(base, emblem) for n, base, emblem in SPLASHES}
    for name, face in portraits.FACES.items():
        out["frontend/splash/%s.png" % name] = Picture(portraits.draw(face))
    for name, base, symbol in ITEMS:
        out["frontend/splash/%s.png" % name] = item_icon(base, symbol)
    for name, base, shape in GEAR:
        out["frontend/splash/%s.png" % name] = gear_icon(base, shape)
    out["ui/sets/patterns/stripes.png"] = stripes()
    out["ui/sets/patterns/spatter.png"] = spatter()
    out["ui/sets/full_cards/sample.png"] = full_card()
    out["ui/sets/bg/sample.png"] = background()
    out["ui/sets/side_chars/commander.png"] = side_character()
    for name, ink, trim, emblem in SIDE_CHARACTERS:
        out["ui/sets/side_chars/%s.png" % name] = side_character(ink, trim, emblem)
    out["ui/sets/bg/station_bg.png"] = station_background()
    for name, sky, hills, ground in CARD_BIOMES:
        out["frontend/splash/card_bg_%s.png" % name] = card_background(sky, hills, ground)
    return out
