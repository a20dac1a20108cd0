"""Runs the program on examples/operative_sheet.txt and probes the frame it wrote.

usage: check_operative_sheet.py OUT.tga PROGRAM ARG...

The script recruits op_4, fills its exposure and opens its sheet at
1024 x 768, laid out in the view of 1440 x 1080 the screen shows (0.71
pixels a unit). OUT.tga must show the sheet's name bar in "col_title_bg"
(the accent orange along (170..480, 196..204), left of the name), the gear
cover's stack at the row's right end (the cover's dark brown, which fills
its card, along (752..759, 380..560)) and the row's edge fading into the
row's "col_bg" over that cover (the column x 840..841 in that colour, the
cover's own dark brown 46 units, 32 pixels, further left). A mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def near(c, rgb, tolerance):
    return all(abs(c[i] - rgb[i]) <= tolerance for i in range(3))


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (1024, 768))

    def title_bg(c):
        return near(c, (245, 158, 41), 8)

    def gear_band(c):
        return c[0] < 40 and c[0] > c[1] > c[2]

    def row_bg(c):
        return near(c, (20, 23, 28), 5)

    faults = []
    if frame.count((170, 196, 480, 205), title_bg) < 0.9 * 310 * 9:
        faults.append("no name bar in the accent colour along (170..480, 196..204)")
    if frame.count((752, 380, 760, 560), gear_band) < 0.5 * 8 * 180:
        faults.append("no gear cover's dark brown along (752..759, 380..560)")
    # The row's clip ends at x 1186 of the view, 843 pixels.
    if frame.count((840, 350, 842, 600), row_bg) < 0.9 * 2 * 250:
        faults.append("the row's right edge does not fade into its background along x 840..841")
    if frame.count((808, 350, 810, 600), row_bg) > 0.5 * 2 * 250:
        faults.append("the gear cover does not show left of the fade along x 808..809")
    if faults:
        frame.fail(faults)
    print("operative sheet: the name bar, the gear stack and the row's faded edge as drawn")


if __name__ == "__main__":
    main()
