"""Simple emblems the badges, pins and buttons carry: each draws in a 20 x 20
frame centred on the origin, in one ink, with `back` (the badge's own
tone) for cut-outs. SYMBOLS maps a symbol's name to its drawing."""
import math

from paint import circle, fill, poly, rrect, set_colour, star, stroke

PI = math.pi


def _line(cr, ink, width, *pts):
    poly(cr, pts, close=False)
    stroke(cr, ink, width)


def plus(cr, ink, back):
    _line(cr, ink, 4.5, (0, -8), (0, 8))
    _line(cr, ink, 4.5, (-8, 0), (8, 0))


def minus(cr, ink, back):
    _line(cr, ink, 4.5, (-8, 0), (8, 0))


def medic(cr, ink, back):
    poly(cr, [(-3, -9), (3, -9), (3, -3), (9, -3), (9, 3), (3, 3), (3, 9), (-3, 9), (-3, 3), (-9, 3), (-9, -3),
              (-3, -3)])
    fill(cr, ink)


def check(cr, ink, back):
    _line(cr, ink, 4, (-8, 0), (-3, 6), (8, -7))


def cross(cr, ink, back):
    _line(cr, ink, 4, (-7, -7), (7, 7))
    _line(cr, ink, 4, (7, -7), (-7, 7))


def star5(cr, ink, back):
    star(cr, 0, 1, 10, 4.2)
    fill(cr, ink)


def star_outline(cr, ink, back):
    star(cr, 0, 1, 9, 3.8)
    stroke(cr, ink, 2.2)


def heart(cr, ink, back):
    cr.move_to(0, 9)
    cr.curve_to(-14, -1, -6, -13, 0, -5)
    cr.curve_to(6, -13, 14, -1, 0, 9)
    cr.close_path()
    fill(cr, ink)


def skull(cr, ink, back):
    circle(cr, 0, -2, 8)
    fill(cr, ink)
    rrect(cr, -5, 2, 10, 8, 2)
    fill(cr, ink)
    circle(cr, -3.2, -2, 2.4)
    circle(cr, 3.2, -2, 2.4)
    fill(cr, back)
    for x in (-2.5, 0, 2.5):
        _line(cr, back, 1.1, (x, 6.5), (x, 10))


def cog(cr, ink, back, teeth=8):
    for i in range(teeth):
        cr.save()
        cr.rotate(i * 2 * PI / teeth)
        cr.rectangle(-2.2, -10, 4.4, 5)
        cr.restore()
    fill(cr, ink)
    circle(cr, 0, 0, 7)
    fill(cr, ink)
    circle(cr, 0, 0, 3)
    fill(cr, back)


def clock(cr, ink, back):
    circle(cr, 0, 0, 9)
    fill(cr, ink)
    _line(cr, back, 2, (0, -6), (0, 0), (4, 3))


def hourglass(cr, ink, back):
    poly(cr, [(-7, -9), (7, -9), (1.5, 0), (7, 9), (-7, 9), (-1.5, 0)])
    fill(cr, ink)
    poly(cr, [(-3.5, 7), (3.5, 7), (0, 2.5)])
    fill(cr, back)


def note(cr, ink, back):
    circle(cr, -4, 6, 3.5)
    fill(cr, ink)
    _line(cr, ink, 2.2, (-1, 6), (-1, -8), (7, -5), (7, -1))


def speaker(cr, ink, back):
    poly(cr, [(-9, -3), (-4, -3), (2, -8), (2, 8), (-4, 3), (-9, 3)])
    fill(cr, ink)
    cr.arc(2, 0, 5, -PI / 4, PI / 4)
    stroke(cr, ink, 2)
    cr.arc(2, 0, 8.5, -PI / 4, PI / 4)
    stroke(cr, ink, 2)


def mute(cr, ink, back):
    poly(cr, [(-9, -3), (-4, -3), (2, -8), (2, 8), (-4, 3), (-9, 3)])
    fill(cr, ink)
    _line(cr, ink, 2.2, (4, -4), (9, 4))
    _line(cr, ink, 2.2, (9, -4), (4, 4))


def eye(cr, ink, back):
    cr.move_to(-10, 0)
    cr.curve_to(-5, -8, 5, -8, 10, 0)
    cr.curve_to(5, 8, -5, 8, -10, 0)
    cr.close_path()
    fill(cr, ink)
    circle(cr, 0, 0, 3.5)
    fill(cr, back)


def eye_slash(cr, ink, back):
    eye(cr, ink, back)
    _line(cr, back, 4, (-8, 8), (8, -8))
    _line(cr, ink, 2, (-8, 8), (8, -8))


def info(cr, ink, back):
    circle(cr, 0, -7, 2.4)
    fill(cr, ink)
    _line(cr, ink, 4, (-2, -1), (0, -1), (0, 8))


