#!/usr/bin/env python3
"""What the program holds over a long run: a console campaign plays the base
camp, then the world map with the squad travelling, for two thousand frames
each after a warm-up, and its resident memory ends each stretch about where it
began.

It runs the optimised program `make run` ships, not the sanitizer build's: the
address sanitizer's allocator grows its own holdings by some 150 bytes a frame
where the program's stay flat, and on a loaded machine by more than the bound,
so there a reading measured the sanitizer as much as the program. Nothing is
asserted on time: the lines run one a frame on the fixed step, and the memory
is read when the run prints a mark.

usage: check_held_memory.py VORN
"""
import os
import subprocess
import sys
import tempfile

# Frames a stage runs before its first reading: its models, textures and the
# driver's shader variants are made by then, and the allocators have settled.
WARM_FRAMES = 1000
# An arena grows in steps of some hundred KiB; two thousand frames leave room
# for one and still catch a grower of 1 KiB a frame.
MEASURED_FRAMES = 2000
# The growers this guards against held about 1 KiB a frame and more, and a
# frame that left this much behind would hold 160 MiB an hour.
HELD_BYTES_PER_FRAME = 768


def resident_bytes(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return -1


def frames(count):
    return "\n" * count


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    vorn = os.path.abspath(sys.argv[1])
    lines = (frames(WARM_FRAMES) + "echo held_camp_start\n" + frames(MEASURED_FRAMES) + "echo held_camp_end\n"
             "sim deploy dp_0\nsim move_plan -660 -564\nsim move_start\n" +
             frames(WARM_FRAMES) + "echo held_map_start\n" + frames(MEASURED_FRAMES) + "echo held_map_end\n")
    with tempfile.TemporaryDirectory(prefix="vorn-held-") as home:
        script = os.path.join(home, "lines.txt")
        with open(script, "w") as out:
            out.write(lines)
        env = dict(os.environ, XDG_DATA_HOME=home,
                   # Mesa's rasterizer threads' scene memory rises and falls by
                   # megabytes from frame to frame; on the main thread it stays still.
                   LP_NUM_THREADS="0",
                   # The rasterizer still takes its scene's bins in blocks of
                   # 64 KiB, some hundreds a frame, and frees them all. Where the
                   # heap placed them moved its top, and resident memory with it,
                   # by up to 2 MiB in a stretch whose bytes in use stayed within
                   # the same 3 MiB band throughout. Blocks that size are mapped
                   # and given back one by one instead, so what stays resident is
                   # what the program and the driver hold.
                   GLIBC_TUNABLES="glibc.malloc.mmap_threshold=65536")
        with open(script) as stdin:
            run = subprocess.Popen([vorn, "--size", "32x24", "--campaign", "easy"], stdin=stdin,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
            readings = {}
            output = []
            for line in run.stdout:
                output.append(line)
                if line.startswith("held_"):
                    readings[line.strip()] = resident_bytes(run.pid)
            status = run.wait()
    transcript = "".join(output) + f"exit status {status}\n"
    failures = []
    if "squad is now moving" not in transcript:
        failures.append("the squad never moved on the world map")
    for stage in ("camp", "map"):
        start = readings.get(f"held_{stage}_start", -1)
        end = readings.get(f"held_{stage}_end", -1)
        if start <= 0 or end <= 0:
            failures.append(f"{stage}: no reading (start {start}, end {end})")
            continue
        held = end - start
        print(f"{stage}: from {start} to {end} bytes ({held / MEASURED_FRAMES:.0f} bytes a frame)")
        if held >= HELD_BYTES_PER_FRAME * MEASURED_FRAMES:
            failures.append(f"{stage}: held {held} bytes over {MEASURED_FRAMES} frames, "
                            f"bound {HELD_BYTES_PER_FRAME * MEASURED_FRAMES}")
    if failures:
        sys.stdout.write(transcript[-4000:])
        for failure in failures:
            print("FAIL:", failure)
        return 1
    print("held memory: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
