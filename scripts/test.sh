#!/usr/bin/env bash
# Builds everything and runs every test: the normal build under a virtual X
# display with real OpenGL (Mesa) and OpenAL (null output), then the unit tests
# once more in the sanitizer build, which is a clang build (when clang is
# installed) that also runs every fuzz harness over its corpus and
# reproducers and a fixed-seed fuzzing pass (CTest label "fuzz"). The
# benchmarks are built by scripts/bench.sh, not here. Each phase prints its
# time ("== phase <name>: <seconds> s").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
phase_start=$SECONDS
phase() {
  echo "== phase $1: $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}
bash scripts/setup.sh test
phase setup

source scripts/test-env.sh

cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_BENCH=OFF "${launcher[@]}" > /dev/null
cmake --build build -j "$jobs"
phase "normal build"

# A sanitizer build configured earlier with another compiler than the one the
# configuration would pick now starts over.
if command -v clang++ > /dev/null && [ -f build-asan/CMakeCache.txt ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' build-asan/CMakeCache.txt; then
  rm -rf build-asan
fi
cmake -S . -B build-asan $(generator build-asan) -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON -DLUMORA_BUILD_BENCH=OFF "${launcher[@]}" > /dev/null
cmake --build build-asan -j "$jobs"
phase "sanitizer build"

# The benchmark peers (Box2D, Chipmunk) belong to the bench program alone;
# LÖVE is only ever run as a program of its own, so nothing links it.
status=0
for binary in $(find build build-asan -type f -perm -u+x ! -name 'peer_bench' ! -name '*.sh' 2>/dev/null); do
  if ldd "$binary" 2>/dev/null | grep -Eq 'libbox2d|libchipmunk|liblove'; then
    echo "$binary depends on a benchmark peer library" >&2
    status=1
  fi
done

echo "== sanitizer build =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "${xvfb[@]}" ctest --test-dir build-asan -j "$jobs" --output-on-failure || status=1
phase "sanitizer tests"

echo "== normal build =="
"${xvfb[@]}" ctest --test-dir build -j "$jobs" --output-on-failure || status=1
phase "normal tests"
exit $status
