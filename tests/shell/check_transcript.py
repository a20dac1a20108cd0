"""Runs the program headless and holds what its console printed to a golden
transcript.

usage: check_transcript.py GOLDEN.txt [--stdin SCRIPT] PROGRAM ARG...

The run gets a fresh documents folder (a profile kept from an earlier run
would carry its counts into this one). The program's own lines ("vorn: ...",
which name the machine's GL driver and count the frames) are left out of the
comparison. With --stdin the script is the program's standard input (the
console mode reads its lines there). On a mismatch the transcript is kept
beside the golden's name in the working folder; with VORN_UPDATE_GOLDEN=1 it
becomes the golden instead.
"""
import os
import subprocess
import sys
import tempfile


def transcript(text):
    return "".join(line for line in text.splitlines(True) if not line.startswith("vorn: "))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    golden, rest = sys.argv[1], sys.argv[2:]
    given = {}
    if rest[0] == "--stdin" and len(rest) >= 3:
        with open(rest[1]) as f:
            given["input"] = f.read()
        rest = rest[2:]
    program, args = rest[0], rest[1:]
    with tempfile.TemporaryDirectory() as documents:
        run = subprocess.run([program, "--documents", documents] + args, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, timeout=1800, **given)
    if run.returncode != 0:
        sys.exit("the program failed (%d):\n%s%s" % (run.returncode, run.stdout[-4000:], run.stderr[-4000:]))
    actual = transcript(run.stdout)
    if os.environ.get("VORN_UPDATE_GOLDEN") == "1":
        with open(golden, "w") as f:
            f.write(actual)
        print("wrote %s" % golden)
        return 0
    with open(golden) as f:
        expected = f.read()
    if actual != expected:
        kept = os.path.basename(golden) + ".actual"
        with open(kept, "w") as f:
            f.write(actual)
        sys.exit("the transcript differs from %s: diff %s %s" % (golden, golden, os.path.abspath(kept)))
    print("the transcript matches %s" % golden)
    return 0


if __name__ == "__main__":
    sys.exit(main())
