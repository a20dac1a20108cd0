"""Runs the program on examples/ui_hints.txt and probes the frame it wrote.

usage: check_hints.py OUT.tga PROGRAM ARG...

After a few rounds past the tutorial the base camp shows the director's
hint of the day at 1024 x 768: the banner's pale band across the top with
the speaker's portrait at its left, the base camp's scene below it, and the
script's subtitle typing in light letters at the bottom centre. A mismatching
image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (1024, 768))

    def pale(c):
        return min(c) > 180

    faults = []
    # The banner laid out in the view of 1440 x 1080 the screen shows: its
    # band right of the portrait, the portrait at its left end.
    band = frame.count((270, 88, 870, 180), pale)
    if band < 0.6 * 600 * 92:
        faults.append("the banner's band is pale in %d pixels only" % band)
    portrait = frame.count((150, 45, 258, 180), lambda c: c[2] > c[0] + 20)
    if portrait < 2000:
        faults.append("the portrait's blue backdrop shows in %d pixels only" % portrait)
    letters = frame.count((300, 740, 724, 760), pale)
    if letters < 200:
        faults.append("the subtitle row holds %d light pixels" % letters)
    # Below the banner the base camp's scene shows, none of the banner's pale.
    if pale(frame.rgb(500, 500)):
        faults.append("the screen below the banner is %s" % (frame.rgb(500, 500),))
    if faults:
        frame.fail(faults)
    print("hints: banner, portrait and subtitle as drawn")


if __name__ == "__main__":
    main()
