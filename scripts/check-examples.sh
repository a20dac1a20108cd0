#!/usr/bin/env bash
# Runs every example script that has a golden transcript through the program
# of one build (the optimised one that `make run` ships) and compares what it
# prints with the golden file, as the sanitizer build's tests do. A differing
# transcript is kept next to the build for a person to diff.
#
#   scripts/check-examples.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-examples.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/examples-actual"
mkdir -p "$out"
status=0
checked=0
for golden in "$root"/tests/golden/examples/*.txt; do
  name=$(basename "$golden")
  script="$root/examples/$name"
  [ -f "$script" ] || { echo "check-examples: no script for $golden"; status=1; continue; }
  home=$(mktemp -d)
  set +e
  XDG_DATA_HOME="$home" "$build/vorn" --campaign easy < "$script" > "$out/$name.raw"
  code=$?
  set -e
  rm -rf "$home"
  # The save-slot summary carries the clock's date (a zero date is a fault),
  # a save names the machine that wrote it, and how many saves the cloud's
  # busy gate lets through depends on when its store's thread finishes.
  sed -E -e 's/date=[1-9][0-9]*/date=<date>/g' \
    -e 's/(APPSAVE_DEVICE_(MODEL|NAME)) = "[^"]+"/\1 = "<device>"/' \
    -e 's/APPSAVE_REVISION = [0-9]+/APPSAVE_REVISION = <revision>/' "$out/$name.raw" > "$out/$name"
  if [ "$code" -ne 0 ]; then
    echo "check-examples: $name: the program exited with $code"
    status=1
  elif ! cmp -s "$out/$name" "$golden"; then
    echo "check-examples: $name differs from its golden transcript: diff $golden $out/$name"
    status=1
  fi
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "check-examples: no golden transcripts found"; exit 1; }
[ "$status" -eq 0 ] && echo "check-examples: $checked transcripts match"
exit "$status"
