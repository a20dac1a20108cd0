"""Runs the program on examples/hq_mail.txt and probes the frame it wrote.

usage: check_hq_mail.py OUT.tga PROGRAM ARG...

The script brings the story's order "mail_story_relay" to the base camp
and opens the command center at 2048 x 1536. OUT.tga must show the mail
client's header with its light title, and under it the story's order as
the top card in the unread look: a yellow card with the sender's icon on
its left and dark lettering. A mismatching image is also written as a PNG
beside OUT.tga.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import run_for_frame  # noqa: E402


def main():
    frame = run_for_frame(sys.argv[1], sys.argv[2:], (2048, 1536))

    def yellow(c):
        return c[0] > 200 and c[1] > 170 and c[2] < 130

    def dark(c):
        return max(c) < 70

    def light(c):
        return min(c) > 170

    faults = []
    # The header's title, centred right of the back button.
    # The client laid out in the view the screen shows, at twice the
    # 1024 x 768 screen's pixels.
    if frame.count((1180, 190, 1530, 225), light) < 500:
        faults.append("no light title in the mail client's header")
    # The top card: yellow, with dark sender and subject lettering.
    if frame.count((760, 240, 1960, 340), yellow) < 50000:
        faults.append("the top card is not in the unread yellow")
    if frame.count((700, 240, 1960, 345), dark) < 300:
        faults.append("no dark lettering on the top card")
    # The sender's icon in the card's left cell.
    if frame.count((660, 260, 720, 320), yellow) > 1800:
        faults.append("no sender icon in the top card's left cell")
    if faults:
        frame.fail(faults)
    print("hq_mail: header title, the story's order on top, unread, with its sender's icon")


if __name__ == "__main__":
    main()
