"""Writes a documents folder whose profile draws the 3D scene at a low
resolution, for the frame checks that read only the interface to start
from (check_screenshot.LOW_RESOLUTION_PROFILE).

usage: low_resolution_profile.py WORK_DIR [--resolution R --name NAME] PROGRAM [ARG...]

The folder is WORK_DIR/NAME (low_resolution_documents unless told), made
again on every run; its profile's resolution setting is R (0, the lowest,
unless told).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layouts import low_resolution_profile  # noqa: E402


def main():
    work, program = sys.argv[1], sys.argv[2:]
    resolution, name = 0.0, "low_resolution_documents"
    while program[:1] in (["--resolution"], ["--name"]):
        if program[0] == "--resolution":
            resolution = float(program[1])
        else:
            name = program[1]
        program = program[2:]
    os.makedirs(work, exist_ok=True)
    print("the profile of resolution %g: %s" % (resolution, low_resolution_profile(work, program, resolution, name)))


if __name__ == "__main__":
    main()
