"""Plays a new campaign's first road three times on the console, with
--seed 2, --seed 2 again and --seed 1, and compares what the campaign's
decks dealt.

usage: check_seed.py OUT_DIR PROGRAM ARG...

Each run starts a new easy campaign in a documents folder of its own under
OUT_DIR, deploys the squad at the first drop point, sends it along a road
until an event stops it, and lists the decks' discards (the operatives'
names and faces the new campaign drew, the road's event). The two runs of
one seed must have dealt the same, the event on the road among it, and
that event must be one; the other seed deals otherwise.
"""
import os
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

LINES = ["sim deploy dp_0", "sim move_plan -660 -564", "sim move_start"] + [""] * 300 + [
    "ls gamestate.campaign.simulation.deck_discards r"]


def deal(out_dir, program, seed, run):
    documents = os.path.join(out_dir, "seed_%d_%d" % (seed, run))
    shutil.rmtree(documents, ignore_errors=True)
    done = subprocess.run(program + ["--documents", documents, "--seed", str(seed), "--campaign", "easy"],
                          input="\n".join(LINES) + "\n", capture_output=True, text=True, timeout=600)
    text = done.stdout
    start = text.find("node deck_discards")
    if done.returncode != 0 or start < 0:
        return None, "seed %d: exit code %d, no discards:\n%s%s" % (seed, done.returncode, text[-2000:], done.stderr)
    listing = [line.strip() for line in text[start:].splitlines() if line.strip()]
    return listing, None


def road_events(listing):
    events, inside = [], False
    for line in listing:
        if line == "node travel_events":
            inside = True
        elif inside and line.startswith("node "):
            break
        elif inside:
            match = re.match(r"uint (\w+) = \d+", line)
            if match:
                events.append(match.group(1))
    return events


def main():
    out_dir, program = sys.argv[1], sys.argv[2:]
    os.makedirs(out_dir, exist_ok=True)
    with ThreadPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(lambda a: deal(out_dir, program, *a), [(2, 1), (2, 2), (1, 1)]))
    failures = [fault for _, fault in results if fault]
    if not failures:
        first, again, other = (listing for listing, _ in results)
        print("check_seed: seed 2 dealt %s on the road, seed 1 %s" % (road_events(first), road_events(other)))
        if len(road_events(first)) != 1:
            failures.append("seed 2: not one event on the road: %s" % road_events(first))
        if first != again:
            failures.append("seed 2 dealt otherwise the second time:\n%s\n%s" % (first, again))
        if first == other:
            failures.append("seeds 2 and 1 dealt the same: %s" % first)
    for failure in failures:
        print("check_seed: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
