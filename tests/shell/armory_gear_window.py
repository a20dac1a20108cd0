"""Drags an operative's card into the armory in a window and reads the gear
pictures back from the X server.

usage: armory_gear_window.py OUT_DIR PROGRAM ARG...

The script starts an X server of its own (Xvfb) and runs the program in a
1024 x 768 window there; ARG must open the armory of a base camp with one
recruit in the barracks, whose card then lies at the bottom of the screen.
A --documents folder among ARG is emptied first. The card is dragged into the armory's box; the weapon's and the armour's
panels then open beside it, each with its gear's picture on its disc: the
first level's carbine (grey, at the left) and vest (olive, at the right).
Each frame looked at is written to OUT_DIR as a PNG. Without an X server
the check is skipped (exit code 77, with the reason); without xdotool it
fails.
"""
import os
import time
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import end_run  # noqa: E402
from station_window import Screen, Window, start_x_server  # noqa: E402
import station_window  # noqa: E402

SKIP = 77
SIZE = (1024, 768)
# Where the recruit's card lies in the armory's list, and the box it is
# dropped on.
CARD = (357, 570)
BOX = (634, 270)
# The pictures' discs in the two panels, the box standing below where the
# sergeant's bubble opens.
WEAPON_DISC = (330, 309, 395, 346)
ARMOUR_DISC = (762, 302, 806, 354)


def card(c):
    """The card's face beside its portrait: a dark blue-grey, where the
    camp behind the list shows grass and earth."""
    return c[0] < 60 and c[1] < 60 and c[2] < 70 and c[2] >= c[0]


def face(c):
    """The recruit's face on the card: a lit, warm skin (never the black of
    a screen still coming in)."""
    return c[0] > 120 and c[0] > c[2] + 30


def carbine(c):
    """The carbine's steel: a light blue-grey, lighter than the disc."""
    return 115 < c[0] < 150 and c[2] > c[0] + 4 and c[2] - c[0] < 20


def vest(c):
    """The vest's olive."""
    return 80 < c[1] < 130 and c[1] > c[0] + 8 and c[1] > c[2] + 20


def drag(window, start, end):
    station_window.drag(window.x0 + start[0], window.y0 + start[1], window.x0 + end[0], window.y0 + end[1])


def main():
    out_dir, program = sys.argv[1], sys.argv[2:]
    if not shutil.which("xdotool"):
        sys.exit("xdotool is missing: scripts/install-deps.sh installs it")
    started = start_x_server()
    if not started:
        print("armory gear: no X server (Xvfb) to run in, skipped")
        sys.exit(SKIP)
    server, display = started
    os.makedirs(out_dir, exist_ok=True)
    # A fresh documents folder: a save left from a run before would add its
    # operatives' cards to the list.
    if "--documents" in program:
        shutil.rmtree(program[program.index("--documents") + 1], ignore_errors=True)
    os.environ["DISPLAY"] = display
    run = subprocess.Popen(program + ["--size", "%dx%d" % SIZE], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    screen = Screen(display)
    window = Window(screen, out_dir, SIZE)
    faults = []
    try:
        x, y = CARD
        if not window.wait("card", lambda rows: window.share(rows, (x - 65, y + 60, x - 40, y + 70), card) > 0.5 and
                           window.share(rows, (x - 10, y - 20, x + 10, y - 5), face) > 0.5):
            faults.append("the recruit's card never showed in the armory's list")
        else:
            # The screen comes in dark before its list deals the card:
            # the card is left to land before it is dragged.
            time.sleep(2.0)
            drag(window, CARD, BOX)
            rows = window.wait("gear", lambda rows: window.share(rows, ARMOUR_DISC, vest) > 0.2)
            if not rows:
                faults.append("the armour's panel never opened with the vest after the card's drop")
            elif window.share(rows, WEAPON_DISC, carbine) < 0.08:
                faults.append("the weapon's panel shows no carbine on its disc at %s" % (WEAPON_DISC,))
    finally:
        fault = end_run(run, 120)
        if fault:
            faults.append(fault)
        screen.close()
        server.kill()
        server.wait()
    if faults:
        sys.exit("\n".join(faults) + "\n(the frames: %s)" % out_dir)
    print("armory gear: the carbine and the vest on the gear panels of the card dropped in the armory")


if __name__ == "__main__":
    main()
