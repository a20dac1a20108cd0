"""Runs one test program's cases in one process and marks each case that
passed, for its own test (cmake/batched_test.sh) to report.

    run_test_batch.py --whole RESULT_DIR PROGRAM [LEFT_OUT_CASE...]
    run_test_batch.py --after WHOLE_DIR RESULT_DIR PROGRAM CASE...

The program's whole run (--whole) runs every case but those left out (the
ones that run alone); it fails unless the process ended cleanly, so that a
fault that only a whole run shows (a leak one case leaves for the exit of a
later one's process) is reported. A batch runs the cases named, unless the
whole run (its WHOLE_DIR) has marked them all already; the batch itself
always passes: its cases report.

Marks are written only when the process ended cleanly: a failure, a
sanitizer's report or a leak found at exit leaves no marks, and every case
then runs in its batch, or alone when its batch did not end cleanly either,
where its own result and report show."""
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree


def mark_name(case):
    return case.replace("/", "%")


def all_marked(whole_dir, program, cases):
    """True when the whole run marked every case since the program was built."""
    built = os.path.getmtime(program)
    for case in cases:
        mark = os.path.join(whole_dir, "passed", mark_name(case))
        try:
            if os.path.getsize(mark) == 0 or os.path.getmtime(mark) <= built:
                return False
        except OSError:
            return False
    return True


def run(result_dir, program, gtest_filter, wanted):
    """Runs the program on the filter; returns (ended cleanly, summary line).
    Marks the cases that passed, of those wanted (None: any)."""
    passed_dir = os.path.join(result_dir, "passed")
    os.makedirs(passed_dir)
    report = os.path.join(result_dir, "report.xml")
    sys.stdout.flush()
    start = time.monotonic()
    try:
        code = subprocess.call([program, "--gtest_filter=" + gtest_filter, "--gtest_output=xml:" + report])
    except OSError as error:
        return False, f"did not start ({error})"
    seconds = time.monotonic() - start
    if code != 0 or not os.path.exists(report):
        return False, f"ended with status {code} after {seconds:.1f} s"
    times = []
    for case in ElementTree.parse(report).iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        clean = case.find("failure") is None and case.find("error") is None
        if (wanted is None or name in wanted) and clean and case.get("status") == "run" and \
                case.get("result", "completed") == "completed":
            with open(os.path.join(passed_dir, mark_name(name)), "w") as mark:
                mark.write(case.get("time", "0") + "\n")
            times.append(f"{name} {case.get('time', '0')}\n")
    # Each case's own seconds, for scripts/ctest-costs.sh.
    with open(os.path.join(result_dir, "times"), "w") as out:
        out.writelines(times)
    return True, f"{len(times)} passed in {seconds:.1f} s"


def main():
    args = sys.argv[1:]
    if args[:1] == ["--whole"]:
        result_dir, program, left_out = args[1], args[2], args[3:]
        shutil.rmtree(result_dir, ignore_errors=True)
        clean, summary = run(result_dir, program, "-" + ":".join(left_out) if left_out else "*", None)
        if not clean:
            print(f"the program's whole run {summary}: each case runs in its batch")
            return 1
        print(f"the program's whole run: {summary}")
        return 0
    whole_dir = None
    if args[:1] == ["--after"]:
        whole_dir, args = args[1], args[2:]
    result_dir, program, cases = args[0], args[1], args[2:]
    shutil.rmtree(result_dir, ignore_errors=True)
    if whole_dir and all_marked(whole_dir, program, cases):
        print(f"batch of {len(cases)} cases: all passed in the program's whole run")
        return 0
    clean, summary = run(result_dir, program, ":".join(cases), set(cases))
    if not clean:
        print(f"batch of {len(cases)} cases {summary}: each case runs alone")
    else:
        print(f"batch of {len(cases)} cases: {summary}; any other case runs alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
