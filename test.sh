#!/usr/bin/env bash
# Sets up what is missing, builds the program twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/scripts/install-packages.sh
jobs=$(nproc 2>/dev/null || echo 2)
status=0
for config in build:OFF build-sanitize:ON; do
  dir=${config%%:*}
  sanitize=${config##*:}
  echo "=== $dir (sanitizers $sanitize) ==="
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV570_SANITIZE="$sanitize" > /dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs") || status=1
done
exit $status
