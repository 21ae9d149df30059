#!/usr/bin/env bash
# Sets up what is missing, builds and starts the program; arguments are passed on
# (for example -M for a monochrome screen, -2 for COM2).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/scripts/install-packages.sh > /dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" > /dev/null
exec build/kv570 "$@"
