"""Runs the program on the base camp at dusk from the overlook twice, the
second time with the lamp post's signal channel switched off, and holds the
lamp post's pool of light to showing only while its channel is on.

usage: check_lights.py OUTDIR SCRIPT PROGRAM ARG...

The program runs with SCRIPT, then with SCRIPT plus "set_channel 3 0"
(written into OUTDIR), each with --frames 90 --screenshot OUTDIR/NAME.tga
appended (512 x 384). The pool's box must be brighter with the lamp on than
with it off by more than POOL_GAIN a channel on average; a box of the yard
away from every light must not change by more than 1.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# (x0, y0, x1, y1) from the top left.
POOL = (240, 156, 272, 176)
YARD = (20, 300, 80, 360)
POOL_GAIN = 20.0


def mean(frame, box):
    x0, y0, x1, y1 = box
    total = sum(sum(frame.rgb(x, y)) / 3.0 for y in range(y0, y1) for x in range(x0, x1))
    return total / ((x1 - x0) * (y1 - y0))


def main():
    out, script, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    off_script = os.path.join(out, "lamp_off.txt")
    with open(script) as f, open(off_script, "w") as g:
        g.write(f.read().rstrip("\n") + "\nset_channel 3 0\n")
    frames = []
    for name, text in (("lamp_on", script), ("lamp_off", off_script)):
        shot = os.path.join(out, name + ".tga")
        frames.append(run_for_frame(shot, program[:2] + [text] + program[2:] +
                                    ["--frames", "90", "--screenshot", shot], (512, 384)))
    on, off = frames
    gain = mean(on, POOL) - mean(off, POOL)
    yard = abs(mean(on, YARD) - mean(off, YARD))
    print("lamp post pool: %.1f brighter with the lamp on; the yard changes by %.2f" % (gain, yard))
    faults = []
    if gain <= POOL_GAIN:
        faults.append("the lamp post's pool gains %.1f with its channel on (must be > %.1f)" % (gain, POOL_GAIN))
    if yard > 1.0:
        faults.append("the open yard changes by %.2f with the lamp (must be <= 1)" % yard)
    if faults:
        on.fail(faults)


if __name__ == "__main__":
    main()
