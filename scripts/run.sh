#!/usr/bin/env bash
# Builds the game and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
# A build folder of its own: the test command's build/ has another build type.
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF > /dev/null
cmake --build build-run -j "$(nproc)" --target duskvale
exec build-run/program/duskvale "$@"
