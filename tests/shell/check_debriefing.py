"""Runs the program on a debriefing example and probes the report it shows.

usage: check_debriefing.py HEIGHTS BOTTOM OUT.tga PROGRAM ARG...

OUT.tga (2048 x 1536) must show the debriefing's report: down the column
x = 1150, above the screen row BOTTOM, the report's dark row boxes (28, 28,
28 within 3 a channel) must be bands of exactly the HEIGHTS given (comma
separated, top first, bands under 10 pixels ignored), the first being the
title row's box; and the continue button's orange must fill the bottom
right corner of the screen less 60 pixels. A mismatching image is also
written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# Right of the title's line and left of the rows' right column, in the
# view the screen shows at twice the 1024 x 768 screen's pixels.
COLUMN = 1150
MARGIN = 60


def dark(c):
    return max(abs(v - 28) for v in c) <= 3


def orange(c):
    r, g, b = c
    return r > 200 and 120 < g < 200 and b < 90


def main():
    heights = [int(v) for v in sys.argv[1].split(",") if v]
    bottom = int(sys.argv[2])
    frame = run_for_frame(sys.argv[3], sys.argv[4:], (2048, 1536))
    w, h = frame.width, frame.height
    faults = []
    bands, start = [], None
    for y in range(min(bottom, h) + 1):
        inside = y < bottom and dark(frame.rgb(COLUMN, y))
        if inside and start is None:
            start = y
        elif not inside and start is not None:
            if y - start >= 10:
                bands.append(y - start)
            start = None
    if bands != heights:
        faults.append("the dark row boxes down x = %d are %s high, not %s" % (COLUMN, bands, heights))
    corner = (w - MARGIN - 24, h - MARGIN - 8)
    if not orange(frame.rgb(*corner)):
        faults.append("no continue button at %s: %s" % (corner, frame.rgb(*corner)))
    if faults:
        frame.fail(faults)
    print("debriefing: row boxes %s, the continue button in the corner" % bands)


if __name__ == "__main__":
    main()
