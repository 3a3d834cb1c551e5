#!/usr/bin/env bash
# Builds the game and runs it: the duskvale program, the libraries it links
# and the content generator that makes its resources; nothing of the tests or
# the benchmarks. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh game

# A build folder of its own: the test command's build/ has other options.
build="build-run"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  echo "run.sh: first build of the game in $build/ (the engine, the game and the content generator;" \
       "several minutes). Later runs build only what changed."
  options=(-DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF)
  # Ninja finds that nothing changed in a fraction of a second, where make
  # takes seconds. A folder configured before keeps its generator.
  if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja > /dev/null; then
    options+=(-G Ninja)
  fi
  # Where ccache is installed, the build reuses its objects.
  if command -v ccache > /dev/null; then
    options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$build" "${options[@]}" > /dev/null
fi
# Once configured, the build configures itself again when a build file changes.
cmake --build "$build" -j "$(nproc)" --target duskvale
echo "run.sh: starting the game in full screen (F12 switches between full screen and a window;" \
     "the controls are in README.md)."
exec "$build/program/duskvale" "$@"
