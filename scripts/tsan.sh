#!/usr/bin/env bash
# Builds the thread-sanitizer configuration (build-tsan/, a clang build with
# -DLUMORA_TSAN=ON) of the threaded libraries' tests and runs them under a
# virtual X display: the socket engine's (network_tests), the sound engine's
# (audio_tests), and the framework's network, sound and game tests (the game
# tests' clock is read by the sound engine's refill thread). Races inside
# OpenAL Soft and Mesa are suppressed (scripts/tsan.supp); any other report
# fails the run. TSAN_FILTER replaces the framework tests' filter.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh test

source scripts/test-env.sh
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DLUMORA_TSAN=ON -DLUMORA_BUILD_BENCH=OFF \
  "${launcher[@]}" > /dev/null
cmake --build build-tsan -j "$jobs" --target network_tests audio_tests framework_tests

framework_filter="${TSAN_FILTER:-Net*:ClientAgainstRawHost.*:GameObjectNetwork*:Sound*:Jukebox*:JukeBox*:Game*Fixture.*:SaveFixture.*:LevelFixture.*:ContactFixture.*:SeededGameRun.*}"
status=0
run() {
  local folder=$1
  shift
  echo "== $folder"
  (cd "build-tsan/tests/$folder" &&
   "${xvfb[@]}" "./${folder}_tests" "$@") || status=1
}
run network
run audio
run framework --gtest_filter="$framework_filter"
exit $status
