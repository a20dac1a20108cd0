"""Runs the flow demo with a screenshot and probes the tint its script set.

usage: check_flow_demo.py red|blue OUT.tga PROGRAM ARG...

The camp's centre must be tinted by the colour named: red at least 60 above
blue, or blue at least 60 above red. A mismatching frame is also written as
a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

MARGIN = 60


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("red", "blue"):
        sys.exit(__doc__)
    tint, out, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    frame = run_for_frame(out, program)
    r, g, b = frame.rgb(frame.width // 2, frame.height // 2)
    held = r >= b + MARGIN if tint == "red" else b >= r + MARGIN
    if not held:
        frame.fail(["the centre (%d, %d, %d) is not tinted %s" % (r, g, b, tint)])
    print("centre (%d, %d, %d): tinted %s" % (r, g, b, tint))


if __name__ == "__main__":
    main()
