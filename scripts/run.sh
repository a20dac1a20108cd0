#!/bin/bash
# `make run`: the game as the device starts it, at the title screen in a
# window, wherever a display is; the console mode where no window can open,
# with the reason in one line. The console mode draws nothing but still
# starts OpenGL ES headless (Mesa's EGL): where EGL itself is missing the
# program says what to install, and neither mode runs. Arguments go to the
# program unchanged, so the console mode and every other mode stay one
# option away.
program=$1
shift
if [ $# -gt 0 ]; then
	exec "$program" "$@"
fi
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
	echo "vorn: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the console mode"
	exec "$program"
fi
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# The window's errors stay on the terminal and are kept for the reason.
"$program" --window 2> >(tee "$errors" >&2)
code=$?
wait $! 2>/dev/null
# Only a window that could not open falls back; without OpenGL ES the
# console would fail the same way.
reason=$(sed -n 's/^vorn: no window: \([^;]*\).*/\1/p' "$errors" | head -n 1)
if [ "$code" -ne 0 ] && [ -n "$reason" ]; then
	echo "vorn: no window ($reason): the console mode"
	rm -f "$errors"
	exec "$program"
fi
exit "$code"
