"""Runs a campaign console script and checks the lines its flow scripts
printed (the program's log), in order.

usage: check_flow_lines.py SCRIPT PROGRAM ARG...

With SCRIPT examples/flow.txt: the counter's cycle and visits, then
"waiting", and "signal 9 seen" only once "set_channel 9 1" has run (the
same script without that line never prints it).
"""
import os
import subprocess
import sys
import tempfile

EXPECTED = ["cycle a", "early visit", "cycle b", "early visit", "cycle c", "third visit", "cycle a", "later visit",
            "waiting", "signal 9 seen"]


def flow_lines(program, script_text):
    # A campaign of its own: the user's saves are left alone.
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home)
        run = subprocess.run(program, input=script_text, capture_output=True, text=True, timeout=600, env=env)
    if run.returncode != 0:
        sys.exit("the program failed (%d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
    known = set(EXPECTED)
    return [line.strip() for line in run.stderr.splitlines() if line.strip() in known]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        script = f.read()
    program = sys.argv[2:]
    lines = flow_lines(program, script)
    if lines != EXPECTED:
        sys.exit("the flow lines were %r, not %r" % (lines, EXPECTED))
    without = "".join(line for line in script.splitlines(True) if not line.startswith("set_channel"))
    lines = flow_lines(program, without)
    if lines != EXPECTED[:-1]:
        sys.exit("without the signal the flow lines were %r, not %r" % (lines, EXPECTED[:-1]))
    print("flow lines in order; the sync command waited for signal 9")


if __name__ == "__main__":
    main()
