#!/usr/bin/env bash
# Writes tests/ctest_costs.txt from the cost record of a sanitizer build's
# whole test run (default build/asan), keeping the tests that took half a
# second or more: the record that a fresh build folder starts from, so that
# ctest -j starts the slowest tests first.
#   scripts/ctest-costs.sh [BUILD_DIR]
set -euo pipefail
root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
record=${1:-$root/build/asan}/Testing/Temporary/CTestCostData.txt
[ -f "$record" ] || { echo "no cost record: $record (run the tests there first)" >&2; exit 1; }
# Each line: name, runs, average seconds; the failed tests follow "---".
awk '$0 == "---" { exit } NF == 3 && $3 >= 0.5 { print $1, 1, $3 }' "$record" | sort -k3,3nr > "$root/tests/ctest_costs.txt"
echo "---" >> "$root/tests/ctest_costs.txt"
echo "$(($(wc -l < "$root/tests/ctest_costs.txt") - 1)) tests in tests/ctest_costs.txt"
