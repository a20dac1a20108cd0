"""Runs the program on a script that reloads the interface's nodes
("ui_reload") over a screen holding a picture, and on the same script
without that line, and compares the frames they wrote.

usage: check_ui_reload.py SCRIPT OUT_DIR PROGRAM ARG...

PROGRAM ARG... is the headless run without its script, documents or
screenshot, which the check adds. Both runs must end well (a screen that
drew through the freed picture crashed here), and the reloaded run's frame
must look as the plain run's: the mean colour of each cell of a 4 x 4 grid
within 3 a channel of the plain frame's (a roll that moves on by a pixel
keeps its cells' means; a picture drawn from freed memory, or not at all,
does not). A mismatching frame is also written as a PNG.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    script, out_dir, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    name = os.path.splitext(os.path.basename(script))[0]
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    with open(script) as f:
        lines = f.read().splitlines()
    if "ui_reload" not in lines:
        sys.exit("%s: no ui_reload line" % script)
    plain_script = os.path.join(out_dir, name + "_plain.txt")
    with open(plain_script, "w") as f:
        f.write("".join(line + "\n" for line in lines if line != "ui_reload"))
    frames = {}
    for kind, path in (("plain", plain_script), ("reloaded", script)):
        out = os.path.join(out_dir, "%s_%s.tga" % (name, kind))
        documents = os.path.join(out_dir, kind + "_documents")
        frames[kind] = run_for_frame(out, program + [path, "--documents", documents, "--screenshot", out])
    plain, reloaded = frames["plain"], frames["reloaded"]
    if (plain.width, plain.height) != (reloaded.width, reloaded.height):
        sys.exit("the frames differ in size")
    faults = []
    worst = 0.0
    for row in range(4):
        for column in range(4):
            box = (plain.width * column // 4, plain.height * row // 4,
                   plain.width * (column + 1) // 4, plain.height * (row + 1) // 4)
            a, b = mean(plain, box), mean(reloaded, box)
            off = max(abs(x - y) for x, y in zip(a, b))
            worst = max(worst, off)
            if off > 3:
                faults.append("cell %s: mean %s after ui_reload, %s without it" % (
                    box, tuple(round(x) for x in b), tuple(round(x) for x in a)))
    if faults:
        reloaded.fail(faults)
    print("%s: the frame after ui_reload looks as the frame without it (cells at most %.1f off)" % (name, worst))


def mean(frame, box):
    x0, y0, x1, y1 = box
    sums = [0, 0, 0]
    for y in range(y0, y1):
        for x in range(x0, x1):
            for k, v in enumerate(frame.rgb(x, y)):
                sums[k] += v
    count = (x1 - x0) * (y1 - y0)
    return [v / count for v in sums]


if __name__ == "__main__":
    main()
