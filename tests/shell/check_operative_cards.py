"""Runs the program on examples/operative_cards.txt and probes the frame it wrote.

usage: check_operative_cards.py OUT.tga PROGRAM ARG...

The script recruits op_4, fills its exposure and opens the recruitment
screen at 2048 x 1536, laid out in the view of 1440 x 1080 the screen
shows (1.42 pixels a unit). OUT.tga must show the first candidate's price
tag (its orange body at the foot of the portrait, around (741, 716)) and
op_4's card in the barracks with its exposure meter full (the meter's fill,
"exposure_bar_fill", along (1390..1610, 797..801)). A mismatching image is
also written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (2048, 1536))

    def price(c):
        return c[0] > 180 and 100 < c[1] < 200 and c[2] < 90

    def exposure_fill(c):
        return abs(c[0] - 153) <= 6 and abs(c[1] - 217) <= 6 and abs(c[2] - 51) <= 6

    faults = []
    # The first candidate's card stands at (410, 310) of the view, op_4's
    # at (956, 310), its meter 16..185 units in and 250..254 down.
    if frame.count((720, 701, 762, 731), price) < 300:
        faults.append("no price tag on the first candidate around (741, 716)")
    if frame.count((1390, 797, 1610, 802), exposure_fill) < 0.9 * 220 * 5:
        faults.append("op_4's exposure meter is not full along (1390..1610, 797..801)")
    if faults:
        frame.fail(faults)
    print("operative cards: a priced candidate and op_4's full exposure as drawn")


if __name__ == "__main__":
    main()
