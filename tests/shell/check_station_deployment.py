"""Runs the program on examples/station_deployment.txt and probes the frame it wrote.

usage: check_station_deployment.py OUT.tga PROGRAM ARG...

The script recruits three of the round's candidates and opens the
deployment screen for drop point dp_0 at 2048 x 1536. OUT.tga must show the
first deploy slot empty (its bottom band dark grey) and, with nobody placed
yet, the continue button disabled (flat grey) beside an enabled orange back
button. A mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (2048, 1536))

    def empty_band(c):
        return max(c) < 60 and abs(c[0] - c[1]) <= 8

    # The style's "locked" grey, 0.45.
    def disabled(c):
        return c[0] == c[1] == c[2] and 100 < c[0] < 130

    def orange(c):
        return c[0] > 150 and 90 < c[1] < 160 and c[2] < 80

    faults = []
    # The screen laid out in the view the screen shows, at twice the
    # 1024 x 768 screen's pixels: the first slot's band left of its text.
    if frame.count((696, 690, 724, 740), empty_band) < 0.9 * 28 * 50:
        faults.append("no empty slot's dark bottom band at (696..724, 690..740)")
    # Both buttons carry their arrow in the middle: the probes stay beside it.
    if frame.count((1740, 1445, 1800, 1485), disabled) < 0.9 * 60 * 40:
        faults.append("no disabled grey continue button at (1740..1800, 1445..1485)")
    if frame.count((45, 1460, 95, 1500), orange) < 0.9 * 50 * 40:
        faults.append("no orange back button at (45..95, 1460..1500)")
    if faults:
        frame.fail(faults)
    print("station deployment: an empty slot, back and the disabled continue as drawn")


if __name__ == "__main__":
    main()
