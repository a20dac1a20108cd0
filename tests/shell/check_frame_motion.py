"""Runs the program twice, to two frame counts, and holds what moved
between the two screenshots to one figure: some pixels must differ, and
all of them inside one box no larger than a figure, so the scene around
it stands still.

usage: check_frame_motion.py OUT_PREFIX FRAMES_A FRAMES_B MAX_BOX PROGRAM ARG...

Each run gets --documents OUT_PREFIX_N_documents (emptied first, so
neither run starts from what the other saved), --frames N and --screenshot
OUT_PREFIX_N.tga appended. On a failure both frames are kept as PNGs beside
the TGAs.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame, write_png  # noqa: E402

CHANNEL_TOLERANCE = 3
MIN_MOVED = 20


def main():
    prefix, counts, max_box, program = sys.argv[1], (sys.argv[2], sys.argv[3]), int(sys.argv[4]), sys.argv[5:]
    frames = []
    for count in counts:
        out = "%s_%s.tga" % (prefix, count)
        documents = "%s_%s_documents" % (prefix, count)
        shutil.rmtree(documents, ignore_errors=True)
        frames.append(run_for_frame(out, program + ["--documents", documents, "--frames", count, "--screenshot", out]))
    a, b = frames
    if (a.width, a.height) != (b.width, b.height):
        sys.exit("the frames differ in size")
    moved = [(x, y) for y in range(a.height) for x in range(a.width)
             if any(abs(p - q) > CHANNEL_TOLERANCE for p, q in zip(a.rgb(x, y), b.rgb(x, y)))]
    faults = []
    box = None
    if len(moved) < MIN_MOVED:
        faults.append("%d pixels moved between frames %s and %s, fewer than %d" % (len(moved), *counts, MIN_MOVED))
    else:
        xs, ys = [p[0] for p in moved], [p[1] for p in moved]
        box = (min(xs), min(ys), max(xs), max(ys))
        if box[2] - box[0] >= max_box or box[3] - box[1] >= max_box:
            faults.append("the moved pixels span %d..%d x %d..%d, wider than %d" % (box[0], box[2], box[1], box[3],
                                                                                 max_box))
    if faults:
        for frame in frames:
            write_png(frame.path[:-4] + ".png", frame.width, frame.height, frame.pixels)
        sys.exit("\n".join(faults) + "\n(the frames: %s_*.png)" % prefix)
    print("moved: %d pixels in %d..%d x %d..%d" % (len(moved), box[0], box[2], box[1], box[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
