"""Runs the program on the base camp with its effects three times: with
SCRIPT as it stands, with its "playfx" line left out, and with a "stopfx"
of the same effect and place added. The burst's box must be brighter with
the burst than without it by more than BURST_GAIN a channel on average, and
the "stopfx" line must print nothing.

usage: check_fx.py OUTDIR SCRIPT PROGRAM ARG...

Each run has --frames 90 --screenshot OUTDIR/NAME.tga appended (512 x 384).
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# (x0, y0, x1, y1) from the top left: around crate_3.
BURST = (270, 262, 320, 295)
BURST_GAIN = 10.0


def mean(frame, box):
    x0, y0, x1, y1 = box
    total = sum(sum(frame.rgb(x, y)) / 3.0 for y in range(y0, y1) for x in range(x0, x1))
    return total / ((x1 - x0) * (y1 - y0))


def main():
    out, script, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    with open(script) as f:
        lines = f.read().rstrip("\n").split("\n")
    play = [line for line in lines if line.startswith("playfx ")]
    if len(play) != 1:
        sys.exit("%s: one playfx line expected" % script)
    stop = "stop" + play[0][len("play"):]
    plain = os.path.join(out, "no_burst.txt")
    with open(plain, "w") as g:
        g.write("\n".join(line for line in lines if not line.startswith("playfx ")) + "\n")
    frames = []
    for name, text in (("burst", script), ("no_burst", plain)):
        shot = os.path.join(out, name + ".tga")
        frames.append(run_for_frame(shot, program[:2] + [text] + program[2:] +
                                    ["--frames", "90", "--screenshot", shot], (512, 384)))
    burst, bare = frames
    gain = mean(burst, BURST) - mean(bare, BURST)
    print("the burst's box: %.1f brighter with the burst" % gain)
    faults = []
    if gain <= BURST_GAIN:
        faults.append("the burst's box gains %.1f (must be > %.1f)" % (gain, BURST_GAIN))
    # The same run once more with the stop: whatever it prints besides,
    # nothing of the stop.
    stopped = os.path.join(out, "stopped.txt")
    with open(stopped, "w") as g:
        g.write("\n".join(lines + [stop]) + "\n")
    run = subprocess.run(program[:2] + [stopped] + program[2:] + ["--frames", "5"], capture_output=True, text=True,
                         timeout=600)
    if run.returncode != 0:
        faults.append("the run with %r failed (%d)" % (stop, run.returncode))
    for line in (run.stdout + run.stderr).splitlines():
        if "stopfx" in line:
            faults.append("%r printed %r" % (stop, line))
    if faults:
        burst.fail(faults)


if __name__ == "__main__":
    main()
