"""Reads make's output on standard input, copies it to a log file, and
prints the wall time of each command make echoes (a phase) and the total.
Exits with make's status as the pipe reports it (the last line 'make: ***'
marks a failure)."""
import sys
import time

log = open(sys.argv[1], "w")
phases = []
start = time.monotonic()
failed = False
for line in sys.stdin:
    log.write(line)
    log.flush()
    now = time.monotonic()
    # make echoes each recipe line before it runs it.
    if line.startswith(("bash ", "cmake ", "cd ", "CC=", "ctest ")):
        if phases:
            phases[-1][2] = now
        phases.append([line.strip()[:90], now, None])
    if line.startswith("make: ***") or line.startswith("make[1]: ***"):
        failed = True
end = time.monotonic()
if phases:
    phases[-1][2] = end
for name, t0, t1 in phases:
    print(f"  {t1 - t0:8.1f} s  {name}")
print(f"  {end - start:8.1f} s  total ({(end - start) / 60:.1f} min){'  FAILED' if failed else ''}")
sys.exit(1 if failed else 0)
