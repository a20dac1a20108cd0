"""Runs the program on examples/ui_dialog.txt and probes the frame it wrote.

usage: check_dialog.py OUT.tga PROGRAM ARG...

The script opens a yes/no dialog over the base camp at 1024 x 768. OUT.tga
must show the dialog's dark body at the centre, its title band above it and
its two buttons below it in the accent colour, and the dimmed screen around
it. A mismatching image is also written as a PNG beside OUT.tga.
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
    id_length, width, height = data[0], *struct.unpack("<HH", data[12:16])
    if (width, height) != (1024, 768) or data[2] != 2 or data[16] != 24:
        sys.exit("%s: not a 24-bit TGA of 1024 x 768" % out)
    pixels = data[18 + id_length:18 + id_length + width * height * 3]

    def rgb(x, y):  # y from the top
        base = ((height - 1 - y) * width + x) * 3
        b, g, r = pixels[base:base + 3]
        return r, g, b

    def accent(c):
        return c[0] > 180 and c[1] > 100 and c[2] < 90

    def dark(c):
        return max(c) < 60

    probes = [("the title band", (300, 190), accent), ("the body", (300, 380), dark),
              ("the first button", (260, 560), accent), ("the second button", (760, 560), accent),
              ("the screen around", (40, 40), dark)]
    faults = ["%s at %s is %s" % (name, xy, rgb(*xy)) for name, xy, test in probes if not test(rgb(*xy))]
    if faults:
        write_png(out[:-4] + ".png", width, height, pixels)
        sys.exit("\n".join(faults) + "\n(the frame: %s)" % (out[:-4] + ".png"))
    print("dialog: title band, body and buttons as drawn")


if __name__ == "__main__":
    main()
