#!/usr/bin/env bash
# Runs every example script that has a golden transcript through the program
# of one build (the optimised one that `make run` ships) and compares what it
# prints with the golden file, as the sanitizer build's tests do. A differing
# transcript is kept next to the build for a person to diff. Then it runs
# the commands the pages give a reader (below).
#
#   scripts/check-examples.sh BUILD_DIR
#   CHECK_PAGES=0 scripts/check-examples.sh BUILD_DIR   (the transcripts only)
set -euo pipefail
build=${1:?usage: check-examples.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/examples-actual"
mkdir -p "$out"
# The transcripts: one console run each, in turn, on one core. They run
# beside the pages' commands below, of which the headless page's fifty, one
# after another, are the longest part of this check.
check_transcripts() {
  local status=0 checked=0 golden name script home code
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
  [ "$checked" -gt 0 ] || { echo "check-examples: no golden transcripts found"; return 1; }
  [ "$status" -eq 0 ] && echo "check-examples: $checked transcripts match"
  return "$status"
}
status=0

# The pages' own commands, as a reader copies them onto a fresh clone: every
# line of README.md and docs/*.md that runs the program (an indented command
# line, or a table cell that opens with the command in backticks), with the
# printf lines that write its input, runs as written, page by page in one
# folder of its own (a page's later lines may use what its earlier ones
# wrote), and must end with exit code 0 and write the screenshot it names.
# A screenshot's line given twice (the headless page's table and its
# section) runs once. A window's, a telnet console's and a placeholder's
# lines need a person or a server and are left to them.
pages_out="$(realpath "$build")/pages-actual"
rm -rf "$pages_out"
mkdir -p "$pages_out"
page_commands() {
  awk '
    function emit(cmd) {
      if (cmd ~ /^(\(?printf |build\/release\/vorn )/ && cmd !~ /--window|--telnet|xvfb-run|PORT/) print cmd
    }
    /^\| `build\/release\/vorn / { cell = $0; sub(/^\| `/, "", cell); sub(/`.*$/, "", cell); emit(cell); next }
    /^    [^ ]/ || (pending != "" && /^     /) {
      line = $0; sub(/^ +/, "", line)
      if (pending != "") line = pending " " line
      if (line ~ /(\\|\|)$/) { sub(/\\$/, "", line); pending = line; next }
      pending = ""; emit(line); next
    }
    { pending = "" }
  ' "$1" | awk '!/--screenshot/ || !seen[$0]++'
}
run_page() {
  local page=$1 name work code=0 cmd shot
  name=$(basename "$page" .md)
  work=$(mktemp -d)
  mkdir -p "$work/build/release" "$work/home"
  ln -s "$(realpath "$build")/vorn" "$work/build/release/vorn"
  ln -s "$root/examples" "$work/examples"
  ln -s "$root/tests" "$work/tests"
  while IFS= read -r cmd; do
    shot=$(sed -nE 's/.*--screenshot ([^ ]+).*/\1/p' <<<"$cmd")
    set +e
    (cd "$work" && XDG_DATA_HOME="$work/home" timeout 600 bash -c "$cmd" </dev/null >>"$pages_out/$name.log" 2>&1)
    code=$?
    set -e
    if [ "$code" -ne 0 ]; then
      echo "check-examples: $name.md: exit code $code: $cmd"
      return 1
    fi
    if [ -n "$shot" ] && [ ! -s "$work/$shot" ]; then
      echo "check-examples: $name.md: no $shot written: $cmd"
      return 1
    fi
  done < <(page_commands "$page")
  rm -rf "$work"
}

# They cost more than the transcripts (some eighteen minutes of a loaded
# fifteen-core machine, most of it the headless page's large frames), so
# CHECK_PAGES=0 leaves them out of a quick run.
if [ "${CHECK_PAGES:-1}" = 0 ]; then
  check_transcripts || status=1
  exit "$status"
fi
check_transcripts > "$out/transcripts.log" 2>&1 &
transcripts=$!
# The headless page, the longest, starts first.
pages=("$root/docs/headless.md" "$root/README.md")
for page in "$root"/docs/*.md; do
  [ "$page" = "$root/docs/headless.md" ] || pages+=("$page")
done
commands=0
for page in "${pages[@]}"; do
  commands=$((commands + $(page_commands "$page" | wc -l)))
done
[ "$commands" -gt 0 ] || { echo "check-examples: no commands found on the pages"; exit 1; }
# The pages run side by side, a few at a time (the transcripts' run among
# them): llvmpipe spreads each frame over the cores already.
pids=()
for page in "${pages[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge 3 ]; do wait -n || true; done
  run_page "$page" > "$pages_out/$(basename "$page" .md).status" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
done
wait "$transcripts" || status=1
cat "$out/transcripts.log"
cat "$pages_out"/*.status
if [ "$failed" -ne 0 ]; then
  echo "check-examples: a page's command failed; what it printed is in $pages_out"
  status=1
else
  echo "check-examples: the pages' $commands commands ran"
fi
exit "$status"
