"""Runs the program on examples/station_barracks.txt and probes the frame it
wrote.

usage: check_station_barracks.py OUT.tga PROGRAM ARG...

The script opens the barracks screen at 1024 x 768 with one operative in
a barracks of eight places. OUT.tga must show the free places beside and
below his card, each with its plus sign (right of the card, and below it
in the second row; the trash can takes the second row's right cell). A
mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def plus_blue(c):
    return 120 < c[2] < 220 and c[2] > c[0] + 50 and c[2] > c[1] + 20


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (1024, 768))
    faults = []
    # The screen laid out in the view of 1440 x 1080 the screen shows: a
    # plus sign of some 30 pixels.
    for name, (x, y) in (("beside the card", (589, 327)), ("below the card", (435, 537))):
        if frame.count((x - 20, y - 20, x + 20, y + 20), plus_blue) < 400:
            faults.append("no free place's plus sign %s around (%d, %d)" % (name, x, y))
    if faults:
        frame.fail(faults)
    print("station barracks: the free places show")


if __name__ == "__main__":
    main()
