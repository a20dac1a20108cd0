#!/usr/bin/env bash
# The first hour's full walk on the optimised program with every frame
# stretched to 0.3 s, the three frames a second of a slow device, so taps
# that land between frames are played too. Its frames are kept in
# BUILD_DIR/first_hour_slow for a person to open. Where no X server can be
# started the walk skips, and so does this check.
#
#   scripts/check-slow-walk.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: check-slow-walk.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/first_hour_slow"
rm -rf "$out"
mkdir -p "$out"
python3 "$root/tests/shell/first_hour.py" --full --frame-sleep 0.3 "$root/tests/golden/play" "$out" "$build/vorn" \
  > "$out/walk.log" 2>&1
code=$?
if [ "$code" = 77 ]; then
  echo "check-slow-walk: skipped, no X server"
  exit 0
fi
if [ "$code" != 0 ]; then
  cat "$out/walk.log"
  echo "check-slow-walk: the walk at 0.3 s a frame failed (exit $code); its frames are in $out"
  exit 1
fi
grep -E "^first_hour: frames a second over" "$out/walk.log" || true
echo "check-slow-walk: the walk at 0.3 s a frame passed"
