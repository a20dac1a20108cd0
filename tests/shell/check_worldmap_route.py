"""Runs the program on examples/headless_worldmap_route.txt and probes the frame.

usage: check_worldmap_route.py GOLDEN.png OUT.tga PROGRAM ARG...

The script plans the squad's route to the northern drop point and starts
it. OUT.tga (1024 x 768) must show the route's strip in the land's tint
where it crosses the grass: up-left of the squad, over the swamp, pixels
of its stepping stones redder and much bluer than the grass beside them; nearer the squad, over the
jungle, one much bluer than the land and far less redder than bluer (the
land's colour a patch's median, as the ground is painted). Away from the route the land carries
no grid: no more than two pixels of each probed row are of the grid's pale
grey (bright, its channels within 30 of each other). The whole frame is held
to GOLDEN as check_frame.py holds its frames.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_frame import hold_to_golden  # noqa: E402
from check_screenshot import run_for_frame  # noqa: E402

# The route's end (the drop point's dot) and the squad under its beam.
ROUTE_FROM, ROUTE_TO = (200, 290), (470, 370)
# Open grass below the route, clear of the portraits and the lake.
GRID_X, GRID_ROWS = (330, 560), (620, 680)


def route_y(x):
    return ROUTE_FROM[1] + (x - ROUTE_FROM[0]) * (ROUTE_TO[1] - ROUTE_FROM[1]) // (ROUTE_TO[0] - ROUTE_FROM[0])


def ground_near(frame, x, y):
    """The land's colour about (x, y): each channel's median over a patch,
    so that one leaf or stone of the painted ground does not stand for it."""
    patch = [frame.rgb(px, py) for px in range(x - 6, x + 7) for py in range(y - 3, y + 4)]
    return tuple(sorted(c[i] for c in patch)[len(patch) // 2] for i in range(3))


def grid_like(c):
    """A pixel of the grid's pale lines: bright and nearly grey, which no
    painted leaf, earth or rock of the land is."""
    return min(c) > 170 and max(c) - min(c) < 30


def tinted(frame, x, test):
    """Whether some pixel within 8 rows of the route's line at x passes the
    test against the land 10 rows above the band."""
    y0 = route_y(x)
    ground = ground_near(frame, x, y0 - 18)
    return any(test(frame.rgb(x, y), ground) for y in range(y0 - 8, y0 + 9))


def main():
    golden, out = sys.argv[1], sys.argv[2]
    frame = run_for_frame(out, sys.argv[3:], (1024, 768))
    faults = []
    # Over the swamp the strip runs as stepping stones: some of its columns.
    if not any(tinted(frame, x, lambda c, g: c[0] - g[0] > 20 and c[2] - g[2] > 40) for x in range(250, 351, 25)):
        faults.append("no swamp-tinted route between x 250 and 350")
    if not tinted(frame, 420, lambda c, g: c[2] - g[2] > 30 and (c[2] - g[2]) - (c[0] - g[0]) > 30):
        faults.append("no jungle-tinted route at x 420")
    for y in GRID_ROWS:
        pale = sum(1 for x in range(*GRID_X) if grid_like(frame.rgb(x, y)))
        if pale > 2:
            faults.append("a grid line on row %d: %d pale grey pixels" % (y, pale))
    if faults:
        frame.fail(faults)
    hold_to_golden(frame, golden, out)
    print("worldmap route: the strip in its land's tint, no grid")


if __name__ == "__main__":
    main()
