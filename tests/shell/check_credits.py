"""Runs the program on examples/credits.txt and probes the frame it wrote.

usage: check_credits.py OUT.tga PROGRAM ARG...

The script switches to the credits at 1280 x 720; 900 frames in, the roll
has darkened and blurred the title picture behind it. OUT.tga must show a
corner at most a quarter as bright as the picture's top-left quadrant, and
somewhere an entry's dark grey frame (28, 28, 28) within 330 pixels of the
middle (x 640). A mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# The title picture's top-left quadrant (tools/images/make_images.py).
QUADRANT = (200, 60, 50)


def luma(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (1280, 720))
    faults = []
    corner = luma(frame.rgb(4, 4))
    if corner > luma(QUADRANT) / 4.0:
        faults.append("the corner is not darkened (luma %.1f, the picture's %.1f)" % (corner, luma(QUADRANT)))

    def entry_grey(c):
        return all(abs(v - 28) <= 1 for v in c[:3])

    if frame.count((640 - 330, 0, 640 + 330, 720), entry_grey) < 200:
        faults.append("no entry frame's (28, 28, 28) within 330 pixels of x 640")
    if faults:
        frame.fail(faults)
    print("credits: darkened background and entry frames as drawn")


if __name__ == "__main__":
    main()
