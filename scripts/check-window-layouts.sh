#!/usr/bin/env bash
# The pause pages and the radial menu, opened by the pointer in a window at
# each device size, checked from the interface's tree as the headless
# layout check checks the other screens (tests/shell/check_window_layouts.py).
# Where no X server can be started the check skips.
#
#   scripts/check-window-layouts.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: check-window-layouts.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/window_layouts"
rm -rf "$out"
python3 "$root/tests/shell/check_window_layouts.py" "$out" "$build/vorn"
code=$?
if [ "$code" = 77 ]; then
  echo "check-window-layouts: skipped, no X server"
  exit 0
fi
exit $code
