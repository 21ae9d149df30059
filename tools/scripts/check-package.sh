#!/usr/bin/env bash
# Makes the Debian package of a built tree (default build/) and checks it
# with lintian: any error or warning fails (the README explains what lintian
# still reports at its informational level).
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build}
rm -f "$dir"/kv570_*.deb
# The package's folders get the permissions of the folders cpack makes.
umask 022
if ! (cd "$dir" && cpack -G DEB > cpack.log 2>&1); then
  echo "check-package.sh: cpack failed; its output is in $dir/cpack.log" >&2
  tail -n 20 "$dir/cpack.log" >&2
  exit 1
fi
package=$(ls "$dir"/kv570_*.deb)
echo "lintian $package"
# lintian says once that it runs as root (as CI does); that is no finding.
status=0
findings=$(lintian --fail-on error,warning --display-info "$package" 2>&1) || status=$?
grep -v '^running with root privileges' <<< "$findings" || true
exit "$status"
