"""The game's logo as the title, the intro, the loading screens and the
credits draw it: the word VORN in heavy stencil strokes of brushed gold with
a dark rim and a drop shadow, over a jungle-green band with a leaf at each
end, drawn with pycairo. The screens scale it down (the title to 0.4, the
intro from 0.75), so it is drawn large enough to stay sharp at the largest
of them."""
import math

import cairo

from paint import Canvas

# The box's size; the drawing below is laid out on a 768 x 240 frame and
# scaled into it. At three quarters (the stage loading screen's corner) it
# stays clear of the screen's heading at 1024 x 768.
LOGO_W, LOGO_H = 480, 150
FRAME_W = 768

# Each letter on a grid 5 wide and 7 high, as stroked paths: ("M", x, y)
# moves, ("L", x, y) draws a line, ("A", cx, cy, r, a0, a1) an arc (degrees,
# clockwise on screen).
LETTERS = {
    "V": [("M", 0, 0), ("L", 2.5, 7), ("L", 5, 0)],
    "O": [("M", 0, 2.2), ("A", 2.5, 2.2, 2.5, 180, 360), ("L", 5, 4.8), ("A", 2.5, 4.8, 2.5, 0, 180), ("L", 0, 2.2)],
    "R": [("M", 0, 7), ("L", 0, 0), ("L", 3.0, 0), ("A", 3.0, 1.85, 1.85, 270, 450), ("L", 0, 3.7),
          ("M", 2.4, 3.7), ("L", 5, 7)],
    "N": [("M", 0, 7), ("L", 0, 0), ("L", 5, 7), ("L", 5, 0)],
}
WORD = "VORN"
UNIT = 19.0      # pixels per grid unit
STROKE = 1.35    # grid units
GAP = 1.9        # between letters, grid units
TOP = 24.0       # the letters' top edge, pixels

GOLD_TOP = (1.0, 0.88, 0.45)
GOLD_BOTTOM = (0.78, 0.50, 0.12)
RIM = (0.09, 0.07, 0.04)
BAND = (0.10, 0.22, 0.13)
LEAF = (0.22, 0.45, 0.20)


def word_left():
    width = len(WORD) * 5 + (len(WORD) - 1) * GAP
    return (FRAME_W - width * UNIT) / 2.0


def letter_path(cr, letter, ox, oy):
    for step in LETTERS[letter]:
        if step[0] == "M":
            cr.move_to(ox + step[1] * UNIT, oy + step[2] * UNIT)
        elif step[0] == "L":
            cr.line_to(ox + step[1] * UNIT, oy + step[2] * UNIT)
        else:
            _, cx, cy, r, a0, a1 = step
            cr.arc(ox + cx * UNIT, oy + cy * UNIT, r * UNIT, math.radians(a0), math.radians(a1))


def word_path(cr, dx=0.0, dy=0.0):
    cr.new_path()
    x = word_left()
    for letter in WORD:
        letter_path(cr, letter, x + dx, TOP + STROKE * UNIT * 0.5 + dy)
        x += (5 + GAP) * UNIT


def leaf(cr, x, y, size, turn):
    """A pointed leaf with its midrib, its stalk at (x, y)."""
    cr.save()
    cr.translate(x, y)
    cr.rotate(turn)
    cr.move_to(0, 0)
    cr.curve_to(size * 0.3, -size * 0.35, size * 0.75, -size * 0.3, size, 0)
    cr.curve_to(size * 0.75, size * 0.3, size * 0.3, size * 0.35, 0, 0)
    cr.close_path()
    cr.set_source_rgb(*RIM)
    cr.set_line_width(5)
    cr.stroke_preserve()
    cr.set_source_rgb(*LEAF)
    cr.fill()
    cr.move_to(size * 0.08, 0)
    cr.line_to(size * 0.85, 0)
    cr.set_source_rgba(0.55, 0.75, 0.35, 0.9)
    cr.set_line_width(2)
    cr.stroke()
    cr.restore()


def band(cr):
    """The plate under the word's foot: a slanted band with a gold edge."""
    y0, y1 = 164.0, 226.0
    cr.new_path()
    cr.move_to(120, y0)
    cr.line_to(FRAME_W - 96, y0)
    cr.line_to(FRAME_W - 120, y1)
    cr.line_to(96, y1)
    cr.close_path()
    cr.set_source_rgb(*RIM)
    cr.set_line_width(8)
    cr.stroke_preserve()
    cr.set_source_rgb(*BAND)
    cr.fill_preserve()
    cr.set_source_rgb(*GOLD_BOTTOM)
    cr.set_line_width(3)
    cr.stroke()
    # Chevrons along the band, the squad's marks.
    for i in range(7):
        cx = FRAME_W / 2.0 + (i - 3) * 52.0
        cr.move_to(cx - 12, y1 - 16)
        cr.line_to(cx, y1 - 26)
        cr.line_to(cx + 12, y1 - 16)
        cr.set_source_rgba(*GOLD_TOP, 0.55)
        cr.set_line_width(4)
        cr.stroke()
    leaf(cr, 118, 195, 96, math.radians(200))
    leaf(cr, FRAME_W - 118, 195, 96, math.radians(-20))


def draw_logo(cr):
    cr.save()
    cr.scale(LOGO_W / float(FRAME_W), LOGO_W / float(FRAME_W))
    cr.set_line_join(cairo.LINE_JOIN_MITER)
    cr.set_miter_limit(1.5)
    cr.set_line_cap(cairo.LINE_CAP_SQUARE)
    band(cr)
    width = STROKE * UNIT
    # Shadow, rim, gold, then a thin highlight along each stroke's top.
    word_path(cr, 6, 7)
    cr.set_source_rgba(0, 0, 0, 0.55)
    cr.set_line_width(width + 10)
    cr.stroke()
    word_path(cr)
    cr.set_source_rgb(*RIM)
    cr.set_line_width(width + 9)
    cr.stroke()
    word_path(cr)
    gold = cairo.LinearGradient(0, TOP, 0, TOP + 7 * UNIT + width)
    gold.add_color_stop_rgb(0.0, *GOLD_TOP)
    gold.add_color_stop_rgb(0.55, 0.95, 0.72, 0.25)
    gold.add_color_stop_rgb(1.0, *GOLD_BOTTOM)
    cr.set_source(gold)
    cr.set_line_width(width)
    cr.stroke()
    word_path(cr, -2, -3)
    cr.set_source_rgba(1.0, 0.97, 0.8, 0.5)
    cr.set_line_width(3)
    cr.stroke()
    cr.restore()


def logo_canvas(width, height, paste=None):
    """A canvas of the given size with the logo in its top left corner;
    paste(canvas) may draw the page's other boxes."""
    canvas = Canvas(width, height)
    draw_logo(canvas.cr)
    if paste:
        paste(canvas)
    return canvas
