"""Runs the program on examples/worldmap_pick.txt and probes the frame it wrote.

usage: check_worldmap_pick.py GOLDEN.png OUT.tga PROGRAM ARG...

The script picks the drop point in the base camp, so the world map opens
choosing one. OUT.tga (1024 x 768) must show the destination stack's page
counter (a black plate with white digits above the pile's right edge), the
front card's title band (the card's brown frame, not the map) and the
deploy button at the bottom centre (its accent orange frame round its
green plate, the title's light letters on the plate), and the ground
left of the stack must carry the grid: along each probed row its brightest
pixel (a line) outshines the row's median (the ground between lines) by
more than 40 in every channel's sum, and the whole frame is held to GOLDEN
as check_frame.py holds its frames. The outskirts' name lies on the ground
up-left of the drop point and reads once: its light letters (rows with
more light pixels than a letter's strokes give, fewer than a grid line
across the box) stand just over their dark shadow, so that the shadow's
rows lie within the letters' rows, a few rows lower at most. A mismatching
image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_frame import hold_to_golden  # noqa: E402
from check_screenshot import run_for_frame  # noqa: E402

# The interface is laid out in a view of 1440 x 1080 on this screen.
S = 1024 / 1440
# The stack is 322 x 460, 10 from the right and bottom edges, in the view.
STACK_X, STACK_Y = round(1024 - S * (10 + 322)), round(768 - S * (10 + 460))
PLATE = (round(STACK_X + S * (322 - 90)), round(STACK_Y - S * 30), round(STACK_X + S * 322), round(STACK_Y - S * 4))
BAND = (round(STACK_X + S * 70), round(STACK_Y + S * 8), round(STACK_X + S * 250), round(STACK_Y + S * 40))
DEPLOY = (445, 690, 580, 750)
# Rows across open ground between the hint and the button bar.
GRID_X, GRID_ROWS = (260, 420), (460, 500, 550)
# The zone label "Outskirts" (world (25, -13)) with its shadow, without the
# skull below it; the shadow's rows end at most this many rows below the
# letters'.
LABEL = (280, 250, 430, 315)
SHADOW_DROP = 4


def main():
    golden, out = sys.argv[1], sys.argv[2]
    frame = run_for_frame(out, sys.argv[3:], (1024, 768))
    faults = []
    plate_px = (PLATE[2] - PLATE[0]) * (PLATE[3] - PLATE[1])
    black = frame.count(PLATE, lambda c: max(c) <= 8)
    white = frame.count(PLATE, lambda c: min(c) >= 200)
    if black * 2 < plate_px or white < 20:
        faults.append("the counter plate has %d black and %d white of %d pixels" % (black, white, plate_px))
    band_px = (BAND[2] - BAND[0]) * (BAND[3] - BAND[1])
    brown = frame.count(BAND, lambda c: c[0] > c[1] > c[2] and c[0] < 160)
    if brown * 2 < band_px:
        faults.append("the card's title band has %d brown of %d pixels" % (brown, band_px))
    deploy_px = (DEPLOY[2] - DEPLOY[0]) * (DEPLOY[3] - DEPLOY[1])
    orange = frame.count(DEPLOY, lambda c: c[0] > 200 and 120 < c[1] < 190 and c[2] < 90)
    green = frame.count(DEPLOY, lambda c: c[1] > c[0] + 30 and c[1] > c[2] + 30)
    letters = frame.count(DEPLOY, lambda c: min(c) >= 190)
    if (orange + green) * 4 < deploy_px * 3 or orange * 8 < deploy_px or green * 4 < deploy_px or letters < 15:
        faults.append("the deploy button has %d orange, %d green and %d light of %d pixels"
                      % (orange, green, letters, deploy_px))
    for y in GRID_ROWS:
        row = sorted(sum(frame.rgb(x, y)) for x in range(*GRID_X))
        if row[-1] - row[len(row) // 2] <= 40:
            faults.append("no grid line on row %d: brightest %d, median %d" % (y, row[-1], row[len(row) // 2]))
    letter_rows, shadow_rows = [], []
    for y in range(LABEL[1], LABEL[3]):
        row = [frame.rgb(x, y) for x in range(LABEL[0], LABEL[2])]
        light = sum(1 for c in row if min(c) > 200)
        if 10 <= light < (LABEL[2] - LABEL[0]) // 2:
            letter_rows.append(y)
        # The ground's green darkened by the shadow's black.
        if sum(1 for c in row if c[1] < 165 and c[1] > c[0] + 10) >= 2:
            shadow_rows.append(y)
    if len(letter_rows) < 8 or len(shadow_rows) < 4:
        faults.append("the zone label has %d rows of letters and %d of shadow" % (len(letter_rows), len(shadow_rows)))
    else:
        under = [y for y in shadow_rows if letter_rows[0] - 2 <= y <= letter_rows[-1] + SHADOW_DROP]
        if len(under) * 10 < len(shadow_rows) * 8:
            faults.append("the zone label reads twice: letters on rows %d..%d, %d of %d shadow rows from %d on "
                          "lie apart from them" % (letter_rows[0], letter_rows[-1], len(shadow_rows) - len(under),
                                                   len(shadow_rows), shadow_rows[0]))
    if faults:
        frame.fail(faults)
    hold_to_golden(frame, golden, out)
    print("worldmap pick: counter, title band, deploy button, the ground grid and the zone label shown")


if __name__ == "__main__":
    main()
