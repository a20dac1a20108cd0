"""Runs the program on examples/station_armory.txt and probes the frame it wrote.

usage: check_station_armory.py OUT.tga PROGRAM ARG...

The script opens the armory of a new campaign and, over it, the offer of
the armory's next level at 2048 x 1536. OUT.tga must show the popup's
orange title strip with the dark icon plate at its left, and, right of
the popup's top, the armory's empty character slot (dark). A mismatching
image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (2048, 1536))

    def orange(c):
        return c[0] > 180 and 110 < c[1] < 190 and c[2] < 90

    def dark(c):
        return max(c) < 40

    faults = []
    if frame.count((1100, 556, 1340, 620), orange) < 0.9 * 240 * 64:
        faults.append("no orange title strip at (1100..1340, 556..620)")
    # The popup's station icon left of its title, where the view lays it.
    if frame.count((566, 520, 614, 566), lambda c: max(c) < 80) < 0.6 * 48 * 46:
        faults.append("no dark icon plate at (566..614, 520..566)")
    # The panel stands below where the sergeant's bubble would open: the
    # slot's top shows above the popup.
    if frame.count((1160, 444, 1240, 470), dark) < 0.9 * 80 * 26:
        faults.append("no dark character slot at (1160..1240, 444..470)")
    if faults:
        frame.fail(faults)
    print("station armory: the upgrade popup's title strip over the empty character slot as drawn")


if __name__ == "__main__":
    main()
