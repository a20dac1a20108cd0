#!/usr/bin/env python3
"""The fuzz targets that work in a scratch folder, two replays of each at
once as two build folders' tests or libFuzzer's -jobs run them: each
process works in a folder of its own, so both pass, and each removes its
folder at exit, so the temporary folder they were given is empty again.

usage: check_fuzz_scratch.py CORPUS_ROOT REPLAY_PROGRAM...
(each program is replay_fuzz_NAME; its corpus is CORPUS_ROOT/fuzz_NAME)
"""
import os
import subprocess
import sys
import tempfile


def main():
    corpus_root, programs = sys.argv[1], sys.argv[2:]
    failed = []
    for program in programs:
        name = os.path.basename(program)[len("replay_"):]
        corpus = os.path.join(corpus_root, name)
        with tempfile.TemporaryDirectory() as temp:
            env = dict(os.environ, TMPDIR=temp)
            runs = [subprocess.Popen([program, corpus], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     text=True) for _ in range(2)]
            for run in runs:
                output = run.communicate(timeout=600)[0]
                if run.returncode != 0:
                    failed.append("%s failed beside another replay:\n%s" % (name, output[-3000:]))
            left = sorted(os.listdir(temp))
            if left:
                failed.append("%s left %s in the temporary folder" % (name, left))
    if failed:
        print("check_fuzz_scratch: " + "\n".join(failed))
        sys.exit(1)
    print("check_fuzz_scratch: %d targets replayed twice at once, nothing left" % len(programs))


if __name__ == "__main__":
    main()