def warning(cr, ink, back):
    poly(cr, [(0, -10), (10, 8), (-10, 8)])
    fill(cr, ink)
    _line(cr, back, 2.6, (0, -3), (0, 2))
    circle(cr, 0, 5.2, 1.4)
    fill(cr, back)


def exclaim(cr, ink, back):
    _line(cr, ink, 4.5, (0, -8), (0, 3))
    circle(cr, 0, 8, 2.4)
    fill(cr, ink)


def question(cr, ink, back):
    cr.arc(0, -4, 5, PI, 2.2 * PI)
    cr.line_to(0, 3)
    stroke(cr, ink, 3.6)
    circle(cr, 0, 8.3, 2.2)
    fill(cr, ink)


def bolt(cr, ink, back):
    poly(cr, [(2, -10), (-7, 2), (-1, 2), (-3, 10), (7, -3), (1, -3)])
    fill(cr, ink)


def shield(cr, ink, back):
    cr.move_to(0, -10)
    cr.line_to(8, -7)
    cr.curve_to(8, 2, 5, 7, 0, 10)
    cr.curve_to(-5, 7, -8, 2, -8, -7)
    cr.close_path()
    fill(cr, ink)


def shield_up(cr, ink, back):
    shield(cr, ink, back)
    _line(cr, back, 2.4, (-4, 1), (0, -4), (4, 1))


def shield_down(cr, ink, back):
    shield(cr, ink, back)
    _line(cr, back, 2.4, (-4, -3), (0, 2), (4, -3))


def pill(cr, ink, back):
    cr.save()
    cr.rotate(-PI / 4)
    rrect(cr, -10, -4.5, 20, 9, 4.5)
    fill(cr, ink)
    _line(cr, back, 1.6, (0, -4.5), (0, 4.5))
    cr.restore()


def flask(cr, ink, back):
    poly(cr, [(-3, -10), (3, -10), (3, -3), (9, 8), (8, 10), (-8, 10), (-9, 8), (-3, -3)])
    fill(cr, ink)
    poly(cr, [(-5.5, 4), (5.5, 4), (7, 8), (-7, 8)])
    fill(cr, back)


def leaf(cr, ink, back):
    cr.move_to(-8, 8)
    cr.curve_to(-10, -4, -2, -10, 9, -9)
    cr.curve_to(9, 2, 2, 10, -8, 8)
    cr.close_path()
    fill(cr, ink)
    _line(cr, back, 1.4, (-8, 8), (4, -4))


def chip(cr, ink, back):
    for i in (-5, 0, 5):
        _line(cr, ink, 1.8, (i, -10), (i, 10))
        _line(cr, ink, 1.8, (-10, i), (10, i))
    rrect(cr, -7, -7, 14, 14, 2)
    fill(cr, ink)
    rrect(cr, -3, -3, 6, 6, 1)
    fill(cr, back)


def drone(cr, ink, back):
    _line(cr, ink, 2, (-7, -5), (7, 5))
    _line(cr, ink, 2, (7, -5), (-7, 5))
    for x, y in ((-7, -5), (7, -5), (-7, 5), (7, 5)):
        cr.save()
        cr.translate(x, y)
        cr.scale(1, 0.45)
        circle(cr, 0, 0, 4)
        cr.restore()
    fill(cr, ink)
    rrect(cr, -3.5, -2.5, 7, 5, 2)
    fill(cr, ink)


def grenade(cr, ink, back):
    circle(cr, 0, 3, 7)
    fill(cr, ink)
    rrect(cr, -3, -7, 6, 4, 1)
    fill(cr, ink)
    _line(cr, ink, 2, (3, -6), (7, -9), (8, -4))
    _line(cr, back, 1.2, (-7, 3), (7, 3))
    _line(cr, back, 1.2, (0, -4), (0, 10))


def flame(cr, ink, back):
    cr.move_to(0, 10)
    cr.curve_to(-10, 10, -9, -1, -2, -10)
    cr.curve_to(-1, -4, 3, -5, 3, -8)
    cr.curve_to(10, -2, 9, 10, 0, 10)
    cr.close_path()
    fill(cr, ink)
    cr.move_to(0, 9)
    cr.curve_to(-5, 9, -4, 3, 0, -1)
    cr.curve_to(4, 3, 5, 9, 0, 9)
    cr.close_path()
    fill(cr, back)


def target(cr, ink, back):
    circle(cr, 0, 0, 9.5)
    fill(cr, ink)
    circle(cr, 0, 0, 6.5)
    fill(cr, back)
    circle(cr, 0, 0, 3.5)
    fill(cr, ink)


def crosshair(cr, ink, back):
    circle(cr, 0, 0, 7)
    stroke(cr, ink, 2.2)
    for a, b in (((0, -10), (0, -3)), ((0, 3), (0, 10)), ((-10, 0), (-3, 0)), ((3, 0), (10, 0))):
        _line(cr, ink, 2.2, a, b)


