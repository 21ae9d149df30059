#!/usr/bin/env bash
# Sets up what is missing, builds the program twice (plain, and with
# AddressSanitizer + UndefinedBehaviorSanitizer), runs every test in both,
# runs each fuzz target for a minute (where clang is), builds the Debian
# package as a packager does and checks it with lintian, builds the Windows
# programs and runs their tests under wine, and ends with
# one line that says whether all of it passed.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/scripts/install-packages.sh
jobs=$(nproc 2>/dev/null || echo 2)
failures=()
for config in build:OFF build-sanitize:ON; do
  dir=${config%%:*}
  sanitize=${config##*:}
  echo "=== $dir (sanitizers $sanitize) ==="
  if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV570_SANITIZE="$sanitize" -DKV570_WERROR=ON > /dev/null ||
    ! cmake --build "$dir" -j "$jobs"; then
    failures+=("$dir did not build")
    continue
  fi
  (cd "$dir" && ctest --output-on-failure -j "$jobs") || failures+=("tests failed in $dir")
done
# The readers of outside text under libFuzzer for a short time (where clang is).
echo "=== build-fuzz (clang; a short run of each fuzz target) ==="
bash tools/scripts/fuzz-short.sh || failures+=("a fuzz target found a fault or did not build (build-fuzz)")
echo "=== Debian package from a packager's build (build-package, no tests) ==="
bash tools/scripts/check-package.sh || failures+=("the Debian package (build-package) did not build or failed lintian")
# The Windows programs, cross-built, and their tests under wine (after the
# Linux builds: the end-to-end tests use build/'s simulator).
echo "=== build-windows (mingw-w64; tests under wine) ==="
bash tools/scripts/test-windows.sh || failures+=("the Windows build (build-windows) did not build or its tests failed")
if ((${#failures[@]})); then
  joined=$(printf '; %s' "${failures[@]}")
  echo "test.sh: FAILED: ${joined:2}"
  exit 1
fi
echo "test.sh: all tests passed in both builds and under wine (and the Debian package passed lintian)"
