"""Runs the program on the base camp's frame with bloom and with
"set_detaillevel 0" and holds the low detail to drawing no bloom halo.

usage: check_bloom_halo.py OUTDIR BLOOM_SCRIPT PLAIN_SCRIPT PROGRAM ARG...

Each script runs after the arguments given, with --screenshot OUTDIR/NAME.tga
appended (512 x 384, the yard's "view"). Below the bright sky lies the
clear colour beyond the yard: with bloom the band just under the sky's edge
glows above the band further down by more than 5 (the mean of red, green
and blue); at detail level 0 the two bands are within 2.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# (x0, y0, x1, y1) from the top left: just under the sky, and further down,
# left of the trees on the yard's north edge.
UNDER_SKY = (200, 92, 312, 97)
FURTHER_DOWN = (200, 146, 240, 151)


def mean(frame, box):
    x0, y0, x1, y1 = box
    total = 0.0
    for y in range(y0, y1):
        for x in range(x0, x1):
            total += sum(frame.rgb(x, y)) / 3.0
    return total / ((x1 - x0) * (y1 - y0))


def main():
    out, bloom_script, plain_script = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(out, exist_ok=True)
    glow = {}
    frames = {}
    for name, script in (("bloom", bloom_script), ("plain", plain_script)):
        shot = os.path.join(out, name + ".tga")
        frames[name] = run_for_frame(shot, sys.argv[4:] + [script, "--screenshot", shot], (512, 384))
        glow[name] = mean(frames[name], UNDER_SKY) - mean(frames[name], FURTHER_DOWN)
    print("glow under the sky: with bloom %.1f, at detail level 0 %.1f" % (glow["bloom"], glow["plain"]))
    if glow["bloom"] <= 5:
        frames["bloom"].fail(["no bloom under the sky with bloom on (%.1f)" % glow["bloom"]])
    if abs(glow["plain"]) > 2:
        frames["plain"].fail(["a bloom halo under the sky at detail level 0 (%.1f)" % glow["plain"]])
    return 0


if __name__ == "__main__":
    sys.exit(main())
