#!/usr/bin/env bash
# Builds the benchmarks (build/bench/, over the test command's normal build,
# whose objects they share) and runs their harness checks (CTest label
# "bench") under a virtual X display. The benchmarks themselves are run by
# hand: see the README.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

source scripts/test-env.sh

cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_BENCH=ON "${launcher[@]}" > /dev/null
cmake --build build -j "$jobs"
"${xvfb[@]}" ctest --test-dir build -L bench -j "$jobs" --output-on-failure
