#!/bin/sh
# One case of a batch (see cmake/TestBatches.cmake):
#   batched_test.sh WHOLE_MARK BATCH_MARK PROGRAM ARG...
# It passed when the program's whole run or its batch's run ended cleanly
# and left its mark, newer than the program; the mark is then emptied, so
# that a later run of the case alone does not read it again. Otherwise the
# case runs alone in a process of its own.
# Only the shell's own commands: a process more would cost as much again.
whole=$1
batch=$2
shift 2
for mark in "$whole" "$batch"; do
	if [ -s "$mark" ] && [ "$mark" -nt "$1" ]; then
		read -r seconds < "$mark"
		: > "$mark"
		if [ "$mark" = "$whole" ]; then
			echo "passed in the program's whole run (${seconds} s)"
		else
			echo "passed in its batch's process (${seconds} s)"
		fi
		exit 0
	fi
done
exec "$@"
