"""Chooses German in a fresh documents folder on the console, saves, and
starts the program again on that folder: the profile read at the second
start must hold the language.

usage: check_profile_language.py OUT_DIR PROGRAM ARG...

A fresh profile is made from the defaults' node; its saved file held the
defaults' empty language whatever was chosen, so the next start fell back
to the system's language.
"""
import os
import shutil
import subprocess
import sys


def run(program, documents, lines):
    args = list(program) + ["--documents", documents]
    for line in lines:
        args += ["--exec", line]
    return subprocess.run(args, capture_output=True, text=True, timeout=600)


def main():
    out_dir, program = sys.argv[1], sys.argv[2:]
    documents = os.path.join(out_dir, "profile_language")
    shutil.rmtree(documents, ignore_errors=True)
    os.makedirs(documents)
    first = run(program, documents, ['set /gamestate.profile.settings.language = "de"', "game_save"])
    second = run(program, documents, ["ls /gamestate.profile.settings"])
    listing = [line.strip() for line in second.stdout.splitlines() if "language" in line]
    print("second start: %s" % (listing or "no language line"))
    if first.returncode != 0 or second.returncode != 0:
        print("exit codes %d and %d\n%s%s" % (first.returncode, second.returncode, first.stderr[-2000:],
                                                second.stderr[-2000:]))
        return 1
    if listing != ['string language = "de"']:
        print("the language chosen before the save is not in the profile read at the next start")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
