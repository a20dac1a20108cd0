"""Runs the program on the base camp's frames and probes the light.

usage: check_lit_frame.py OUT.tga PROGRAM ARG...

The frame (512 x 384, the base camp as examples/headless_frames.txt shows
it) must show the big crate by the hospital lit by the sun: the mean of a
small box on its top face brighter than one on its front face by more than
30 (the mean of red, green and blue). The run's programs line must report
none failed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# Boxes (x, y from the top, half size) on the crate's top and front faces.
TOP_FACE = (404, 237, 3)
FRONT_FACE = (402, 266, 3)
LIT_MARGIN = 30


def mean_brightness(frame, box):
    x0, y0, half = box
    total, count = 0, 0
    for y in range(y0 - half, y0 + half + 1):
        for x in range(x0 - half, x0 + half + 1):
            total += sum(frame.rgb(x, y)) / 3.0
            count += 1
    return total / count


def main():
    out = sys.argv[1]
    frame = run_for_frame(out, sys.argv[2:], (512, 384))
    top, front = mean_brightness(frame, TOP_FACE), mean_brightness(frame, FRONT_FACE)
    print("crate: top face %.1f, front face %.1f" % (top, front))
    if top - front <= LIT_MARGIN:
        sys.exit("the crate's top face is not lit above its front face by more than %d" % LIT_MARGIN)
    return 0


if __name__ == "__main__":
    sys.exit(main())
