"""Runs the program on examples/station_recruitment_hire.txt and probes the
frame it wrote.

usage: check_station_hire.py GOLDEN_TAG.png OUT.tga PROGRAM ARG...

The script opens the recruitment screen at 1024 x 768, hires the first
candidate (Ada) and refreshes the screen, as a drop on the barracks does.
The screen is laid out in the view of 1440 x 1080 the screen shows (0.71
pixels a unit). In OUT.tga the candidates who stay keep their price: Dan's
tag, at the foot of his portrait beside Bea's in the first row, must match
GOLDEN_TAG.png (it reads 50, not the free text a kept card's read leaves;
VORN_UPDATE_GOLDEN=1 writes it). The barracks list beside them shows its
free places: below Ada's card, a place with its plus sign and its outline.
A mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_frame import read_png  # noqa: E402
from check_screenshot import run_for_frame, write_png  # noqa: E402

# Dan's price tag, where the deterministic layout and the card's own tag
# offset put it: the card at (626, 310) of the view, its tag 89..137 units
# in and 176..208 down.
TAG_BOX = (508, 346, 543, 369)
CHANNEL_TOLERANCE = 40
TAG_PIXELS_OFF = 12


def plus_blue(c):
    return 120 < c[2] < 220 and c[2] > c[0] + 50 and c[2] > c[1] + 20


def lightness(c):
    return sum(c) / 3.0


def main():
    golden_path = sys.argv[1]
    frame = run_for_frame(sys.argv[2], sys.argv[3:], (1024, 768))
    faults = []
    x0, y0, x1, y1 = TAG_BOX
    if os.environ.get("VORN_UPDATE_GOLDEN") == "1":
        tag = bytearray()
        for y in range(y1 - 1, y0 - 1, -1):  # bottom up, as the frame's rows
            for x in range(x0, x1):
                r, g, b = frame.rgb(x, y)
                tag += bytes((b, g, r))
        write_png(golden_path, x1 - x0, y1 - y0, bytes(tag))
        print("price tag: %s written" % golden_path)
    w, h, golden = read_png(golden_path)
    if (w, h) != (x1 - x0, y1 - y0):
        sys.exit("%s is not %d x %d" % (golden_path, x1 - x0, y1 - y0))
    off = 0
    for y in range(h):
        for x in range(w):
            want = golden[y][3 * x:3 * x + 3]
            got = frame.rgb(x0 + x, y0 + y)
            off += any(abs(a - b) > CHANNEL_TOLERANCE for a, b in zip(want, got))
    if off > TAG_PIXELS_OFF:
        faults.append("Dan's price tag at %s differs from %s in %d pixels: it does not read the hire's price" %
                      (TAG_BOX, os.path.basename(golden_path), off))
    # The free place below Ada's card stands at (956, 606) of the view.
    if frame.count((731, 490, 771, 530), plus_blue) < 400:
        faults.append("no free place's plus sign below Ada's card around (751, 510)")
    # The place's left edge, a half-white line, against the ground just
    # inside the place.
    edge = sum(lightness(frame.rgb(680, y)) for y in range(450, 606)) / 156.0
    inside = sum(lightness(frame.rgb(688, y)) for y in range(450, 606)) / 156.0
    if edge < inside + 12:
        faults.append("no outline at the free place's left edge (x 680: %.0f, inside %.0f)" % (edge, inside))
    if faults:
        frame.fail(faults)
    print("station hire: the staying candidates keep their price, the barracks shows its free place")


if __name__ == "__main__":
    main()