def tent(cr, ink, back):
    poly(cr, [(0, -9), (10, 8), (-10, 8)])
    fill(cr, ink)
    poly(cr, [(0, -1), (4, 8), (-4, 8)])
    fill(cr, back)


def no_tent(cr, ink, back):
    tent(cr, ink, back)
    _line(cr, back, 4.5, (-9, -9), (9, 9))
    _line(cr, ink, 2.2, (-9, -9), (9, 9))


def helicopter(cr, ink, back):
    cr.save()
    cr.scale(1, 0.8)
    circle(cr, -1, 2, 6)
    cr.restore()
    fill(cr, ink)
    _line(cr, ink, 2.4, (4, 1), (10, -1))
    _line(cr, ink, 1.8, (-10, -6), (8, -6))
    _line(cr, ink, 1.8, (-1, -6), (-1, -3))
    _line(cr, ink, 1.8, (-6, 9), (4, 9))
    circle(cr, -3, 1, 2.2)
    fill(cr, back)


def no_helicopter(cr, ink, back):
    helicopter(cr, ink, back)
    _line(cr, back, 4.5, (-9, -9), (9, 9))
    _line(cr, ink, 2.2, (-9, -9), (9, 9))


def envelope(cr, ink, back):
    rrect(cr, -10, -7, 20, 14, 1.5)
    fill(cr, ink)
    _line(cr, back, 1.6, (-9, -6), (0, 1), (9, -6))


def envelope_open(cr, ink, back):
    poly(cr, [(-10, -2), (0, -9), (10, -2), (10, 8), (-10, 8)])
    fill(cr, ink)
    _line(cr, back, 1.6, (-9, -1), (0, 5), (9, -1))


def backpack(cr, ink, back):
    rrect(cr, -7, -7, 14, 17, 4)
    fill(cr, ink)
    cr.arc(0, -7, 3.5, PI, 2 * PI)
    stroke(cr, ink, 2)
    rrect(cr, -4.5, 1, 9, 6, 1.5)
    fill(cr, back)


def weight(cr, ink, back, empty=False):
    poly(cr, [(-5, -4), (5, -4), (9, 9), (-9, 9)])
    if empty:
        stroke(cr, ink, 2.2)
    else:
        fill(cr, ink)
    circle(cr, 0, -7, 3)
    stroke(cr, ink, 2)


def weight_empty(cr, ink, back):
    weight(cr, ink, back, True)


def cards(cr, ink, back):
    for i, (x, a) in enumerate(((-3, -0.25), (0, 0.0), (3, 0.25))):
        cr.save()
        cr.translate(x, 2)
        cr.rotate(a)
        rrect(cr, -5, -9, 10, 14, 1.5)
        cr.restore()
        set_colour(cr, ink)
        cr.fill_preserve()
        stroke(cr, back, 1.2)


def cards_open(cr, ink, back):
    for x, a in ((-4, -0.5), (0, 0.0), (4, 0.5)):
        cr.save()
        cr.translate(x, 4)
        cr.rotate(a)
        rrect(cr, -4.5, -12, 9, 13, 1.5)
        cr.restore()
        set_colour(cr, ink)
        cr.fill_preserve()
        stroke(cr, back, 1.2)


def chart(cr, ink, back):
    for x, h in ((-7, 8), (-1, 14), (5, 11)):
        cr.rectangle(x, 9 - h, 4.5, h)
    fill(cr, ink)
    _line(cr, ink, 1.6, (-10, 9.5), (10, 9.5))


def book(cr, ink, back):
    rrect(cr, -8, -9, 16, 18, 1.5)
    fill(cr, ink)
    for y in (-4, 0, 4):
        _line(cr, back, 1.4, (-4, y), (5, y))


def door(cr, ink, back):
    rrect(cr, -7, -10, 12, 20, 1)
    fill(cr, ink)
    _line(cr, ink, 2.6, (0, 0), (9, 0))
    _line(cr, ink, 2.6, (6, -3), (9, 0), (6, 3))
    _line(cr, back, 2.6, (0, 0), (5, 0))
    circle(cr, -4, 0, 1.2)
    fill(cr, back)


def floppy(cr, ink, back):
    poly(cr, [(-9, -9), (6, -9), (9, -6), (9, 9), (-9, 9)])
    fill(cr, ink)
    cr.rectangle(-5, -9, 9, 6)
    cr.rectangle(-6, 2, 12, 7)
    fill(cr, back)


def sun(cr, ink, back):
    circle(cr, 0, 0, 5)
    fill(cr, ink)
    for i in range(8):
        a = i * PI / 4
        _line(cr, ink, 2, (7.5 * math.cos(a), 7.5 * math.sin(a)), (10 * math.cos(a), 10 * math.sin(a)))


def person(cr, ink, back):
    circle(cr, 0, -5, 4.5)
    fill(cr, ink)
    cr.move_to(-9, 10)
    cr.curve_to(-9, 1, 9, 1, 9, 10)
    cr.close_path()
    fill(cr, ink)


