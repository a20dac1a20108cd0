"""Runs a batch of one test program's cases in one process and marks each
case that passed, for its own test (cmake/batched_test.sh) to report.

    run_test_batch.py RESULT_DIR PROGRAM CASE...

Marks are written only when the whole process ended cleanly: a failure, a
sanitizer's report or a leak found at exit leaves no marks, and every case of
the batch then runs alone, where its own result and report show. The batch
itself always passes: its cases report."""
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree


def main():
    result_dir, program, cases = sys.argv[1], sys.argv[2], sys.argv[3:]
    shutil.rmtree(result_dir, ignore_errors=True)
    passed_dir = os.path.join(result_dir, "passed")
    os.makedirs(passed_dir)
    report = os.path.join(result_dir, "report.xml")
    sys.stdout.flush()
    start = time.monotonic()
    try:
        code = subprocess.call([program, "--gtest_filter=" + ":".join(cases), "--gtest_output=xml:" + report])
    except OSError as error:
        print(f"batch did not start ({error}): each case runs alone")
        return 0
    seconds = time.monotonic() - start
    if code != 0 or not os.path.exists(report):
        print(f"batch of {len(cases)} cases ended with status {code} after {seconds:.1f} s: each case runs alone")
        return 0
    wanted = set(cases)
    times = []
    for case in ElementTree.parse(report).iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        clean = case.find("failure") is None and case.find("error") is None
        if name in wanted and clean and case.get("status") == "run" and case.get("result", "completed") == "completed":
            with open(os.path.join(passed_dir, name.replace("/", "%")), "w") as mark:
                mark.write(case.get("time", "0") + "\n")
            times.append(f"{name} {case.get('time', '0')}\n")
    # Each case's own seconds, for scripts/ctest-costs.sh.
    with open(os.path.join(result_dir, "times"), "w") as out:
        out.writelines(times)
    print(f"batch of {len(cases)} cases: {len(times)} passed in {seconds:.1f} s; any other case runs alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
