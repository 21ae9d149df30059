#!/usr/bin/env bash
# The fuzz stage of the tests: builds the libFuzzer targets of tests/fuzz with
# clang into build-fuzz/ (AddressSanitizer and UndefinedBehaviorSanitizer on)
# and runs each for a short time, side by side, from the seed corpus in
# tests/fuzz/corpus/<target>. A crash, a broken round trip or a hang fails
# the stage; the input that did it is kept in build-fuzz/fuzz-findings/ and
# shown. Without clang++ or its libFuzzer the stage is skipped with a line.
#   KV570_FUZZ_SECONDS  seconds each target runs (default 60)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${KV570_FUZZ_SECONDS:-60}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(decode rom_reader settings_sheet channel_csv chirp_csv)

if ! command -v clang++ > /dev/null; then
  echo "fuzz-short.sh: skipped: clang++ is not installed"
  exit 0
fi
probe=$(mktemp -d "${TMPDIR:-/tmp}/kv570-fuzz-probe-XXXXXX")
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2> /dev/null; then
  echo "fuzz-short.sh: skipped: clang++ has no libFuzzer (-fsanitize=fuzzer)"
  exit 0
fi

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV570_FUZZ=ON -DKV570_SANITIZE=ON \
  -DKV570_WERROR=ON -DBUILD_TESTING=OFF > /dev/null
programs=()
for target in "${targets[@]}"; do programs+=("kv570_${target}_fuzz"); done
if ! cmake --build build-fuzz -j "$jobs" --target "${programs[@]}" > build-fuzz/build.log 2>&1; then
  tail -n 40 build-fuzz/build.log
  echo "fuzz-short.sh: the fuzz targets did not build (build-fuzz/build.log)"
  exit 1
fi

# Each target grows its own corpus in build-fuzz/ and reads the seeds beside it.
declare -A pids
for target in "${targets[@]}"; do
  corpus=build-fuzz/fuzz-corpus/$target
  findings=build-fuzz/fuzz-findings/$target
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  options=(-max_total_time="$seconds" -timeout=60 -artifact_prefix="$findings/")
  [ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
  seeds=()
  [ -d "tests/fuzz/corpus/$target" ] && seeds=("tests/fuzz/corpus/$target")
  "build-fuzz/kv570_${target}_fuzz" "${options[@]}" "$corpus" "${seeds[@]}" > "build-fuzz/fuzz-$target.log" 2>&1 &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  log=build-fuzz/fuzz-$target.log
  if wait "${pids[$target]}"; then
    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log")
    echo "fuzz-short.sh: $target: ${runs:-?} inputs in ${seconds} s, nothing found"
    continue
  fi
  status=1
  echo "fuzz-short.sh: $target: FAILED (the whole output is in $log):"
  grep -v '^#[0-9]\|^INFO:' "$log" | head -n 40
  for input in "build-fuzz/fuzz-findings/$target"/*; do
    [ -f "$input" ] || continue
    echo "fuzz-short.sh: $target: the input, kept as $input (rerun: build-fuzz/kv570_${target}_fuzz $input):"
    od -A d -c "$input" | head -n 20
  done
done
exit $status
