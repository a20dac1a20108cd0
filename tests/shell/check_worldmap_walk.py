"""Runs the program on examples/worldmap_walk.txt and probes the frame it wrote.

usage: check_worldmap_walk.py OUT.tga PROGRAM ARG...

The script drops the editor squad on the map, plans a route and starts the
march. OUT.tga (1024 x 768) must show the squad panel's three operative
cards in a column at the left edge below the top bar (each card's dark
lower portrait band over the map's light ground) and the halt button (the
accent orange) at the bottom right. A mismatching image is also written as
a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# The interface is laid out in a view of 1440 x 1080 on this screen.
S = 1024 / 1440
# Cards of 160 x 238 at x 8, 240 apart, centred in the panel below the bar:
# the first one's top lands on row 142.
CARD_TOPS = tuple(round(142 + i * S * 240) for i in range(3))
# The dark band of a card's portrait above its name, in the card's units.
BAND = (26, 89, 100, 107)
HALT = (948, 692, 1004, 748)


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (1024, 768))
    faults = []
    for i, top in enumerate(CARD_TOPS):
        box = (BAND[0], top + BAND[1], BAND[2], top + BAND[3])
        px = (box[2] - box[0]) * (box[3] - box[1])
        dark = frame.count(box, lambda c: max(c) <= 40)
        if dark * 10 < px * 9:
            faults.append("card %d has %d dark of %d pixels" % (i, dark, px))
    halt_px = (HALT[2] - HALT[0]) * (HALT[3] - HALT[1])
    orange = frame.count(HALT, lambda c: c[0] > 200 and 120 < c[1] < 190 and c[2] < 90)
    if orange * 2 < halt_px:
        faults.append("the halt button has %d orange of %d pixels" % (orange, halt_px))
    if faults:
        frame.fail(faults)
    print("worldmap walk: three squad cards and the halt button shown")


if __name__ == "__main__":
    main()
