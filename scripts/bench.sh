#!/usr/bin/env bash
# Builds the benchmarks (build/bench/, over the test command's normal build,
# whose objects they share) and runs their harness checks (CTest label
# "bench") under a virtual X display. The benchmarks themselves are run by
# hand: see the README.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
export SDL_VIDEODRIVER=x11
export ALSOFT_DRIVERS=null
export SDL_NO_SIGNAL_HANDLERS=1
export LUMORA_MESSAGEBOX=stderr
export LIBGL_ALWAYS_SOFTWARE=1

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_BENCH=ON "${launcher[@]}" > /dev/null
cmake --build build -j "$jobs"
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build -L bench -j "$jobs" --output-on-failure
