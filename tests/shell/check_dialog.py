"""Runs the program on examples/ui_dialog.txt and probes the frame it wrote.

usage: check_dialog.py OUT.tga PROGRAM ARG...

The script opens a yes/no dialog over the base camp at 1024 x 768. OUT.tga
must show the dialog's dark body at the centre, its title band above it and
its two buttons below it in the accent colour, and the dimmed screen around
it. A mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (1024, 768))
    rgb = frame.rgb

    def accent(c):
        return c[0] > 180 and c[1] > 100 and c[2] < 90

    def dark(c):
        return max(c) < 60

    # The base camp's scene behind the dialog, dimmed to half: even its
    # white stays below 140.
    def dimmed(c):
        return max(c) < 140

    # The dialog laid out in the view of 1440 x 1080 the screen shows.
    probes = [("the title band", (300, 260), accent), ("the body", (300, 400), dark),
              ("the first button", (390, 520), accent), ("the second button", (632, 520), accent),
              ("the screen around", (40, 40), dimmed)]
    faults = ["%s at %s is %s" % (name, xy, rgb(*xy)) for name, xy, test in probes if not test(rgb(*xy))]
    if faults:
        frame.fail(faults)
    print("dialog: title band, body and buttons as drawn")


if __name__ == "__main__":
    main()
