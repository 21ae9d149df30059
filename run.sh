#!/usr/bin/env bash
# Sets up what is missing, builds and starts the program; arguments are passed on
# (for example -M for a monochrome screen, -2 for COM2).
# When no device is named for the selected port (KV570_COM1 / KV570_COM2), the
# program talks to a simulated radio (kv570-radio-sim) that lives as long as it;
# KV570_SIM_OPTIONS passes options to the simulator (see kv570-radio-sim --help).
# The program runs in the folder run.sh was started from: SAVE and LOAD keep
# their .ROM files there.
set -euo pipefail
start_dir=$PWD
cd "$(dirname "$0")"
top=$PWD
# One line for each step; what the steps print goes to a log, shown only
# when a step fails.
mkdir -p build
log=$top/build/run.log
: > "$log"
step() {
  local what=$1
  shift
  echo "run.sh: $what"
  if ! "$@" >> "$log" 2>&1; then
    echo "run.sh: $what failed; the whole output is in $log, its end:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}
step "checking the Debian packages the build needs" bash tools/scripts/install-packages.sh
step "configuring the build in build/" cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "building kv570, kv570-tool and kv570-radio-sim" \
  cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target kv570 kv570-tool kv570-radio-sim

# The port the option word selects, as the program reads it.
word=${1:-}
port=1
[[ ${word:1:1} == 2 ]] && port=2
[[ ${word:2:1} == 1 ]] && port=1
[[ ${word:2:1} == 2 ]] && port=2
named=KV570_COM$port
if [[ -n ${!named:-} ]]; then
  cd "$start_dir"
  exec "$top/build/kv570" "$@"
fi

echo "run.sh: starting the radio simulator kv570-radio-sim ${KV570_SIM_OPTIONS:-}"
sim_output=$(mktemp)
sim_errors=$(mktemp)
# shellcheck disable=SC2086 # the options are words
(cd "$start_dir" && exec "$top/build/kv570-radio-sim" ${KV570_SIM_OPTIONS:-}) > "$sim_output" 2> "$sim_errors" &
sim_pid=$!
stop_simulator() {
  kill "$sim_pid" 2> /dev/null || true
  wait "$sim_pid" 2> /dev/null || true
  rm -f "$sim_output" "$sim_errors"
}
trap stop_simulator EXIT
trap 'exit 130' INT TERM HUP
device=
for _ in $(seq 50); do
  device=$(head -n 1 "$sim_output")
  [[ -n $device ]] && break
  kill -0 "$sim_pid" 2> /dev/null || break
  sleep 0.1
done
if [[ -z $device ]]; then
  # Its own words say why: a bad option, a .ROM file it cannot read.
  echo "run.sh: the radio simulator did not start:" >&2
  cat "$sim_errors" >&2
  exit 1
fi
export KV570_COM1=${KV570_COM1:-$device}
export KV570_COM2=${KV570_COM2:-$device}
status=0
cd "$start_dir"
"$top/build/kv570" "$@" || status=$?
exit $status
