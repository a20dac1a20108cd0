"""Runs the benchmarks that set the project beside an anchor, each program
once, pinned to one core, and prints every pair's medians and their ratio
(project / anchor), so that two runs of it are measured the same way: CPU
time (wall time where a row times a child process or the GPU's finish),
medians of interleaved repetitions, the address space's layout fixed, and
the machine's load printed before each program.

usage: bench-ratios.py [--core N] [--reps N] [--only PROGRAM] [BENCH_BUILD]

BENCH_BUILD defaults to build/bench (`make bench`). A program the build
lacks is named and skipped: the rig's benchmarks are built only with the
tests on as well (-DVORN_TESTS=ON in the bench build). The figures are for
reading; nothing here checks them.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

# Per program: its filter, the environment it runs in, and its pairs
# (label, project row, anchor row, metric). A metric is "cpu", "real" or the
# name of a counter; rows are the benchmarks' run names.
PROGRAMS = [
    ("SceneCullBench", "BM_SceneUpdateAndCull|BM_FlatAnchor", {}, [
        ("scene pass a leaf, 2,500 leaves, walk order / flat", "BM_SceneUpdateAndCull/25/5/0", "BM_FlatAnchor/25/5/0", "ns_per_leaf"),
        ("scene pass a leaf, 2,500 leaves, shuffled / flat", "BM_SceneUpdateAndCull/25/5/1", "BM_FlatAnchor/25/5/0", "ns_per_leaf"),
        ("scene pass a leaf, 160,000 leaves, walk order / flat", "BM_SceneUpdateAndCull/1600/5/0", "BM_FlatAnchor/1600/5/0", "ns_per_leaf"),
        ("scene pass a leaf, 160,000 leaves, shuffled / flat", "BM_SceneUpdateAndCull/1600/5/1", "BM_FlatAnchor/1600/5/0", "ns_per_leaf"),
        ("scene pass a leaf, walk order, 160,000 / 2,500 leaves", "BM_SceneUpdateAndCull/1600/5/0", "BM_SceneUpdateAndCull/25/5/0", "ns_per_leaf"),
        ("scene pass a leaf, shuffled, 160,000 / 2,500 leaves", "BM_SceneUpdateAndCull/1600/5/1", "BM_SceneUpdateAndCull/25/5/1", "ns_per_leaf"),
    ]),
    ("PhysicsBench", ".", {}, [
        ("physics step, chains, ours / Bullet", "BM_Chains_Ours", "BM_Chains_Bullet", "cpu"),
        ("physics step, stack, ours / Bullet", "BM_Stack_Ours", "BM_Stack_Bullet", "cpu"),
        ("physics step, resting boxes, ours / Bullet", "BM_Plane_Ours", "BM_Plane_Bullet", "cpu"),
    ]),
    ("CollisionQueryBench", "ContactPass", {}, [
        ("contact pass, 500 spheres, ours / Bullet", "BM_ContactPass_Ours", "BM_ContactPass_Bullet", "cpu"),
    ]),
    ("UIListViewBench", ".", {}, [
        ("list layout at rest, styled / flat", "ListLayout/0/0", "FlatTargets/0", "cpu"),
        ("list layout at rest, own height / flat", "ListLayout/0/1", "FlatTargets/0", "cpu"),
        ("list layout moving, styled / flat", "ListLayout/1/0", "FlatTargets/1", "cpu"),
        ("list layout moving, own height / flat", "ListLayout/1/1", "FlatTargets/1", "cpu"),
    ]),
    ("BlurBench", ".", {}, [
        ("glow blur / one copy, llvmpipe's threads", "BM_FastBlur", "BM_CopyPass", "cpu"),
    ]),
    ("BlurBench", ".", {"LP_NUM_THREADS": "0"}, [
        ("glow blur / one copy, llvmpipe in the calling thread", "BM_FastBlur", "BM_CopyPass", "cpu"),
    ]),
    ("ScenarioTickBench", "Fight", {}, [
        ("fight tick / plain loop, 24 units", "BM_ScenarioFight/12", "BM_PlainFightBaseline/12", "cpu"),
        ("fight tick / plain loop, 100 units", "BM_ScenarioFight/50", "BM_PlainFightBaseline/50", "cpu"),
        ("fight tick / plain loop, 400 units", "BM_ScenarioFight/200", "BM_PlainFightBaseline/200", "cpu"),
    ]),
    ("MissionHudBench", ".", {}, [
        ("mission HUD / its floor, closed", "MissionHudFrame/0", "SameQuadsThroughTheWriter/0", "cpu"),
        ("mission HUD / its floor, radar", "MissionHudFrame/1", "SameQuadsThroughTheWriter/1", "cpu"),
        ("mission HUD / its floor, aim", "MissionHudFrame/2", "SameQuadsThroughTheWriter/2", "cpu"),
    ]),
    ("SwingTrailBench", ".", {}, [
        ("swing trails / memcpy, vertices a second", "BM_SwingTrails", "BM_SwingMemcpy", "vertices_per_s"),
    ]),
    ("EffectsBench", ".", {}, [
        ("effects pass / plain transforms", "BM_EffectsUpdate", "BM_PlainEffectTransforms", "cpu"),
    ]),
    ("StartupBench", ".", {}, [
        ("headless first frame / bare EGL, 20 programs at 1280 x 720", "BM_HeadlessFirstFrame/manual_time",
         "BM_BareEGLStartup/20/1280/720/manual_time", "real"),
        ("headless first frame / bare EGL, 62 programs at 1920 x 1080", "BM_HeadlessFirstFrame/manual_time",
         "BM_BareEGLStartup/62/1920/1080/manual_time", "real"),
    ]),
    ("OperativeCardBench", ".", {}, [
        ("operative card refresh / plain read, 40 cards", "BM_Refresh40/real_time",
         "BM_SameParametersWithGetI32/real_time", "real"),
        ("operative cards drawn / the same quads, 40 cards", "BM_DrawCard40/real_time", "BM_SameQuadsWithFillRect/real_time", "real"),
    ]),
]


def load():
    try:
        with open("/proc/loadavg") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return "unknown"


def medians(program, pattern, env, core, reps):
    """The program's median rows by run name, or None when it did not run."""
    cmd = [program, "--benchmark_filter=" + pattern, "--benchmark_repetitions=%d" % reps,
           "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true",
           "--benchmark_format=json"]
    if shutil.which("taskset"):
        cmd = ["taskset", "-c", str(core)] + cmd
    if shutil.which("setarch"):
        cmd = ["setarch", "-R"] + cmd
    run = subprocess.run(cmd, env=dict(os.environ, **env), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        report = json.loads(run.stdout)
    except ValueError:
        return None
    rows = {}
    for row in report.get("benchmarks", []):
        if row.get("aggregate_name") == "median":
            rows[row["run_name"]] = row
    return rows


# A pair's two rows may be timed in different units.
NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def value(row, metric):
    """The row's figure as printed, its unit, and the figure in the unit pairs are divided in."""
    if metric in ("cpu", "real"):
        unit = row.get("time_unit", "ns")
        number = row[metric + "_time"]
        return number, unit, number * NS_PER_UNIT.get(unit, 1.0)
    number = row.get(metric)
    # An inverted rate (ns_per_leaf) is reported in seconds.
    if number is not None and metric.startswith("ns_per_"):
        number *= 1e9
        return number, "ns", number
    return number, "/s" if metric.endswith("_per_s") else "", number


def show(number):
    if number >= 1e6:
        return "%.4gM" % (number / 1e6)
    return "{:,.0f}".format(number) if number >= 1000 else "%.4g" % number


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build/bench")
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("--reps", type=int, default=9)
    parser.add_argument("--only", help="run this program's pairs only")
    args = parser.parse_args()
    if args.only and args.only not in [entry[0] for entry in PROGRAMS]:
        parser.error("no program %s: one of %s" % (args.only, ", ".join(sorted({entry[0] for entry in PROGRAMS}))))
    status = 0
    for name, pattern, env, pairs in PROGRAMS:
        if args.only and name != args.only:
            continue
        program = os.path.join(args.build, "bench", name)
        note = " ".join("%s=%s" % kv for kv in env.items())
        if not os.access(program, os.X_OK):
            print("## %s: not built, skipped" % name)
            continue
        print("## %s%s, core %d, load %s" % (name, " " + note if note else "", args.core, load()), flush=True)
        rows = medians(program, pattern, env, args.core, args.reps)
        if rows is None:
            print("   the program printed no report")
            status = 1
            continue
        for label, project, anchor, metric in pairs:
            if project not in rows or anchor not in rows:
                print("   %s: no row %s" % (label, project if project not in rows else anchor))
                status = 1
                continue
            (p, p_unit, p_base), (a, a_unit, a_base) = value(rows[project], metric), value(rows[anchor], metric)
            if p is None or a is None or not a_base:
                print("   %s: no %s" % (label, metric))
                status = 1
                continue
            print("   %-62s %s %s / %s %s = %.2f" % (label, show(p), p_unit, show(a), a_unit, p_base / a_base))
    print("## end, load %s" % load())
    return status


if __name__ == "__main__":
    sys.exit(main())
