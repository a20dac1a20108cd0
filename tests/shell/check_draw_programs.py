"""Lists what each sample stage draws and refuses the engine's unlit default.

usage: check_draw_programs.py PROGRAM STAGE=SCRIPT...

Each STAGE runs headless at 512 x 384 (SCRIPT "-" for none: the title
screen) with the telnet console open. Once the stage draws meshes, its
"drawlist" (the meshes the last frame drew, each with its shader and
program) is printed, and the check fails when a mesh of any stage is
drawn by the active factory's default shader, marked DEFAULT: that
program takes neither the game's materials nor the time of day's light.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_mission_bodies import Console, free_port  # noqa: E402

ANSWER = re.compile(r"drawlist : (\d+) calls of (\d+) meshes\r?\n((?: .*\r?\n)*)")
PATIENCE = 240


def stage_list(program, script, log_path):
    port = free_port()
    args = [program, "--headless"] + ([script] if script != "-" else []) + \
        ["--size", "512x384", "--telnet", str(port), "--frames", "100000", "--frame-sleep", "0.02"]
    with open(log_path, "w") as log:
        run = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT)
    try:
        console = Console(port, run, log_path)
        deadline = time.time() + PATIENCE
        seen = None
        while time.time() < deadline and run.poll() is None:
            console.sock.sendall(b"drawlist\r\n")
            match = ANSWER.search(console.read(5, b"meshes\r\n") + console.read(1.0))
            # Asked twice alike: the stage has settled on what it draws.
            if match and int(match.group(2)) > 0:
                if seen is not None and seen.group(2) == match.group(2):
                    return match
                seen = match
            time.sleep(1.0)
        sys.exit("no frame of %s drew a mesh (its output: %s)" % (script, log_path))
    finally:
        run.kill()
        run.wait()


def main():
    program, stages = sys.argv[1], sys.argv[2:]
    folder = tempfile.mkdtemp(prefix="draw_programs_")
    faults = []
    for stage in stages:
        name, script = stage.split("=", 1)
        match = stage_list(program, script, os.path.join(folder, name + ".log"))
        print("%s: %s calls of %s meshes" % (name, match.group(1), match.group(2)))
        for line in match.group(3).splitlines():
            print("  " + line.strip())
            if line.rstrip().endswith(" DEFAULT"):
                faults.append("%s: %s" % (name, line.split()[0]))
    if faults:
        sys.exit("drawn by the engine's default program:\n  " + "\n  ".join(faults))
    return 0


if __name__ == "__main__":
    sys.exit(main())
