"""Runs the program on the base camp twice: with SCRIPT as it stands, which
raises the headquarter to level 2, and with its "sim upgrade_efficiency"
line left out. The box beside the headquarter's marker, where the radio
fire of levels 2 and 3 burns, must be brighter with the upgrade by more
than GAIN a channel on average: the station lights its paused fire at
level 2 and keeps it out at level 1.

usage: check_station_fx.py OUTDIR SCRIPT PROGRAM ARG...

Each run has --frames 90 --screenshot OUTDIR/NAME.tga appended (512 x 384).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_fx import mean  # noqa: E402
from check_screenshot import run_for_frame  # noqa: E402

# (x0, y0, x1, y1) from the top left: the fire left of the marker.
FIRE = (338, 170, 362, 200)
GAIN = 12.0


def main():
    out, script, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    with open(script) as f:
        lines = f.read().rstrip("\n").split("\n")
    if not any(line.startswith("sim upgrade_efficiency headquarter") for line in lines):
        sys.exit("%s: the headquarter's upgrade line expected" % script)
    plain = os.path.join(out, "level_1.txt")
    with open(plain, "w") as g:
        g.write("\n".join(line for line in lines if not line.startswith("sim upgrade_efficiency")) + "\n")
    frames = []
    for name, text in (("level_2", script), ("level_1", plain)):
        shot = os.path.join(out, name + ".tga")
        frames.append(run_for_frame(shot, program[:2] + [text] + program[2:] +
                                    ["--frames", "90", "--screenshot", shot], (512, 384)))
    lit, dark = frames
    gain = mean(lit, FIRE) - mean(dark, FIRE)
    print("the radio fire's box: %.1f brighter at level 2" % gain)
    if gain <= GAIN:
        lit.fail(["the radio fire's box gains %.1f at level 2 (must be > %.1f)" % (gain, GAIN)])


if __name__ == "__main__":
    main()
