#!/bin/sh
# One case of a batch (see cmake/TestBatches.cmake):
#   batched_test.sh MARK PROGRAM ARG...
# It passed when its batch's clean run left its mark, newer than the program;
# the mark is then emptied, so that a later run of the case alone does not
# read it again. Otherwise the case runs alone in a process of its own.
# Only the shell's own commands: a process more would cost as much again.
mark=$1
shift
if [ -s "$mark" ] && [ "$mark" -nt "$1" ]; then
	read -r seconds < "$mark"
	: > "$mark"
	echo "passed in its batch's process (${seconds} s)"
	exit 0
fi
exec "$@"