def person_plus(cr, ink, back):
    cr.save()
    cr.translate(-2, 0)
    person(cr, ink, back)
    cr.restore()
    circle(cr, 6, -5, 4.5)
    fill(cr, back)
    _line(cr, ink, 2, (6, -8.5), (6, -1.5))
    _line(cr, ink, 2, (2.5, -5), (9.5, -5))


def person_level(cr, ink, back):
    cr.save()
    cr.translate(-2, 0)
    person(cr, ink, back)
    cr.restore()
    poly(cr, [(6, -10), (10.5, -4), (1.5, -4)])
    fill(cr, ink)


def arrow_up(cr, ink, back):
    poly(cr, [(0, -10), (9, 0), (3.5, 0), (3.5, 9), (-3.5, 9), (-3.5, 0), (-9, 0)])
    fill(cr, ink)


def arrow_right(cr, ink, back):
    cr.save()
    cr.rotate(PI / 2)
    arrow_up(cr, ink, back)
    cr.restore()


def arrow_left(cr, ink, back):
    cr.save()
    cr.rotate(-PI / 2)
    arrow_up(cr, ink, back)
    cr.restore()


def arrow_down(cr, ink, back):
    cr.save()
    cr.rotate(PI)
    arrow_up(cr, ink, back)
    cr.restore()


def chevron_left(cr, ink, back):
    _line(cr, ink, 4.5, (4, -8), (-4, 0), (4, 8))


def chevron_right(cr, ink, back):
    _line(cr, ink, 4.5, (-4, -8), (4, 0), (-4, 8))


def chevrons(cr, ink, back):
    for y in (-5, 1, 7):
        _line(cr, ink, 3, (-8, y), (0, y - 5), (8, y))


def play(cr, ink, back):
    poly(cr, [(-6, -9), (9, 0), (-6, 9)])
    fill(cr, ink)


def pause(cr, ink, back):
    rrect(cr, -7, -8, 5, 16, 1)
    rrect(cr, 2, -8, 5, 16, 1)
    fill(cr, ink)


def stop(cr, ink, back):
    rrect(cr, -7, -7, 14, 14, 1.5)
    fill(cr, ink)


def halt(cr, ink, back):
    pts = [(10 * math.cos(PI / 8 + i * PI / 4), 10 * math.sin(PI / 8 + i * PI / 4)) for i in range(8)]
    poly(cr, pts)
    fill(cr, ink)
    _line(cr, back, 3, (-5, 0), (5, 0))


def trophy(cr, ink, back):
    cr.move_to(-7, -9)
    cr.line_to(7, -9)
    cr.curve_to(7, 0, 3, 2, 0, 2)
    cr.curve_to(-3, 2, -7, 0, -7, -9)
    cr.close_path()
    fill(cr, ink)
    cr.arc(-7, -5, 3, PI / 2, 1.5 * PI)
    stroke(cr, ink, 1.8)
    cr.arc_negative(7, -5, 3, PI / 2, 1.5 * PI)
    stroke(cr, ink, 1.8)
    cr.rectangle(-1.5, 2, 3, 4)
    cr.rectangle(-5, 6, 10, 3)
    fill(cr, ink)


def megaphone(cr, ink, back):
    poly(cr, [(-8, -3), (6, -9), (6, 9), (-8, 3)])
    fill(cr, ink)
    _line(cr, ink, 2.4, (-5, 3), (-3, 9))
    cr.arc(6, 0, 4, -PI / 2, PI / 2)
    stroke(cr, ink, 1.8)


def camera(cr, ink, back):
    rrect(cr, -10, -5, 20, 14, 2)
    cr.rectangle(-4, -8, 8, 4)
    fill(cr, ink)
    circle(cr, 0, 2, 4.5)
    fill(cr, back)
    circle(cr, 0, 2, 2.2)
    fill(cr, ink)


def wall(cr, ink, back):
    for row, y in enumerate((-8, -2, 4)):
        off = 0 if row % 2 == 0 else 3.5
        for x in (-10 + off, -3 + off, 4 + off):
            cr.rectangle(max(-10, x), y, min(6.2, 10 - max(-10, x)), 5.2)
    fill(cr, ink)


def brain(cr, ink, back):
    for x, y, r in ((-4, -3, 5.5), (4, -3, 5.5), (-5, 3, 5), (5, 3, 5), (0, 0, 5)):
        circle(cr, x, y, r)
    fill(cr, ink)
    _line(cr, back, 1.4, (0, -8), (0, 7))
    cr.arc(-4, 0, 3, PI, 1.7 * PI)
    stroke(cr, back, 1.2)
    cr.arc(4, 2, 3, -0.7 * PI, 0)
    stroke(cr, back, 1.2)


