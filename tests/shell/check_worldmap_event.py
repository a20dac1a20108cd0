"""Runs the program on examples/worldmap_event.txt and probes the frame it wrote.

usage: check_worldmap_event.py OUT.tga PROGRAM ARG...

The script drops the editor squad on the map and starts the squad's own
event where it stands. OUT.tga (1024 x 768) must show the event card in
place at the upper right (its cream description box), the header with the
kind of encounter in light letters at the top centre, and the front option
card in the middle (its sky picture over its dark green name band), with
no pale backing showing above or below it. A mismatching image is also
written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402

# The interface is laid out in a view of 1440 x 1080 on this screen, drawn
# at 1024 / 1440 of a unit a pixel.
DESCRIPTION = (730, 430, 930, 495)
HEADER = (420, 60, 600, 92)
# The header's light letters: a short word ("REST") at the header's size.
HEADER_LETTERS = 80
FRONT_CARD = (445, 338, 580, 385)
NAME_BAND = (440, 424, 590, 439)
# Above and below the front card, where a backing larger than the card shows.
PAST_CARD = [(430, 255, 590, 285), (430, 575, 590, 640)]


def area(box):
    return (box[2] - box[0]) * (box[3] - box[1])


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (1024, 768))
    faults = []
    cream = frame.count(DESCRIPTION, lambda c: c[0] > 200 and c[1] > 190 and c[2] > 150 and c[0] > c[2] + 15)
    if cream * 10 < area(DESCRIPTION) * 6:
        faults.append("the event card's description box has %d cream of %d pixels" % (cream, area(DESCRIPTION)))
    letters = frame.count(HEADER, lambda c: min(c) > 200)
    if letters < HEADER_LETTERS:
        faults.append("the header has %d light pixels" % letters)
    sky = frame.count(FRONT_CARD, lambda c: c[2] > c[0] + 20 and c[2] > 180)
    if sky * 10 < area(FRONT_CARD) * 8:
        faults.append("the front option card has %d sky of %d pixels" % (sky, area(FRONT_CARD)))
    band = frame.count(NAME_BAND, lambda c: max(c) < 110 and c[1] >= c[0])
    if band * 10 < area(NAME_BAND) * 7:
        faults.append("the front option card's name band has %d dark of %d pixels" % (band, area(NAME_BAND)))
    for box in PAST_CARD:
        pale = frame.count(box, lambda c: min(c) > 200)
        if pale * 10 > area(box):
            faults.append("%d pale pixels of the stack's backing show at %s" % (pale, box))
    if faults:
        frame.fail(faults)
    print("worldmap event: the event card, the header and the front option card shown")


if __name__ == "__main__":
    main()
