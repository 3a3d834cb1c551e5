#!/usr/bin/env bash
# Builds everything and runs every test: the normal build under a virtual X
# display with real OpenGL (Mesa) and OpenAL (null output), and the unit tests
# once more in the sanitizer build, which is a clang build (when clang is
# installed) that also runs every fuzz harness over its corpus and
# reproducers and a fixed-seed fuzzing pass (CTest label "fuzz"). The
# benchmarks are built by scripts/bench.sh, not here.
#
# The two configurations are built, then tested, one after the other: each
# build and each test run keeps every core busy alone (run side by side, the
# two test runs took longer than one after the other). Each phase prints its
# time ("== phase <name>: <seconds> s").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
started=$SECONDS
clock=$SECONDS
# phase <name>: prints the phase's time and restarts the clock.
phase() {
  echo "== phase $1: $((SECONDS - clock)) s"
  clock=$SECONDS
}
bash scripts/setup.sh test
phase setup

source scripts/test-env.sh
# The allocator asks for transparent huge pages for its heap: the compilers
# then take a fraction of the page faults, which the kernel of a virtual
# machine serves slowly and no quicker with more cores.
export GLIBC_TUNABLES=glibc.malloc.hugetlb=1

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

status=0
"${xvfb[@]}" ctest --test-dir build -j "$jobs" --output-on-failure || status=1
phase "normal tests"

# The sanitizer runtime keeps the pages that freed memory leaves behind
# instead of handing them back to the system every few seconds: each page
# handed back costs a page fault when it is used again, and page faults are
# most of the sanitizer tests' time.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_release_to_os_interval_ms=-1:$ASAN_OPTIONS \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "${xvfb[@]}" ctest --test-dir build-asan -j "$jobs" --output-on-failure || status=1
phase "sanitizer tests"

# The benchmark peers (Box2D, Chipmunk) belong to the bench program alone;
# LÖVE is only ever run as a program of its own, so nothing links it.
# Every project library is static, so a program that links a peer names it
# among its own needed libraries; one readelf run reads them all.
linked=$({ find build build-asan -type f -perm -u+x ! -name 'peer_bench' ! -name '*.sh' \
           -exec readelf -d {} + 2>/dev/null || true; } |
  awk '/^File: / { file = $2 } /\(NEEDED\)/ && /libbox2d|libchipmunk|liblove/ { print file }' | sort -u)
for binary in $linked; do
  echo "$binary depends on a benchmark peer library" >&2
  status=1
done
echo "== phase all: $((SECONDS - started)) s"
exit $status