def paw(cr, ink, back):
    cr.save()
    cr.scale(1, 0.85)
    circle(cr, 0, 5, 6)
    cr.restore()
    for x, y in ((-7, -2), (-3, -7.5), (3, -7.5), (7, -2)):
        circle(cr, x, y, 2.6)
    fill(cr, ink)


def waves(cr, ink, back):
    for y in (-5, 1, 7):
        cr.move_to(-9, y)
        cr.curve_to(-6, y - 4, -3, y - 4, 0, y)
        cr.curve_to(3, y + 4, 6, y + 4, 9, y)
        stroke(cr, ink, 2.2)


def trash(cr, ink, back):
    poly(cr, [(-7, -5), (7, -5), (5.5, 10), (-5.5, 10)])
    fill(cr, ink)
    _line(cr, ink, 2, (-9, -7.5), (9, -7.5))
    _line(cr, ink, 2, (-2.5, -9.5), (2.5, -9.5))
    for x in (-2.5, 2.5):
        _line(cr, back, 1.4, (x, -2), (x, 7))


def pin(cr, ink, back):
    cr.move_to(0, 10)
    cr.curve_to(-4, 4, -8, 0, -8, -3)
    cr.arc(0, -3, 8, PI, 2 * PI)
    cr.curve_to(8, 0, 4, 4, 0, 10)
    cr.close_path()
    fill(cr, ink)
    circle(cr, 0, -3, 3)
    fill(cr, back)


def compass(cr, ink, back):
    circle(cr, 0, 0, 9.5)
    stroke(cr, ink, 2)
    poly(cr, [(0, -7), (3, 0), (0, 7), (-3, 0)])
    fill(cr, ink)
    poly(cr, [(0, 0.5), (2.5, 0), (0, 7), (-2.5, 0)])
    fill(cr, back)


def mask(cr, ink, back):
    cr.move_to(-9, -8)
    cr.curve_to(-3, -5, 3, -5, 9, -8)
    cr.curve_to(10, 3, 5, 9, 0, 9)
    cr.curve_to(-5, 9, -10, 3, -9, -8)
    cr.close_path()
    fill(cr, ink)
    for x in (-4, 4):
        cr.save()
        cr.translate(x, -2)
        cr.scale(1, 0.6)
        circle(cr, 0, 0, 2.6)
        cr.restore()
    fill(cr, back)
    cr.arc(0, 7, 4, 1.15 * PI, 1.85 * PI)
    stroke(cr, back, 1.6)


def ghost(cr, ink, back):
    cr.move_to(-8, 10)
    cr.line_to(-8, -2)
    cr.arc(0, -2, 8, PI, 2 * PI)
    cr.line_to(8, 10)
    for i, x in enumerate((5.3, 2.7, 0, -2.7, -5.3)):
        cr.line_to(x, 7 if i % 2 == 0 else 10)
    cr.close_path()
    fill(cr, ink)
    circle(cr, -3, -2, 1.8)
    circle(cr, 3, -2, 1.8)
    fill(cr, back)


def clover(cr, ink, back):
    for x, y in ((0, -5), (-5, 0), (5, 0), (0, 5)):
        circle(cr, x * 0.9, y * 0.9 - 1, 4.6)
    fill(cr, ink)
    _line(cr, ink, 2, (0, 2), (3, 10))


def tree(cr, ink, back):
    poly(cr, [(0, -10), (8, 2), (3, 2), (9, 8), (-9, 8), (-3, 2), (-8, 2)])
    fill(cr, ink)
    cr.rectangle(-1.5, 8, 3, 3)
    fill(cr, ink)


def mountain(cr, ink, back):
    poly(cr, [(-10, 8), (-3, -6), (1, 0), (5, -8), (10, 8)])
    fill(cr, ink)
    poly(cr, [(5, -8), (7.5, -2.5), (5.5, -3.5), (3.5, -2.5)])
    fill(cr, back)


def swamp(cr, ink, back):
    for x, h in ((-5, 10), (-1, 14), (4, 11)):
        _line(cr, ink, 1.8, (x, 4), (x, 4 - h))
        rrect(cr, x - 1.5, 4 - h, 3, 5, 1.5)
        fill(cr, ink)
    cr.move_to(-10, 7)
    cr.curve_to(-5, 4, 5, 10, 10, 7)
    stroke(cr, ink, 2)


def lock(cr, ink, back):
    rrect(cr, -8, -2, 16, 12, 2)
    fill(cr, ink)
    cr.arc(0, -3, 5, PI, 2 * PI)
    cr.line_to(5, -1)
    cr.move_to(-5, -1)
    cr.line_to(-5, -3)
    stroke(cr, ink, 2.6)
    circle(cr, 0, 3, 2)
    fill(cr, back)


