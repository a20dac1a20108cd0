"""Writes a documents folder whose profile draws the 3D scene at the lowest
resolution, for the frame checks that read only the interface to start
from (check_screenshot.LOW_RESOLUTION_PROFILE).

usage: low_resolution_profile.py WORK_DIR PROGRAM [ARG...]

The folder is WORK_DIR/low_resolution_documents, made again on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layouts import low_resolution_profile  # noqa: E402


def main():
    work, program = sys.argv[1], sys.argv[2:]
    os.makedirs(work, exist_ok=True)
    print("the profile of the lowest resolution: %s" % low_resolution_profile(work, program))


if __name__ == "__main__":
    main()
