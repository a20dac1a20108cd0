"""Runs the program on examples/ui_claim.txt and probes the frame it wrote.

usage: check_claim.py OUT.tga PROGRAM ARG...

The script brings the story's order "mail_story_relay" to the base camp
and opens its claim's confirmation at 1024 x 768. OUT.tga must show the
title band with the dark title on it, the funds reward (its icon and a
green "+150" beside it) and the light line of the mail's objective over
the requirements. A mismatching image is also written as a PNG beside
OUT.tga.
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

    def green(c):
        return c[1] > 150 and c[1] > c[0] + 40 and c[1] > c[2] + 60

    def light(c):
        return min(c) > 170

    faults = []
    # The confirmation laid out in the view of 1440 x 1080 the screen shows.
    if not accent(rgb(300, 232)):
        faults.append("the title band at (300, 232) is %s" % (rgb(300, 232),))
    # The title's letters: dark on the band around its centre.
    if frame.count((480, 220, 545, 244), dark) < 100:
        faults.append("no dark title on the band around (512, 232)")
    # The funds reward: the currency icon left of the middle, its amount right
    # of it in the rewards' green.
    if dark(rgb(487, 326)):
        faults.append("no currency icon at (487, 326): %s" % (rgb(487, 326),))
    if frame.count((508, 314, 560, 338), green) < 60:
        faults.append("no green amount beside the currency icon")
    # The objective heads the requirements: a light line across the middle.
    if frame.count((315, 408, 710, 434), light) < 400:
        faults.append("no objective line over the requirements")
    if faults:
        frame.fail(faults)
    print("claim: title, funds reward and objective as drawn")


if __name__ == "__main__":
    main()
