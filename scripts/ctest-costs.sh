#!/usr/bin/env bash
# Writes tests/ctest_costs.txt from the cost record of a sanitizer build's
# whole test run (default build/asan), keeping the tests that took half a
# second or more: the record that a fresh build folder starts from, so that
# ctest -j starts the slowest tests first, and from which a build with test
# batches (VORN_TEST_BATCHES) tells the slow cases, which run alone, from the
# quick ones. A case that passed in its program's whole run or in a batch is
# recorded with its own seconds in that process (test-batches/*/times), not
# its report's.
#   scripts/ctest-costs.sh [BUILD_DIR]
set -euo pipefail
root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
build=${1:-$root/build/asan}
record=$build/Testing/Temporary/CTestCostData.txt
[ -f "$record" ] || { echo "no cost record: $record (run the tests there first)" >&2; exit 1; }
# Each line: name, runs, average seconds; the failed tests follow "---".
# Batch times: name, seconds.
shopt -s nullglob
awk 'FILENAME != ARGV[ARGC - 1] { batch[$1] = $2; next }
     $0 == "---" { exit }
     NF == 3 { s = ($1 in batch) ? batch[$1] : $3; if (s >= 0.5) print $1, 1, s }' \
  "$build"/test-batches/*/times "$record" | sort -k3,3nr > "$root/tests/ctest_costs.txt"
echo "---" >> "$root/tests/ctest_costs.txt"
echo "$(($(wc -l < "$root/tests/ctest_costs.txt") - 1)) tests in tests/ctest_costs.txt"
