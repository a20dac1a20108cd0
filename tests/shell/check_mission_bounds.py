"""Runs the road ambush headless and checks that no unit leaves the level.

usage: check_mission_bounds.py LOW HIGH SECONDS PROGRAM ARG...

ARG must open the road ambush's mission (examples/road_ambush.txt) headless;
the script adds --telnet and --frames. Through the telnet console it only
reads "ui_scenario_where" (each living unit's ground point) for SECONDS of
the fight, while the grunts close in, claw, back off and die, and fails
when a unit's x or z lies outside LOW..HIGH, the clearing's corners that
give the level its bounds. It also fails when no grunt was ever seen, so
a run that never reached the fight does not pass.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_mission_bodies import Console, free_port  # noqa: E402
from check_screenshot import end_run  # noqa: E402

UNIT = re.compile(r"^(\S+) faction (\d+) at (-?[0-9.]+) (-?[0-9.]+) screen", re.M)


def main():
    low, high, seconds = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
    program = sys.argv[4:]
    log_path = os.path.join(os.getcwd(), "mission_bounds.log")
    log = open(log_path, "w")
    port = free_port()
    run = subprocess.Popen(program + ["--telnet", str(port), "--frames", "1000000"],
                           stdout=log, stderr=subprocess.STDOUT)
    outside, grunts, readings = [], set(), 0
    try:
        log.flush()
        console = Console(port, run, log_path)
        start = None
        while run.poll() is None and (start is None or time.time() - start < seconds):
            console.sock.sendall(b"ui_scenario_where\r\nui_scenario_where 0 0\r\n")
            units = [(m.group(1), int(m.group(2)), float(m.group(3)), float(m.group(4)))
                     for m in UNIT.finditer(console.read(30, b"ground at"))]
            if units and start is None:
                start = time.time()
            readings += 1 if units else 0
            for name, faction, x, z in units:
                if faction == 1:
                    grunts.add(name)
                if not (low <= x <= high and low <= z <= high):
                    outside.append("%s at %.1f %.1f" % (name, x, z))
            time.sleep(0.2)
    finally:
        fault = end_run(run, 180)
        log.close()
    if fault:
        sys.exit(fault)
    if outside:
        sys.exit("units outside the level's bounds %g..%g: %s" % (low, high, ", ".join(sorted(set(outside)))))
    if not grunts:
        sys.exit("no grunt was seen in %d readings (the run's output: %s)" % (readings, log_path))
    print("%d readings, grunts %s, every unit inside %g..%g" % (readings, " ".join(sorted(grunts)), low, high))


if __name__ == "__main__":
    main()
