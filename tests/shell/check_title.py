"""Runs the program into the title screen and probes the frame it wrote.

usage: check_title.py OUT.tga PROGRAM ARG...

At 1280 x 720 with no campaign saved, OUT.tga must show the title scene's
light, bluish sky at the top left, the logo's gold letters about (640, 90), the menu button's
orange frame around (640, 518) and the change-log icon in the bottom right
corner. A mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (1280, 720))

    # The camp's sky under the title hour's bluish shade: light, and bluer
    # than red. A backdrop drawn in no hour's light keeps the warm grey of
    # its own colours.
    def sky(c):
        return sum(c) > 300 and c[2] > c[0] + 10

    def logo(c):  # the letters' gold and their dark rim
        return (c[0] > 180 and c[1] > 130 and c[2] < 90) or max(c) < 60

    def accent(c):
        return c[0] > 180 and c[1] > 100 and c[2] < 90

    def icon(c):  # the icon's blue face or its white mark
        return (c[2] > c[0] + 20 and c[2] > c[1]) or min(c) > 200

    faults = []
    if not sky(frame.rgb(4, 4)):
        faults.append("the sky at (4, 4) is %s" % (frame.rgb(4, 4),))
    # The title laid out in the view of 1920 x 1080 the screen shows, two
    # thirds of a pixel a unit.
    checks = [("the logo", (585, 35, 700, 72), logo, 1000), ("the menu button", (430, 500, 850, 537), accent, 12000),
              ("the change-log icon", (1215, 655, 1252, 692), icon, 400)]
    for name, box, test, least in checks:
        n = frame.count(box, test)
        if n < least:
            faults.append("%s: %d of its pixels in %s, at least %d expected" % (name, n, box, least))
    if faults:
        frame.fail(faults)
    print("title: sky, logo, menu button and change-log icon as drawn")


if __name__ == "__main__":
    main()
