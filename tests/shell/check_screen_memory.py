#!/usr/bin/env python3
"""What the program holds after a screen has gone: a console campaign reaches
the world map, plays the road ambush's mission to its victory, closes the
debriefing and is back on the map; there, once the map has settled, its
resident memory is about what it was on the map before the mission.

The mission's world, its interface and its render targets go with it; what
stays for the next mission is the driver's programs of the mission's
shaders, a few MiB. It runs the optimised program, as the held-memory check
does (the sanitizer's allocator keeps what the program frees). Nothing is
asserted on time: the lines run one a frame on the fixed step, and the
memory is read when the run prints a mark.

usage: check_screen_memory.py VORN
"""
import os
import subprocess
import sys
import tempfile

from check_held_memory import resident_bytes

# Frames on a screen before its reading: its world drawn, the last screen's
# leavings let go, the allocators settled.
SETTLE_FRAMES = 300
# The mission's shader programs and what the heap cannot hand back; the
# mission's targets and the pages its world freed held 12 MiB and more.
HELD_BYTES = 7 << 20

CAMPAIGN = ("sim advance act1\nsim recruit op_1\nsim recruit op_2\nsim round\nsim read mail_welcome\n"
            "sim read mail_story_relay\nsim assign op_1 deployment 0\nsim assign op_2 deployment 1\n"
            "sim outfit rations\nsim deploy dp_0\n")
MISSION = ("sim event road_ambush\nsim event_option 0\ngo Scenario_Jungle_A\n" + "\n" * SETTLE_FRAMES +
           "echo screen_mission\nui_scenario_force_victory\n" + "\n" * 30 + "ui_scenario_close_debriefing\n")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    vorn = os.path.abspath(sys.argv[1])
    lines = ("\n" * SETTLE_FRAMES + CAMPAIGN + "\n" * SETTLE_FRAMES + "echo screen_map_before\n" + MISSION +
             "\n" * SETTLE_FRAMES + "echo screen_map_after\n")
    with tempfile.TemporaryDirectory(prefix="vorn-screens-") as home:
        script = os.path.join(home, "lines.txt")
        with open(script, "w") as out:
            out.write(lines)
        # Mesa's rasterizer threads' scene memory rises and falls by megabytes
        # from frame to frame; on the main thread it stays still.
        env = dict(os.environ, XDG_DATA_HOME=home, LP_NUM_THREADS="0")
        with open(script) as stdin:
            run = subprocess.Popen([vorn, "--size", "32x24", "--campaign", "easy"], stdin=stdin,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
            readings = {}
            output = []
            for line in run.stdout:
                output.append(line)
                if line.startswith("screen_"):
                    readings[line.strip()] = resident_bytes(run.pid)
            status = run.wait()
    transcript = "".join(output) + f"exit status {status}\n"
    failures = []
    if "scenario engaged" not in transcript:
        failures.append("the mission never started")
    before = readings.get("screen_map_before", -1)
    mission = readings.get("screen_mission", -1)
    after = readings.get("screen_map_after", -1)
    if min(before, mission, after) <= 0:
        failures.append(f"no reading (map {before}, mission {mission}, map again {after})")
    else:
        print(f"map {before >> 20} MiB, mission {mission >> 20} MiB, map again {after >> 20} MiB")
        if after - before >= HELD_BYTES:
            failures.append(f"the map holds {(after - before) >> 10} KiB more after the mission, "
                            f"bound {HELD_BYTES >> 10} KiB")
    if failures:
        sys.stdout.write(transcript[-4000:])
        for failure in failures:
            print("FAIL:", failure)
        return 1
    print("screen memory: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
