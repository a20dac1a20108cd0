"""Runs the program on examples/headless_worldmap_route.txt and probes the frame.

usage: check_worldmap_route.py GOLDEN.png OUT.tga PROGRAM ARG...

The script plans the squad's route to the northern drop point and starts
it. OUT.tga (1024 x 768) must show the route's strip in the land's tint
where it crosses the grass: up-left of the squad, over the swamp, pixels
of its stepping stones redder and much bluer than the grass beside them; nearer the squad, over the
jungle, one much bluer in the grass's green. Away from the route the grass
carries no grid: along each probed row its brightest pixel outshines the
row's median by at most 40 in the channels' sum. The whole frame is held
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


def tinted(frame, x, test):
    """Whether some pixel within 8 rows of the route's line at x passes the
    test against the grass 10 rows above the band."""
    y0 = route_y(x)
    ground = frame.rgb(x, y0 - 18)
    return any(test(frame.rgb(x, y), ground) for y in range(y0 - 8, y0 + 9))


def main():
    golden, out = sys.argv[1], sys.argv[2]
    frame = run_for_frame(out, sys.argv[3:], (1024, 768))
    faults = []
    # Over the swamp the strip runs as stepping stones: some of its columns.
    if not any(tinted(frame, x, lambda c, g: c[0] - g[0] > 20 and c[2] - g[2] > 40) for x in range(250, 351, 25)):
        faults.append("no swamp-tinted route between x 250 and 350")
    if not tinted(frame, 420, lambda c, g: c[2] - g[2] > 30 and abs(c[1] - g[1]) < 20):
        faults.append("no jungle-tinted route at x 420")
    for y in GRID_ROWS:
        row = sorted(sum(frame.rgb(x, y)) for x in range(*GRID_X))
        if row[-1] - row[len(row) // 2] > 40:
            faults.append("a grid line on row %d: brightest %d, median %d" % (y, row[-1], row[len(row) // 2]))
    if faults:
        frame.fail(faults)
    hold_to_golden(frame, golden, out)
    print("worldmap route: the strip in its land's tint, no grid")


if __name__ == "__main__":
    main()
