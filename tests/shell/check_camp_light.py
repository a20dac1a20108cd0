"""Runs the base camp at noon, dusk and night and holds its light to the sun.

usage: check_camp_light.py GOLDEN_DIR OUT_DIR PROGRAM ARG...

PROGRAM ARG... runs headless at 1024 x 768; the script adds each time of
day's example (examples/camp_noon.txt, camp_dusk.txt, camp_night.txt) and
--screenshot OUT_DIR/camp_TIME.tga. Each frame is held to
GOLDEN_DIR/camp_TIME.png (check_frame.py's tolerance; VORN_UPDATE_GOLDEN=1
retakes them). From noon to dusk the buildings' mean brightness (boxes on
the barracks' wall and roof and the headquarters' wall, all in the sun at
both times) must fall by at least the share the sunlit grass's falls by: a
building the time of day does not light keeps its noon brightness.
The sky above the yard's far edge must darken from noon to dusk and again
to night, by a tenth at least each time: a sky no hour lights stays as it
is at noon.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from check_frame import hold_to_golden  # noqa: E402
from check_screenshot import run_for_frame  # noqa: E402

EXAMPLES = os.path.join(HERE, "..", "..", "examples")
TIMES = ("noon", "dusk", "night")
# (x0, y0, x1, y1) from the top left of the 1024 x 768 frame.
# The headquarters' box stops short of its marker below and the chimney's
# smoke to the right, which no hour lights.
BUILDINGS = [(640, 395, 700, 425), (640, 340, 760, 380), (310, 215, 340, 235)]
# Open grass by the yard's far right edge, in the sun at both times; the
# sky beyond the edge does not count.
GROUND = [(820, 300, 870, 330)]
# Below the top bar, above the haze over the far edge.
SKY = [(100, 30, 900, 60)]


def mean(frame, boxes):
    values = [sum(frame.rgb(x, y)) / 3.0 for x0, y0, x1, y1 in boxes for y in range(y0, y1) for x in range(x0, x1)]
    return sum(values) / len(values)


def main():
    golden_dir, out_dir, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    frames = {}
    for time in TIMES:
        out = os.path.join(out_dir, "camp_%s.tga" % time)
        script = os.path.join(EXAMPLES, "camp_%s.txt" % time)
        frames[time] = run_for_frame(out, program + [script, "--screenshot", out], (1024, 768))
    # The light first: a golden mismatch says less about what went wrong.
    built = [mean(frames[t], BUILDINGS) for t in ("noon", "dusk")]
    ground = [mean(frames[t], GROUND) for t in ("noon", "dusk")]
    print("buildings: noon %.1f, dusk %.1f; ground: noon %.1f, dusk %.1f" % (built[0], built[1], ground[0], ground[1]))
    if built[1] / built[0] > ground[1] / ground[0]:
        frames["dusk"].fail(["from noon to dusk the buildings keep %.0f %% of their brightness, the ground %.0f %%" %
                             (100 * built[1] / built[0], 100 * ground[1] / ground[0])])
    sky = [mean(frames[t], SKY) for t in TIMES]
    print("sky: noon %.1f, dusk %.1f, night %.1f" % tuple(sky))
    for (earlier, later), (before, after) in zip(zip(TIMES, TIMES[1:]), zip(sky, sky[1:])):
        if after > 0.9 * before:
            frames[later].fail(["from %s to %s the sky keeps %.0f %% of its brightness" %
                                (earlier, later, 100 * after / before)])
    for time in TIMES:
        hold_to_golden(frames[time], os.path.join(golden_dir, "camp_%s.png" % time),
                       os.path.join(out_dir, "camp_%s.tga" % time))
    return 0


if __name__ == "__main__":
    sys.exit(main())
