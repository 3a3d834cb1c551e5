#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when one is missing.
#
#   bash scripts/setup.sh game   what the game needs to build and run (scripts/run.sh)
#   bash scripts/setup.sh test   the game's and the tests' (scripts/test.sh, tsan.sh, fuzz.sh)
#   bash scripts/setup.sh        everything: the game's, the tests' and the benchmarks'
#                                (scripts/bench.sh); `setup.sh bench` is the same
set -euo pipefail

# The game: the compiler, CMake and Ninja, the engine's libraries, and Cairo,
# FreeType and the DejaVu fonts for the content generator, which the build
# runs to make the game's resources.
game_packages=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
               libegl1 libopenal-dev libvorbis-dev libogg-dev liblua5.1-0-dev libstb-dev
               libcairo2-dev libfreetype-dev fonts-dejavu-core)
# The tests: GoogleTest, the virtual display, clang for the sanitizer and
# fuzzing build, and LLVM's linker, which links the test programs quicker.
test_packages=(lua5.1 libgtest-dev libgmock-dev xvfb xauth clang libclang-rt-14-dev lld)
# The benchmarks: Google Benchmark, the side-by-side benchmark's peers and
# valgrind.
bench_packages=(libbenchmark-dev libbox2d-dev libchipmunk-dev valgrind)
# Bench only: LÖVE 11.4, which draw_peer_bench runs as a program of its own.
# Nothing builds or links against it, and scripts/bench.sh passes without it
# (the bench's harness check is then skipped), so a failed install only warns.
bench_peers=(love)

case "${1:-bench}" in
  game) packages=("${game_packages[@]}"); peers=() ;;
  test) packages=("${game_packages[@]}" "${test_packages[@]}"); peers=() ;;
  bench) packages=("${game_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"); peers=("${bench_peers[@]}") ;;
  *) echo "usage: bash scripts/setup.sh [game|test|bench]" >&2; exit 2 ;;
esac

# The packages of the list that are not installed, from one query for all.
not_installed() {
  local -A installed=()
  local name status
  while read -r name status; do
    [ "$status" = "install ok installed" ] && installed[$name]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null || true)
  local p
  for p in "$@"; do
    [ -n "${installed[$p]:-}" ] || echo "$p"
  done
}
mapfile -t missing < <(not_installed "${packages[@]}")
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages of '${1:-bench}' are installed"
fi
missing_peers=()
if [ ${#peers[@]} -gt 0 ]; then
  mapfile -t missing_peers < <(not_installed "${peers[@]}")
fi
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_peers[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
if [ ${#missing_peers[@]} -gt 0 ]; then
  echo "Installing the bench-only peers: ${missing_peers[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing_peers[@]}" ||
    echo "setup: could not install ${missing_peers[*]}; draw_peer_bench runs this engine alone" >&2
fi
