#!/usr/bin/env bash
# Times the README's test command as CI would run it: a fresh clone in a
# scratch folder, two cores (taskset -c 0,1, JOBS=2). It runs twice, first
# with an empty compiler cache of its own, then again on a second fresh clone
# (in the same place) with that cache warm, and prints the wall time of each phase (each command
# make runs: the dependencies, each configuration's configure and build, each
# test run) and the total of each run.
#   scripts/ci-time.sh [REV] [--cold-only]
# CI_TIME_CPUS picks the two cores (default 0,1).
set -euo pipefail
src=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
rev=HEAD
cold_only=0
for a in "$@"; do
  case "$a" in
    --cold-only) cold_only=1 ;;
    *) rev=$a ;;
  esac
done
# Both runs build the same commit, resolved once: the checkout may move on
# while the first run goes.
rev=$(git -C "$src" rev-parse "$rev")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorn-ci-time.XXXXXX")
export CCACHE_DIR="$scratch/ccache"
mkdir -p "$CCACHE_DIR"

run() {
  # Both runs clone to the same path: CMake's batches of sources in the
  # test builds name their sources by absolute path, so a clone elsewhere
  # recompiles them (unbatched builds share the cache between clones).
  local label=$1 dir="$scratch/vorn"
  rm -rf "$dir"
  git clone -q "$src" "$dir"
  git -C "$dir" checkout -q "$rev"
  echo "== $label: $(git -C "$dir" log -1 --format='%h %s' | cut -c1-72)"
  (cd "$dir" && taskset -c "${CI_TIME_CPUS:-0,1}" make test JOBS=2 2>&1) | python3 -u "$src/scripts/phase_times.py" "$scratch/$label.log"
}

run cold
[ "$cold_only" = 1 ] || run warm
echo "logs and clones: $scratch"