def dna(cr, ink, back):
    for phase in (0, PI):
        pts = [(6 * math.sin(t / 10.0 * 2 * PI + phase), -10 + t) for t in range(21)]
        poly(cr, pts, close=False)
        stroke(cr, ink, 2)
    for y in (-7, -2, 3, 8):
        x = abs(6 * math.sin((y + 10) / 10.0 * 2 * PI))
        _line(cr, ink, 1.3, (-x, y), (x, y))


def radiation(cr, ink, back):
    circle(cr, 0, 0, 10)
    fill(cr, ink)
    for i in range(3):
        a = -PI / 2 + i * 2 * PI / 3
        cr.move_to(0, 0)
        cr.arc(0, 0, 8.5, a - PI / 6, a + PI / 6)
        cr.close_path()
    fill(cr, back)
    circle(cr, 0, 0, 3.2)
    fill(cr, back)
    circle(cr, 0, 0, 1.8)
    fill(cr, ink)


def drop(cr, ink, back):
    cr.move_to(0, -10)
    cr.curve_to(4, -4, 8, 0, 8, 3)
    cr.arc(0, 3, 8, 0, PI)
    cr.curve_to(-8, 0, -4, -4, 0, -10)
    cr.close_path()
    fill(cr, ink)


def syringe(cr, ink, back):
    cr.save()
    cr.rotate(PI / 4)
    rrect(cr, -3.5, -6, 7, 12, 1)
    fill(cr, ink)
    _line(cr, ink, 1.6, (0, 6), (0, 11))
    _line(cr, ink, 2, (0, -6), (0, -10))
    _line(cr, ink, 2, (-3.5, -10), (3.5, -10))
    _line(cr, back, 1.2, (-3.5, -1), (0, -1))
    _line(cr, back, 1.2, (-3.5, 2), (0, 2))
    cr.restore()


def bullets(cr, ink, back):
    for x in (-6, 0, 6):
        cr.move_to(x - 2.2, 9)
        cr.line_to(x - 2.2, -3)
        cr.arc(x, -3, 2.2, PI, 2 * PI)
        cr.line_to(x + 2.2, 9)
        cr.close_path()
        fill(cr, ink)


def binoculars(cr, ink, back):
    for x in (-5, 5):
        circle(cr, x, 3, 5)
        rrect(cr, x - 3, -8, 6, 10, 2)
    fill(cr, ink)
    for x in (-5, 5):
        circle(cr, x, 3, 2.3)
    fill(cr, back)


def radar(cr, ink, back):
    for r in (9, 5.5):
        circle(cr, 0, 0, r)
        stroke(cr, ink, 1.8)
    cr.move_to(0, 0)
    cr.arc(0, 0, 9, -PI / 2, -PI / 6)
    cr.close_path()
    fill(cr, ink)


def trap(cr, ink, back):
    cr.arc(0, 4, 9, PI, 2 * PI)
    stroke(cr, ink, 2.4)
    for i in range(5):
        x = -7 + i * 3.5
        poly(cr, [(x - 1.5, 4), (x, -1), (x + 1.5, 4)])
    fill(cr, ink)
    _line(cr, ink, 2.4, (-10, 6), (10, 6))


def flare(cr, ink, back):
    _line(cr, ink, 2, (-7, 10), (-2, 0))
    for i in range(8):
        a = i * PI / 4
        _line(cr, ink, 1.8, (2 + 3 * math.cos(a), -4 + 3 * math.sin(a)), (2 + 7 * math.cos(a), -4 + 7 * math.sin(a)))
    circle(cr, 2, -4, 2.6)
    fill(cr, ink)


def turret(cr, ink, back):
    rrect(cr, -6, -4, 12, 8, 2)
    fill(cr, ink)
    _line(cr, ink, 3, (4, -1), (10, -1))
    _line(cr, ink, 2, (-5, 4), (-9, 10))
    _line(cr, ink, 2, (5, 4), (9, 10))
    _line(cr, ink, 2, (0, 4), (0, 10))


def burst(cr, ink, back):
    star(cr, 0, 0, 10, 5, 8)
    fill(cr, ink)
    star(cr, 0, 0, 5, 2.5, 8)
    fill(cr, back)


def nest(cr, ink, back):
    cr.arc(0, 0, 9, 0, PI)
    cr.close_path()
    fill(cr, ink)
    for x in (-4, 0, 4):
        cr.save()
        cr.translate(x, -2)
        cr.scale(0.75, 1)
        circle(cr, 0, 0, 3.4)
        cr.restore()
    fill(cr, ink)
    for x in (-6, 0, 6):
        _line(cr, back, 1, (x - 3, 3), (x + 3, 6))


def hexagon(cr, ink, back):
    pts = [(9 * math.cos(PI / 6 + i * PI / 3), 9 * math.sin(PI / 6 + i * PI / 3)) for i in range(6)]
    poly(cr, pts)
    stroke(cr, ink, 2.4)
    pts = [(4.5 * math.cos(PI / 6 + i * PI / 3), 4.5 * math.sin(PI / 6 + i * PI / 3)) for i in range(6)]
    poly(cr, pts)
    fill(cr, ink)


