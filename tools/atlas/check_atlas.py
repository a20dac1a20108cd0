#!/usr/bin/env python3
"""Checks the UI atlas the content build wrote against the family table.

    check_atlas.py ATLAS_DIR RECORD NAMES_INL
        every name of NAMES_INL but the loading plate's has one box on the
        pages (ATLAS_DIR/ui_N.plate) and one line in RECORD, at the same
        place and size; the line's row, drawing and argument are the ones
        families.py gives the name today (so no box is a lettered tile),
        and a picture is 48 x 48
    check_atlas.py rerun ATLAS_DIR NAMES_INL
        the tool run again writes the same page bytes
    check_atlas.py unmatched
        a name no row of families.py matches stops the tool, naming the box

Exit status 0 when all holds; the first fault is printed.
"""
import os
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import families  # noqa: E402
import make_atlas  # noqa: E402
from names import read_names  # noqa: E402

# The loading plate's names, which the atlas leaves out.
LOADING_PLATE = {b[0] for b in make_atlas.LOADING_BOXES}


def plate_boxes(path):
    """{name: (x, y, w, h)} in pixels from a version-4 plate file."""
    data = open(path, "rb").read()
    width, height = struct.unpack_from("<II", data, 16)
    count = struct.unpack_from("<I", data, 44)[0]
    at, out = 52, {}
    for _ in range(count):
        x, y, w, h = struct.unpack_from("<iiii", data, at)
        n = struct.unpack_from("<H", data, at + 24)[0]
        name = data[at + 26:at + 26 + n].rstrip(b"\0").decode("utf-8")
        at += 26 + n
        px = lambda v, side: (v * side + 0x8000) >> 16  # noqa: E731
        out[name] = (px(x, width), px(y, height), px(w, width), px(h, height))
    return out


def check(atlas_dir, record, names_inl):
    boxes = {}
    pages = sorted(f for f in os.listdir(atlas_dir) if f.endswith(".plate"))
    for page in pages:
        for name, box in plate_boxes(os.path.join(atlas_dir, page)).items():
            if name in boxes:
                return "%s has a box on two pages" % name
            boxes[name] = box
    lines = {}
    for line in open(record, encoding="utf-8"):
        if line.startswith("#"):
            continue
        name, page, x, y, w, h, row, drawing, arg = line.split()
        lines[name] = ((int(x), int(y), int(w), int(h)), int(row), drawing, "" if arg == "-" else arg)
    listed = 0
    for family, names in read_names(names_inl):
        for name in names:
            if name in LOADING_PLATE:
                continue
            listed += 1
            if name not in boxes:
                return "%s has no box on the atlas pages" % name
            if name not in lines:
                return "%s has no line in %s" % (name, record)
            box, row, drawing, arg = lines[name]
            if box != boxes[name]:
                return "%s: the record says %s, the plate %s" % (name, box, boxes[name])
            found = families.resolve(name, family)
            if found is None:
                return "%s matches no row of families.py" % name
            if found[:3] != (row, drawing, arg):
                return "%s was drawn by row %d (%s %s); families.py gives row %d (%s %s)" % (
                    name, row, drawing, arg, found[0], found[1], found[2])
            if drawing not in families.SHAPE_DRAWINGS and box[2:] != (48, 48):
                return "%s is a picture of %d x %d, not 48 x 48" % ((name,) + box[2:])
    if len(boxes) != listed or len(lines) != listed:
        return "the list has %d names, the pages %d boxes, the record %d lines" % (listed, len(boxes), len(lines))
    print("%d boxes on %d page(s), each drawn by its row of families.py" % (listed, len(pages)))
    return None


def make_atlas(*args):
    return subprocess.run([sys.executable, os.path.join(HERE, "make_atlas.py"), "content"] + list(args),
                          capture_output=True, text=True)


def rerun(atlas_dir, names_inl):
    with tempfile.TemporaryDirectory() as tmp:
        done = make_atlas(tmp, names_inl)
        if done.returncode != 0:
            return "the tool failed: " + done.stderr
        for f in sorted(os.listdir(atlas_dir)):
            again = os.path.join(tmp, "ui", "atlas", f)
            if not os.path.exists(again) or open(again, "rb").read() != open(os.path.join(atlas_dir, f), "rb").read():
                return "%s differs when the tool runs again" % f
    print("the pages are the same bytes run after run")
    return None


def unmatched():
    with tempfile.TemporaryDirectory() as tmp:
        names = os.path.join(tmp, "names.inl")
        with open(names, "w") as f:
            f.write("// Icons (2)\nVORN_UI_ATLAS_NAME(ICON_CURRENCY)\nVORN_UI_ATLAS_NAME(ICON_NO_SUCH_PICTURE)\n")
        done = make_atlas(os.path.join(tmp, "out"), names)
        if done.returncode == 0 or "ICON_NO_SUCH_PICTURE" not in done.stderr:
            return "a name no row matches did not stop the tool: exit %d, %r" % (done.returncode, done.stderr)
    print("a name no row matches stops the tool: " + done.stderr.strip())
    return None


def main(argv):
    if len(argv) == 4 and argv[1] != "rerun":
        fault = check(*argv[1:])
    elif len(argv) == 4 and argv[1] == "rerun":
        fault = rerun(*argv[2:])
    elif len(argv) == 2 and argv[1] == "unmatched":
        fault = unmatched()
    else:
        sys.stderr.write(__doc__)
        return 2
    if fault:
        print("FAIL: " + fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
