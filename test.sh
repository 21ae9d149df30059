#!/usr/bin/env bash
# Sets up what is missing, builds the program twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test in both;
# then builds the Windows programs and runs their tests under wine.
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

# The Windows programs, cross-built, and their tests under wine (after the
# Linux builds: the end-to-end tests use build/'s simulator).
echo "=== build-windows (mingw-w64; tests under wine) ==="
bash tools/scripts/test-windows.sh || status=1
exit $status
