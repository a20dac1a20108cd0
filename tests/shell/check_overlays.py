"""Runs the program on examples/ui_overlays.txt and probes the frame it wrote.

usage: check_overlays.py OUT.tga PROGRAM ARG...

The script tints the screen half red and darkens its corners blue; the tint
is drawn over the vignette. OUT.tga must be a 24-bit TGA whose centre is the
tint over the clear colour (red at least 60 above blue) and whose four
corners show the blue vignette under the tint (blue at least 100). A
mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import write_png  # noqa: E402


def main():
    out, program = sys.argv[1], sys.argv[2:]
    if os.path.exists(out):
        os.remove(out)
    run = subprocess.run(program, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit("the program failed (%d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
    with open(out, "rb") as f:
        data = f.read()
    id_length, image_type, width, height, depth = data[0], data[2], *struct.unpack("<HH", data[12:16]), data[16]
    if image_type != 2 or depth != 24:
        sys.exit("%s: not a 24-bit TGA" % out)
    pixels = data[18 + id_length:18 + id_length + width * height * 3]

    def rgb(x, y):  # y from the top
        base = ((height - 1 - y) * width + x) * 3
        b, g, r = pixels[base:base + 3]
        return r, g, b

    faults = []
    r, g, b = rgb(width // 2, height // 2)
    if r < b + 60:
        faults.append("centre %s is not the red tint" % ((r, g, b),))
    for x, y in ((2, 2), (width - 3, 2), (2, height - 3), (width - 3, height - 3)):
        r, g, b = rgb(x, y)
        if b < 100:
            faults.append("corner %d,%d %s shows no blue vignette" % (x, y, (r, g, b)))
    if faults:
        write_png(out[:-4] + ".png", width, height, pixels)
        sys.exit("\n".join(faults) + "\n(the frame: %s)" % (out[:-4] + ".png"))
    print("overlays: centre and corners as drawn")


if __name__ == "__main__":
    main()
