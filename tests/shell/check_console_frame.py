"""Runs the program headless with its telnet console, sends it lines, waits
for the screen to stand still and holds the frame it drew last to a golden.

usage: check_console_frame.py GOLDEN.png OUT.tga LINES PROGRAM ARG...

LINES are console lines joined by ";" ("wait CLASS" holds the lines after it
until an item of that class is drawn, as in check_layouts.py). A screen a
script cannot reach, as its lines run before a stage a line left for
behind a transition has opened (the camp's vignette to the world map), is
reached this way. The run ends on SIGTERM once the interface's tree and its
texts have stood still for a while; its --screenshot is OUT.tga, held to
GOLDEN as check_frame.py does (VORN_UPDATE_GOLDEN=1 makes it the golden).
"""
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layouts  # noqa: E402
from check_frame import hold_to_golden  # noqa: E402
from check_screenshot import Frame, end_run  # noqa: E402

# The tree must stand still over this many frames before the run ends.
STILL_FRAMES = 30


def main():
    golden, out, lines, program = sys.argv[1], sys.argv[2], sys.argv[3].split(";"), sys.argv[4:]
    work = out[:-4]
    shutil.rmtree(work + "_documents", ignore_errors=True)
    empty = work + "_empty.txt"
    open(empty, "w").close()
    log_path = work + ".log"
    if os.path.exists(out):
        os.remove(out)
    port = check_layouts.free_port()
    with open(log_path, "w") as log:
        run = subprocess.Popen(program + ["--headless", "--documents", work + "_documents", empty, "--frames", "100000",
                                          "--telnet", str(port), "--screenshot", out],
                               stdout=log, stderr=subprocess.STDOUT)
        try:
            console = check_layouts.Console(port, run, log_path)
            console.ask("ui_tree", b"next frame")
            for line in (l.strip() for l in lines):
                if line.startswith("wait "):
                    check_layouts.wait_for_item(console, line[5:].strip())
                elif line:
                    console.ask(line, quiet=0.5)
            deadline = time.time() + check_layouts.PATIENCE
            last, since = None, None
            while time.time() < deadline:
                time.sleep(check_layouts.SETTLE)
                listing = console.ask("ui_tree", b"end of tree")
                m = check_layouts.FRAME.search(listing)
                frame = int(m.group(1)) if m else 0
                shown = [l for l in listing.splitlines() if l.lstrip().startswith(("item ", "text "))]
                if shown and shown == last and frame - since >= STILL_FRAMES:
                    break
                if shown != last:
                    last, since = shown, frame
            else:
                end_run(run, 120)
                sys.exit("the screen never stood still (%s)" % log_path)
        except (RuntimeError, OSError) as e:
            end_run(run, 120)
            sys.exit("could not be reached: %s (%s)" % (e, log_path))
        fault = end_run(run, 120)
    if fault:
        sys.exit("%s (%s)" % (fault, log_path))
    frame = read_tga(out)
    hold_to_golden(frame, golden, out)
    return 0


def read_tga(path):
    with open(path, "rb") as f:
        data = f.read()
    id_length, image_type, width, height, depth = data[0], data[2], *struct.unpack("<HH", data[12:16]), data[16]
    if image_type != 2 or depth != 24:
        sys.exit("%s: not a 24-bit TGA" % path)
    return Frame(path, width, height, data[18 + id_length:18 + id_length + width * height * 3])


if __name__ == "__main__":
    sys.exit(main())