def sandbags(cr, ink, back):
    for y, xs in ((4, (-6, 0, 6)), (-3, (-3, 3))):
        for x in xs:
            rrect(cr, x - 3.3, y - 3, 6.6, 6, 2.5)
    fill(cr, ink)
    _line(cr, ink, 2, (0, -6), (0, -10), (6, -8), (0, -7))


def rank(cr, ink, back):
    _line(cr, ink, 3, (-8, 1), (0, -5), (8, 1))
    _line(cr, ink, 3, (-8, 8), (0, 2), (8, 8))
    star(cr, 0, -8, 3.2, 1.4)
    fill(cr, ink)


def chameleon(cr, ink, back):
    cr.arc(1, 0, 7, PI, 2.3 * PI)
    cr.arc_negative(1, 1, 3, 0.3 * PI, -PI)
    stroke(cr, ink, 2.6)
    cr.save()
    cr.translate(-8, -1)
    cr.scale(1, 0.8)
    circle(cr, 0, 0, 3.5)
    cr.restore()
    fill(cr, ink)
    circle(cr, -8.5, -2, 1)
    fill(cr, back)
    _line(cr, ink, 2, (-3, 6), (-4, 10))
    _line(cr, ink, 2, (4, 6), (5, 10))


def camo(cr, ink, back):
    for x, y, r in ((-5, -4, 4.5), (4, -5, 3.5), (5, 4, 4.5), (-4, 5, 3.5), (0, 0, 2.5)):
        circle(cr, x, y, r)
    fill(cr, ink)


def anchor(cr, ink, back):
    circle(cr, 0, -7, 2.6)
    stroke(cr, ink, 2)
    _line(cr, ink, 2.6, (0, -4.5), (0, 9))
    _line(cr, ink, 2.4, (-5, -2), (5, -2))
    cr.arc(0, 2, 8, 0.15 * PI, 0.85 * PI)
    stroke(cr, ink, 2.6)


def wrench(cr, ink, back):
    cr.save()
    cr.rotate(PI / 4)
    _line(cr, ink, 4, (0, -3), (0, 9))
    circle(cr, 0, -6, 5)
    fill(cr, ink)
    cr.rectangle(-1.8, -12, 3.6, 6)
    fill(cr, back)
    cr.restore()


def anvil(cr, ink, back):
    poly(cr, [(-10, -6), (8, -6), (8, -2), (3, 0), (3, 4), (7, 8), (-7, 8), (-3, 4), (-3, 0), (-6, -2), (-10, -3)])
    fill(cr, ink)


def fist(cr, ink, back):
    rrect(cr, -7, -6, 14, 13, 3)
    fill(cr, ink)
    for x in (-3.5, 0, 3.5):
        _line(cr, back, 1.2, (x, -6), (x, -1))
    rrect(cr, -5, 7, 10, 4, 1)
    fill(cr, ink)


def scope(cr, ink, back):
    circle(cr, 0, 0, 9.5)
    fill(cr, ink)
    circle(cr, 0, 0, 7.5)
    fill(cr, back)
    _line(cr, ink, 1.4, (0, -7.5), (0, 7.5))
    _line(cr, ink, 1.4, (-7.5, 0), (7.5, 0))
    circle(cr, 0, 0, 1.8)
    fill(cr, ink)


def ring(cr, ink, back):
    circle(cr, 0, 0, 8)
    stroke(cr, ink, 3)


def dot(cr, ink, back):
    circle(cr, 0, 0, 5)
    fill(cr, ink)


def dots3(cr, ink, back):
    for x in (-6, 0, 6):
        circle(cr, x, 0, 2.4)
    fill(cr, ink)


def stack_dots(cr, ink, back):
    for y in (-6, 0, 6):
        circle(cr, 0, y, 2.6)
    fill(cr, ink)


def blob(cr, ink, back):
    for x, y, r in ((-3, -2, 6), (4, 1, 5), (-1, 5, 4.5)):
        circle(cr, x, y, r)
    fill(cr, ink)
    for x, y in ((-3, -3), (3, 1)):
        circle(cr, x, y, 1.6)
    fill(cr, back)


def crack(cr, ink, back):
    cr.move_to(-8, 9)
    cr.curve_to(-11, -6, 6, -12, 8, 0)
    cr.curve_to(9, 6, 0, 10, -8, 9)
    cr.close_path()
    fill(cr, ink)
    _line(cr, back, 1.6, (-1, -7), (1, -2), (-2, 1), (1, 6))


def sickness(cr, ink, back):
    drop(cr, ink, back)
    _line(cr, back, 1.6, (-3, 1), (-1, 3), (-3, 5))
    _line(cr, back, 1.6, (3, 1), (1, 3), (3, 5))


