"""A route's end dragged to the screen's edge pushes the world map along
while the finger stays there, and the map stops when the finger lets go:
the squad stays where the player last saw it.

usage: worldmap_edge_push_window.py OUT_DIR PROGRAM ARG...

The script starts an X server of its own (Xvfb) and runs the program there
with --window, --size 1024x768, --seed 2 and --telnet 0. The telnet
console sets the stage as worldmap_cards_window.py does (a new campaign,
three recruits, the squad landed at the northern drop point) and is then
only read. By clicks: a tap on open ground plans a route; the route's end
is dragged to the left of the screen, just inside the middle band a new
destination is kept in (so its plan starts no glide of the camera) and
within the reach of the edge push, and let go there. The squad's screen
point is read as the release is taken and again ten seconds later:
it must not have moved. The frames are written to OUT_DIR as PNGs. Without
an X server the check is skipped (exit code 77); without xdotool it fails.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from station_window import drag  # noqa: E402
from worldmap_cards_window import run_walk  # noqa: E402

# Window pixels: the band starts at a fifth of the width (205), the push
# reaches 160 view units (about 114 pixels) past the squad panel's edge.
LET_GO = (215, 300)
# How far the squad may seem to move once the map has settled.
STILL = 6


def play(walk):
    if not walk.plan_first_route():
        return
    time.sleep(3.0)
    _, end, _, _ = walk.where()
    if not end or not end[2]:
        walk.fail("the route's end is not on the screen (%s)" % (end,))
        return
    walk.shot("route_planned")
    drag(end[3], end[4], LET_GO[0], LET_GO[1], hold=0.3, settle=1.5)
    # Read soon after the release is taken: a map that slides on carries
    # the points some pixels along each second.
    time.sleep(0.7)
    squad, moved_end, _, _ = walk.where()
    if not moved_end or moved_end[:2] == end[:2]:
        walk.fail("letting the route's end go planned no new route (%s)" % (moved_end,))
        return
    walk.shot("let_go")
    time.sleep(10.0)
    later, _, _, _ = walk.where()
    walk.shot("ten_seconds_later")
    if not squad or not later:
        walk.fail("the squad is not on the map (%s, %s)" % (squad, later))
        return
    dx, dy = later[3] - squad[3], later[4] - squad[4]
    print("worldmap_edge_push: the squad at %d, %d after the release, at %d, %d ten seconds later" %
          (squad[3], squad[4], later[3], later[4]))
    if abs(dx) > STILL or abs(dy) > STILL:
        walk.fail("the map kept sliding after the finger let go: the squad moved from %d, %d to %d, %d" %
                  (squad[3], squad[4], later[3], later[4]))


def main():
    return run_walk("worldmap_edge_push", sys.argv[1], sys.argv[2:], play)


if __name__ == "__main__":
    sys.exit(main())
