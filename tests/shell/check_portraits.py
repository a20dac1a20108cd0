"""Runs the program with a screenshot, checks that the portraits in the
frame are each their own and holds the frame to its golden.

usage: check_portraits.py GOLDEN.png OUT.tga BOXES PROGRAM ARG...

BOXES lists the portraits' rectangles, "x,y,w,h" joined by ";" (pixels
from the top left). Two portraits are each their own when their outlines
differ: the pixels where the brightness steps (eyes, hair, a hat's brim,
the shoulders' edge) overlap by less than 0.7 of all such pixels of the
two. A figure drawn again in other colours keeps its outline and fails.
Then the frame is held to GOLDEN as check_frame.py does (VORN_UPDATE_GOLDEN=1
makes it the golden).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_frame import hold_to_golden  # noqa: E402
from check_screenshot import run_for_frame  # noqa: E402

STEP = 36  # brightness step (0..255) that makes a pixel part of an outline
# Drawn again in other colours, the HUD's old figures shared 0.79 to 0.95.
MOST_SHARED = 0.7


def outline(frame, box):
    """The set of the box's pixels (relative to its corner) where the
    brightness steps to the right or downwards."""
    x0, y0, w, h = box

    def light(x, y):
        r, g, b = frame.rgb(x, y)
        return (r * 3 + g * 6 + b) / 10.0

    out = set()
    for y in range(y0, y0 + h - 1):
        for x in range(x0, x0 + w - 1):
            here = light(x, y)
            if abs(light(x + 1, y) - here) + abs(light(x, y + 1) - here) > STEP:
                out.add((x - x0, y - y0))
    return out


def main():
    golden, out, boxes = sys.argv[1], sys.argv[2], sys.argv[3]
    boxes = [tuple(int(v) for v in b.split(",")) for b in boxes.split(";")]
    if len(boxes) < 2 or any(len(b) != 4 for b in boxes):
        sys.exit("BOXES: two or more x,y,w,h")
    frame = run_for_frame(out, sys.argv[4:])
    outlines = [outline(frame, b) for b in boxes]
    faults = []
    for i, o in enumerate(outlines):
        if len(o) < 0.03 * boxes[i][2] * boxes[i][3]:
            faults.append("portrait %d at %s shows next to no outline (%d pixels)" % (i, boxes[i], len(o)))
    for i in range(len(boxes)):
        for k in range(i + 1, len(boxes)):
            union = outlines[i] | outlines[k]
            shared = len(outlines[i] & outlines[k]) / float(len(union) or 1)
            print("portraits %d and %d share %.2f of their outline" % (i, k, shared))
            if shared >= MOST_SHARED:
                faults.append("portraits %d at %s and %d at %s share %.2f of their outline: one figure in two colours" %
                              (i, boxes[i], k, boxes[k], shared))
    if faults:
        frame.fail(faults)
    hold_to_golden(frame, golden, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
