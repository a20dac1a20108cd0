"""Runs the program on the base camp from its camera path's middle and from
its second fixed camera and probes the two frames.

usage: check_basecamp_shadows.py OUT_PREFIX PROGRAM ARG...

The runs take examples/headless_basecamp_view.txt and
examples/headless_basecamp_cam2.txt, each with --screenshot OUT_PREFIX_view.tga
or OUT_PREFIX_cam2.tga and --documents OUT_PREFIX_NAME_documents appended
(512 x 384). In the first, the ground in the shadow of the crate by the
medical tent must be at least 30 % darker than the lit ground to its left;
the second must differ from the first by more than 10 a channel on average
(another viewpoint). On a failure the frames are kept as PNGs.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame, write_png  # noqa: E402

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
# (x0, y0, x1, y1) from the top left: the crate's shadow and the grass beside it.
SHADOW = (374, 284, 392, 290)
LIT = (340, 284, 358, 290)


def brightness(frame, box):
    x0, y0, x1, y1 = box
    total = sum(sum(frame.rgb(x, y)) for y in range(y0, y1) for x in range(x0, x1))
    return total / (3.0 * (x1 - x0) * (y1 - y0))


def main():
    prefix, program = sys.argv[1], sys.argv[2:]
    frames = {}
    for name in ("view", "cam2"):
        out = "%s_%s.tga" % (prefix, name)
        documents = "%s_%s_documents" % (prefix, name)
        shutil.rmtree(documents, ignore_errors=True)
        script = os.path.join(EXAMPLES, "headless_basecamp_%s.txt" % name)
        frames[name] = run_for_frame(out, program + ["--documents", documents, script, "--screenshot", out],
                                     (512, 384))
    view, cam2 = frames["view"], frames["cam2"]
    faults = []
    shadow, lit = brightness(view, SHADOW), brightness(view, LIT)
    if not shadow <= 0.7 * lit:
        faults.append("the crate's shadow is %.1f against %.1f for the lit grass, not 30 %% darker" % (shadow, lit))
    change = sum(abs(p - q) for y in range(view.height) for x in range(view.width)
                 for p, q in zip(view.rgb(x, y), cam2.rgb(x, y))) / (3.0 * view.width * view.height)
    if change <= 10.0:
        faults.append("the second camera's frame differs from the path's by %.1f a channel only" % change)
    if faults:
        write_png(cam2.path[:-4] + ".png", cam2.width, cam2.height, cam2.pixels)
        view.fail(faults)
    print("shadows: %.1f in the crate's shadow, %.1f on the grass; the cameras differ by %.1f a channel"
          % (shadow, lit, change))
    return 0


if __name__ == "__main__":
    sys.exit(main())
