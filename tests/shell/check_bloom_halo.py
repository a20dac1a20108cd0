"""Runs the program on the base camp's frame with bloom and with
"set_detaillevel 0" and holds the low detail to drawing no bloom halo.

usage: check_bloom_halo.py OUTDIR BLOOM_SCRIPT PLAIN_SCRIPT PROGRAM ARG...

Each script runs after the arguments given, with --screenshot OUTDIR/NAME.tga
appended (512 x 384, the yard's "view"). The headquarters' lamp is the
brightest thing in view: with bloom the grass and walls about it are
brighter than at detail level 0 by more than 5 (the mean of red, green and
blue), while the open grass far from anything bright is the same in both
frames within 2: the low detail changes the halo and nothing else there.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# (x0, y0, x1, y1) from the top left: about the headquarters' lamp, and
# the open grass in the front left.
ABOUT_LAMP = (264, 160, 296, 192)
OPEN_GRASS = (20, 300, 120, 340)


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
    frames = {}
    for name, script in (("bloom", bloom_script), ("plain", plain_script)):
        shot = os.path.join(out, name + ".tga")
        frames[name] = run_for_frame(shot, sys.argv[4:] + [script, "--screenshot", shot], (512, 384))
    halo = mean(frames["bloom"], ABOUT_LAMP) - mean(frames["plain"], ABOUT_LAMP)
    rest = mean(frames["bloom"], OPEN_GRASS) - mean(frames["plain"], OPEN_GRASS)
    print("bloom over detail level 0: about the lamp %.1f, on the open grass %.1f" % (halo, rest))
    if halo <= 5:
        frames["plain"].fail(["the lamp's halo is as bright at detail level 0 as with bloom (%.1f)" % halo])
    if abs(rest) > 2:
        frames["plain"].fail(["detail level 0 changes the open grass too (%.1f)" % rest])
    return 0


if __name__ == "__main__":
    sys.exit(main())
