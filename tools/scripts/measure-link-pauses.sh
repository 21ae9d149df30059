#!/usr/bin/env bash
# Measures the link's pauses and whole transfers of the Linux and the
# Windows build (under wine) against the radio simulator with
# --strict-pauses, at full speed (no --line-speed): kv570-tool read, and
# kv570-tool write --no-backup (PROGRAM RADIO's exchanges: three identity
# bytes, bytes 62 and 59, blocks 4 to 127). For each it prints the tool's
# JSON line (with its seconds) and the simulator's summary: the least and
# median pause of each kind and what the pauses add up to at least. Then
# what the progress bar costs a line-speed read on each build: kv570-tool
# read with standard error a terminal (the bar drawn, through script(1)) and
# with it a file (no bar).
# Needs build/ and build-windows/ built (bash tools/scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
wine=$(command -v wine64 || dpkg -L wine64 | grep -m1 '/wine64$')
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")

work=$(mktemp -d "${TMPDIR:-/tmp}/kv570-pauses-XXXXXX")
WINEPREFIX="$work/wine"
mkdir "$WINEPREFIX"
export WINEPREFIX WINEDEBUG=-all
finish() {
  "$wineserver" -k 2> /dev/null || true
  "$wineserver" -w 2> /dev/null || true
  rm -rf "$work"
}
trap finish EXIT
"$wineserver" -p > /dev/null 2>&1
"$wine" wineboot -i > /dev/null 2>&1

# start_simulator BUILD SIMULATOR-OPTIONS...: a simulator of its own, and
# in `tool` the command line of BUILD's kv570-tool connected to it.
start_simulator() {
  local build=$1
  shift
  coproc sim { exec "$top/build/kv570-radio-sim" --strict-pauses "$@" 2> "$work/sim.err"; }
  local device
  read -r device <&"${sim[0]}"
  tool=("$top/build/kv570-tool" --device "$device")
  if [ "$build" = windows ]; then
    ln -sfn "$device" "$WINEPREFIX/dosdevices/com1"
    tool=("$wine" "$top/build-windows/kv570-tool.exe" --port 1)
  fi
}

stop_simulator() {
  kill -TERM "$sim_PID"
  wait "$sim_PID" || true
}

# measure BUILD OPERATION TOOL-ARGUMENTS...: one simulator for one operation.
measure() {
  local build=$1 operation=$2
  shift 2
  start_simulator "$build"
  echo "== $build, $operation"
  (cd "$work" && "${tool[@]}" "$@" | tr -d '\r')
  stop_simulator
  grep -v 'radio on' "$work/sim.err"
}

# measure_bar BUILD bar|no-bar: one line-speed read, its seconds as the JSON gives them.
measure_bar() {
  local build=$1 bar=$2
  start_simulator "$build" --line-speed
  local command
  command=$(printf '%q ' "${tool[@]}" read --json "$build-$bar.ROM")
  if [ "$bar" = bar ]; then
    (cd "$work" && script -qec "$command > out.txt 2> /dev/tty" /dev/null > /dev/null)
  else
    (cd "$work" && eval "$command" > "$work/out.txt" 2> "$work/err.txt")
  fi
  echo "== $build, line-speed read, $bar: $(tr -d '\r' < "$work/out.txt" | grep -o '"seconds":[0-9.]*' || true)"
  stop_simulator
}

for build in linux windows; do
  measure "$build" read read --json "$build.ROM"
  measure "$build" program write --no-backup --json "$build.ROM"
done
for build in linux windows; do
  for bar in bar no-bar; do measure_bar "$build" "$bar"; done
done
