"""Runs the program on examples/topbar.txt and probes the frame it wrote.

usage: check_topbar.py OUT.tga PROGRAM ARG...

The script opens the base camp at 2048 x 1536 under its top bar. OUT.tga
must show the bar's band (48 pixels across the top, darker than the row
below it by the bar's 0.7 black), the pause-menu button at the band's right
end (pixels unlike the band there) and the day text's light pixels from x
18 on. A mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def luma(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (2048, 1536))
    faults = []

    # The band against the row just below it, column by column over the
    # middle, where neither text nor the button lies: 0.3 of the scene
    # shows through. The bar's 34 view units are 48 of this screen's rows.
    darker = 0
    columns = range(1000, 1300, 10)
    for x in columns:
        band = luma(frame.rgb(x, 24))
        below = luma(frame.rgb(x, 60))
        if below < 8 or band <= 0.45 * below + 4:
            darker += 1
    if darker < 0.9 * len(columns):
        faults.append("no dark band over y 0..48 (darker in %d of %d columns)" % (darker, len(columns)))

    def light(c):
        return min(c) > 150

    if frame.count((18, 4, 300, 30), light) < 20:
        faults.append("no day text's light pixels from x 18 in the band")
    if frame.count((0, 4, 18, 30), light) > 0:
        faults.append("day text before x 18")
    if frame.count((1900, 0, 2030, 34), lambda c: luma(c) > 60) < 50:
        faults.append("no pause-menu button at the band's right end")
    if faults:
        frame.fail(faults)
    print("top bar: band, day text and menu button as drawn")


if __name__ == "__main__":
    main()
