#!/usr/bin/env bash
# Measures what the progress bar costs a line-speed read (simulator with
# --line-speed --strict-pauses) on the Linux and the Windows build (under
# wine): kv570-tool read with standard error a terminal (the bar drawn,
# through script(1)) and with it a file (no bar). Prints the seconds of each
# read as the tool's JSON gives them. Needs build/ and build-windows/ built
# (bash tools/scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
wine=$(command -v wine64 || dpkg -L wine64 | grep -m1 '/wine64$')
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")

work=$(mktemp -d "${TMPDIR:-/tmp}/kv570-bar-XXXXXX")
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

# measure BUILD bar|no-bar: one line-speed read against a simulator of its own.
measure() {
  local build=$1 bar=$2
  coproc sim { exec "$top/build/kv570-radio-sim" --line-speed --strict-pauses 2> "$work/sim.err"; }
  local device
  read -r device <&"${sim[0]}"
  local tool=("$top/build/kv570-tool" --device "$device")
  if [ "$build" = windows ]; then
    ln -sfn "$device" "$WINEPREFIX/dosdevices/com1"
    tool=("$wine" "$top/build-windows/kv570-tool.exe" --port 1)
  fi
  local command
  command=$(printf '%q ' "${tool[@]}" read --json "$build-$bar.ROM")
  local line
  if [ "$bar" = bar ]; then
    (cd "$work" && script -qec "$command > out.txt 2> /dev/tty" /dev/null > /dev/null)
  else
    (cd "$work" && eval "$command" > "$work/out.txt" 2> "$work/err.txt")
  fi
  line=$(tr -d '\r' < "$work/out.txt" | grep -o '"seconds":[0-9.]*' | tail -1 || true)
  echo "$build, $bar: $line"
  kill -TERM "$sim_PID"
  wait "$sim_PID" || true
}

for build in ${KV570_BUILDS:-linux windows}; do
  for bar in bar no-bar; do measure "$build" "$bar"; done
done
