#!/usr/bin/env bash
# The Windows stage of the tests: cross-builds kv570.exe, kv570-tool.exe and
# the unit tests into build-windows/ (mingw-w64), then runs under wine, in
# one wine prefix made for this run, the unit tests and the end-to-end tests
# of the Windows programs in tmux against the Linux radio simulator (built
# in build/ by test.sh before this stage).
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)

# Debian installs wine64's launcher outside PATH.
wine=$(command -v wine64 || dpkg -L wine64 | grep -m1 '/wine64$')
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")

cmake --preset windows -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" > /dev/null
cmake --build --preset windows -j "$jobs"
# The technicians' zip, which the wine tests unpack.
(cd build-windows && cpack -G ZIP > /dev/null)

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kv570-wine-XXXXXX")
export WINEPREFIX WINEDEBUG=-all
finish() {
  "$wineserver" -k 2> /dev/null || true
  "$wineserver" -w 2> /dev/null || true
  rm -rf "$WINEPREFIX"
}
trap finish EXIT
# One server for the whole stage, started first: each program starts
# quicker, and the COM1 link the tests set is not put back to a serial
# device by a new server. It takes the first pseudo-terminal it opens as its
# terminal, and lists all its objects on the hang-up when the simulator
# ends: that goes nowhere.
"$wineserver" -p > /dev/null 2>&1
"$wine" wineboot -i > /dev/null 2>&1

status=0
(cd build-windows && ctest --output-on-failure) || status=1
KV570_WINE="$wine" KV570_WINDOWS_BUILD="$PWD/build-windows" build/kv570_wine_tests || status=1
exit $status
