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
bash tools/scripts/install-packages.sh > /dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" > /dev/null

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

sim_output=$(mktemp)
# shellcheck disable=SC2086 # the options are words
(cd "$start_dir" && exec "$top/build/kv570-radio-sim" ${KV570_SIM_OPTIONS:-}) > "$sim_output" 2> /dev/null &
sim_pid=$!
stop_simulator() {
  kill "$sim_pid" 2> /dev/null || true
  wait "$sim_pid" 2> /dev/null || true
  rm -f "$sim_output"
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
  echo "run.sh: the radio simulator did not start" >&2
  exit 1
fi
export KV570_COM1=${KV570_COM1:-$device}
export KV570_COM2=${KV570_COM2:-$device}
status=0
cd "$start_dir"
"$top/build/kv570" "$@" || status=$?
exit $status
