"""Reads one pixel of a frame a test wrote and checks its colour.

usage: check_probe.py FRAME.tga X Y red|blue|grey|gold|bubble|ring|screen|darkscreen|remains|fire|figure|nofigure

X and Y count from the frame's top left. "red": red at least 100 and above
blue; "blue": blue above red; "grey": the three channels within 6 of each
other, between 20 and 60 (a message card's box over a black ground);
"gold": red at least 150, green above blue and blue at least 60 below red
(the lit pause icon); "bubble": within 6 of (242, 242, 166), the
speech bubble's pale yellow; "ring": every channel at least 190 and within
20 of each other (the white ring under an operative's feet). "screen": green
at least 100 (a terminal's lit screen); "darkscreen": green at most 40 (its
screen once off). "remains": red above 100 and above green (a fallen
raider's dark-red slab); "fire": red above 150 and above blue (a fire
patch's orange). "figure": within 3 pixels of the point some
pixel is not grass (its green not above both red and blue); "nofigure":
every pixel there is grass.
"""
import struct
import sys


def pixel(path, x, y):
    with open(path, "rb") as f:
        data = f.read()
    width, height = struct.unpack("<HH", data[12:16])
    top_down = data[17] & 0x20
    row = y if top_down else height - 1 - y
    at = 18 + data[0] + (row * width + x) * 3
    b, g, r = data[at:at + 3]
    return r, g, b


def is_grass(rgb):
    r, g, b = rgb
    return g > r and g > b


def main():
    path, x, y, want = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    if want in ("figure", "nofigure"):
        box = [pixel(path, x + dx, y + dy) for dy in range(-3, 4) for dx in range(-3, 4)]
        found = [p for p in box if not is_grass(p)]
        print("probe (%d, %d): %d of %d pixels not grass" % (x, y, len(found), len(box)))
        return 0 if bool(found) == (want == "figure") else 1
    r, g, b = pixel(path, x, y)
    if want == "red":
        ok = r >= 100 and r > b
    elif want == "grey":
        ok = max(r, g, b) - min(r, g, b) <= 6 and 20 <= min(r, g, b) and max(r, g, b) <= 60
    elif want == "bubble":
        ok = abs(r - 242) <= 6 and abs(g - 242) <= 6 and abs(b - 166) <= 6
    elif want == "ring":
        ok = min(r, g, b) >= 190 and max(r, g, b) - min(r, g, b) <= 20
    elif want == "screen":
        ok = g >= 100
    elif want == "darkscreen":
        ok = g <= 40
    elif want == "remains":
        ok = r > 100 and r > g
    elif want == "fire":
        ok = r > 150 and r > b
    elif want == "gold":
        ok = r >= 150 and g > b and r - b >= 60
    else:
        ok = b > r
    print("probe (%d, %d): %d %d %d" % (x, y, r, g, b))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
