"""Runs a campaign console script whose flow blocks leave the stage ("go
Worldmap") and start themselves without end, and checks that the program
ends cleanly.

usage: check_flow_go.py SCRIPT PROGRAM ARG...

The program must exit with 0 (under the sanitizers: no report), log the
limit of thread updates once, and go on after the stage change: the block's
line after "go" and the script's last line ("end") are printed.
"""
import os
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        script = f.read()
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home)
        run = subprocess.run(sys.argv[2:], input=script, capture_output=True, text=True, timeout=900, env=env)
    if run.returncode != 0:
        sys.exit("the program failed (%d):\n%s%s" % (run.returncode, run.stdout[-4000:], run.stderr[-4000:]))
    lines = [line.strip() for line in run.stderr.splitlines()]
    faults = []
    if sum(1 for line in lines if "thread updates in one frame" in line) != 1:
        faults.append("the limit of thread updates was not logged once")
    for expected in ("after go", "end"):
        if expected not in lines:
            faults.append("no line %r" % expected)
    if faults:
        sys.exit("\n".join(faults) + "\n" + run.stderr[-4000:])
    print("the stage change and the endless block ended cleanly")


if __name__ == "__main__":
    main()
