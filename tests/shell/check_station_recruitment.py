"""Runs the program on examples/station_recruitment.txt and probes the frame it wrote.

usage: check_station_recruitment.py OUT.tga PROGRAM ARG...

The script opens the recruitment screen at 2048 x 1536 after the round's
candidates are drawn, with the sample hint set for the station. OUT.tga
must show the character's speech bubble (its body 0.95 grey across the top
of the lists) and a candidate card below it (its dark warm face beside the
portrait's trauma circle, the orange price tag at the portrait's foot): the
screen is laid out in the view of 1440 x 1080 the screen shows (1.42 pixels
a unit), the card of the second row's first place at (410, 606) of it. A mismatching image is also
written as a PNG beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (2048, 1536))

    def bubble(c):
        return all(abs(v - 242) <= 3 for v in c)

    def card_face(c):
        return c[0] < 110 and c[1] < 100 and c[2] < 70 and c[0] >= c[2] + 10

    def price(c):
        return c[0] > 180 and 100 < c[1] < 200 and c[2] < 90

    faults = []
    if frame.count((700, 125, 1300, 235), bubble) < 0.9 * 600 * 110:
        faults.append("no bubble body across (700..1300, 125..235)")
    if frame.count((590, 887, 596, 1147), card_face) < 0.9 * 6 * 260:
        faults.append("no candidate card's face beside its portrait at (590..596, 887..1147)")
    if frame.count((706, 1107, 771, 1157), price) < 200:
        faults.append("no price tag at the foot of the candidate's portrait around (739, 1132)")
    if faults:
        frame.fail(faults)
    print("station recruitment: bubble and priced candidate as drawn")


if __name__ == "__main__":
    main()
