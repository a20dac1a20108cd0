"""Runs the program on the base camp seen from the overlook at two frame
counts and holds the pond to moving while the yard stands still.

usage: check_pond_frames.py OUTDIR FRAMES_A FRAMES_B PROGRAM ARG...

The program runs twice with --frames FRAMES_A and FRAMES_B and
--screenshot OUTDIR/pond_N.tga appended (512 x 384). The pond's box must
differ between the frames by more than 4 a channel on average (its ripples
scroll with the clock, seen through the fog bank that lies over the pond),
a box of open grass by less than 1.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# (x0, y0, x1, y1) from the top left.
POND = (260, 275, 310, 300)
GRASS = (20, 300, 80, 360)


def mean_change(a, b, box):
    x0, y0, x1, y1 = box
    total = 0.0
    for y in range(y0, y1):
        for x in range(x0, x1):
            total += sum(abs(p - q) for p, q in zip(a.rgb(x, y), b.rgb(x, y))) / 3.0
    return total / ((x1 - x0) * (y1 - y0))


def main():
    out, first, second = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(out, exist_ok=True)
    frames = []
    for count in (first, second):
        shot = os.path.join(out, "pond_%s.tga" % count)
        frames.append(run_for_frame(shot, sys.argv[4:] + ["--frames", count, "--screenshot", shot], (512, 384)))
    pond, grass = mean_change(frames[0], frames[1], POND), mean_change(frames[0], frames[1], GRASS)
    print("change between frames %s and %s: pond %.1f, grass %.1f" % (first, second, pond, grass))
    faults = []
    if pond <= 4:
        faults.append("the pond did not move between the frames (%.1f)" % pond)
    if grass >= 1:
        faults.append("the open grass changed between the frames (%.1f)" % grass)
    if faults:
        frames[1].fail(faults)
    return 0


if __name__ == "__main__":
    sys.exit(main())
