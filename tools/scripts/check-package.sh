#!/usr/bin/env bash
# Builds the Debian package as a packager does, in build-package/: without
# the tests, and with GoogleTest and Google Benchmark out of reach, so a
# build that still needs them fails here. Then checks the package with
# lintian: any error or warning fails (the README explains what lintian
# still reports at its informational level).
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=build-package
log=$dir/package.log
# The package's folders get the permissions of the folders cpack makes.
umask 022
mkdir -p "$dir"
rm -f "$dir"/kv570_*.deb
# Debian's own build flags with all hardening, no build type of CMake's and
# Debian's way of stripping, as debhelper builds a package.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF -DKV570_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_STRIP="$PWD/tools/scripts/debian-strip.sh" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON --no-warn-unused-cli &&
  cmake --build "$dir" -j "$(nproc 2> /dev/null || echo 2)" &&
  (cd "$dir" && cpack -G DEB); } > "$log" 2>&1; then
  echo "check-package.sh: the packager's build failed; its output is in $log, its end:" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
package=$(ls "$dir"/kv570_*.deb)
echo "lintian $package"
status=0
findings=$(lintian --fail-on error,warning --display-info "$package" 2>&1) || status=$?
# lintian says that it runs as root (as CI does); that is no finding.
grep -v '^running with root privileges' <<< "$findings" || true
exit "$status"