def smile(cr, ink, back):
    circle(cr, 0, 0, 9.5)
    fill(cr, ink)
    circle(cr, -3.5, -2.5, 1.6)
    circle(cr, 3.5, -2.5, 1.6)
    fill(cr, back)
    cr.arc(0, 0, 5.5, 0.2 * PI, 0.8 * PI)
    stroke(cr, back, 1.8)


def frown(cr, ink, back):
    circle(cr, 0, 0, 9.5)
    fill(cr, ink)
    circle(cr, -3.5, -2.5, 1.6)
    circle(cr, 3.5, -2.5, 1.6)
    fill(cr, back)
    cr.arc(0, 8, 5, 1.25 * PI, 1.75 * PI)
    stroke(cr, back, 1.8)


def tired(cr, ink, back):
    circle(cr, 0, 0, 9.5)
    fill(cr, ink)
    _line(cr, back, 1.6, (-5.5, -2), (-1.5, -2))
    _line(cr, back, 1.6, (1.5, -2), (5.5, -2))
    _line(cr, back, 1.6, (-3, 5), (3, 5))


def up_level(cr, ink, back):
    _line(cr, ink, 3.4, (-8, 0), (0, -8), (8, 0))
    _line(cr, ink, 3.4, (-8, 8), (0, 0), (8, 8))


def gun(cr, ink, back):
    poly(cr, [(-10, -4), (10, -4), (10, 0), (-2, 0), (-4, 8), (-9, 8), (-7, 0), (-10, 0)])
    fill(cr, ink)


def vest(cr, ink, back):
    poly(cr, [(-4, -10), (4, -10), (6, -6), (9, -5), (9, 10), (-9, 10), (-9, -5), (-6, -6)])
    fill(cr, ink)
    cr.move_to(-4, -10)
    cr.curve_to(-3, -5, 3, -5, 4, -10)
    fill(cr, back)
    _line(cr, back, 1.2, (0, -5), (0, 10))


def bag_item(cr, ink, back):
    rrect(cr, -8, -5, 16, 14, 2)
    fill(cr, ink)
    rrect(cr, -4, -9, 8, 6, 2)
    stroke(cr, ink, 2)
    _line(cr, back, 1.4, (-8, 1), (8, 1))


def knife(cr, ink, back):
    cr.save()
    cr.rotate(-PI / 4)
    cr.move_to(-2, -12)
    cr.curve_to(3, -8, 3, 0, 2, 3)
    cr.line_to(-2, 3)
    cr.close_path()
    fill(cr, ink)
    rrect(cr, -3, 3, 6, 1.8, 0.5)
    rrect(cr, -1.8, 4.8, 3.6, 7, 1)
    fill(cr, ink)
    cr.restore()


def rope(cr, ink, back):
    for r in (9, 6, 3):
        circle(cr, 0, 0, r)
        stroke(cr, ink, 2)
    _line(cr, ink, 2, (9, 0), (9, 10))


def can(cr, ink, back):
    rrect(cr, -7, -8, 14, 17, 2)
    fill(cr, ink)
    _line(cr, back, 1.4, (-7, -4), (7, -4))
    _line(cr, back, 1.4, (-7, 5), (7, 5))


def dynamite(cr, ink, back):
    for x in (-5, 0, 5):
        rrect(cr, x - 2.3, -5, 4.6, 15, 1)
    fill(cr, ink)
    _line(cr, back, 1.4, (-8, 3), (8, 3))
    cr.move_to(0, -5)
    cr.curve_to(0, -9, 4, -8, 5, -10)
    stroke(cr, ink, 1.4)
    star(cr, 5.5, -10, 2.5, 1, 6)
    fill(cr, ink)


def gasmask(cr, ink, back):
    cr.move_to(-9, -6)
    cr.curve_to(-9, -12, 9, -12, 9, -6)
    cr.curve_to(9, 4, 5, 8, 0, 8)
    cr.curve_to(-5, 8, -9, 4, -9, -6)
    cr.close_path()
    fill(cr, ink)
    for x in (-4, 4):
        circle(cr, x, -4, 3)
    fill(cr, back)
    circle(cr, 0, 7, 4)
    fill(cr, ink)
    circle(cr, 0, 7, 1.8)
    fill(cr, back)


def upgrade_arrow(cr, ink, back):
    arrow_up(cr, ink, back)


SYMBOLS = {name: fn for name, fn in globals().items()
           if callable(fn) and not name.startswith("_") and fn.__module__ == __name__}


def draw(cr, name, ink, back, cx, cy, size):
    """Draws symbol `name` centred at (cx, cy), `size` pixels across."""
    if name not in SYMBOLS:
        raise SystemExit("atlas tool: no symbol named %r" % name)
    cr.save()
    cr.translate(cx, cy)
    cr.scale(size / 20.0, size / 20.0)
    cr.new_path()
    SYMBOLS[name](cr, ink, back)
    cr.restore()
