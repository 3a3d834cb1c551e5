#!/usr/bin/env bash
# Builds the game and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF > /dev/null
cmake --build build -j "$(nproc)" --target duskvale
exec build/program/duskvale "$@"
