"""Runs the program on examples/basecamp_pick.txt and probes the frame it wrote.

usage: check_pick.py OUT.tga PROGRAM ARG...

The script leaves two stations tappable and picks the drop point, so the
camp closes behind a blocky black vignette on its way to the world map,
towards the deployment station's marker. Seen from the camp's camera path
the marker (the landing pad's) lies below the frame's middle, so a quarter
of a second in, OUT.tga (2048 x 1536) must have its two top corner blocks,
away from it, closed (black within 2 a channel), the block at the middle of
its bottom edge, near it, still open,
while the camp still shows through at least a third of the frame. A mismatching image is also written as a
PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

CELL = 64


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (2048, 1536))
    w, h = frame.width, frame.height

    def black(c):
        return max(c) <= 2

    faults = []
    # The vignette's cells close from the marker out: the corners farthest
    # from it are the first to be whole, the nearest the last.
    for name, (x0, y0), closed in (("top left", (0, 0), True), ("top right", (w - CELL, 0), True),
                                   ("bottom middle", (w // 2 - CELL // 2, h - CELL), False)):
        box = (x0 + 8, y0 + 8, x0 + CELL - 8, y0 + CELL - 8)
        lit = frame.count(box, lambda c: not black(c))
        if closed and lit:
            faults.append("the %s block has %d pixels that are not black" % (name, lit))
        if not closed and not lit:
            faults.append("the %s block, near the marker, is closed already" % name)
    step = 4
    samples = [(x, y) for y in range(0, h, step) for x in range(0, w, step)]
    shown = sum(1 for x, y in samples if not black(frame.rgb(x, y)))
    if shown * 3 < len(samples):
        faults.append("only %d of %d sampled pixels are not black" % (shown, len(samples)))
    if faults:
        frame.fail(faults)
    print("pick: far corners closed, %d%% of the frame still shows the camp" % (100 * shown // len(samples)))


if __name__ == "__main__":
    main()
