"""Runs the program on examples/ui_overlays.txt and probes the frame it wrote.

usage: check_overlays.py OUT.tga PROGRAM ARG...

The script tints the screen half red and darkens its corners blue; the tint
is drawn over the vignette. OUT.tga must be a 24-bit TGA whose centre is the
tint over the clear colour (red at least 60 above blue) and whose four
corners show the blue vignette under the tint (blue at least 100). A
mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:])
    rgb, width, height = frame.rgb, frame.width, frame.height

    faults = []
    r, g, b = rgb(width // 2, height // 2)
    if r < b + 60:
        faults.append("centre %s is not the red tint" % ((r, g, b),))
    for x, y in ((2, 2), (width - 3, 2), (2, height - 3), (width - 3, height - 3)):
        r, g, b = rgb(x, y)
        if b < 100:
            faults.append("corner %d,%d %s shows no blue vignette" % (x, y, (r, g, b)))
    if faults:
        frame.fail(faults)
    print("overlays: centre and corners as drawn")


if __name__ == "__main__":
    main()
