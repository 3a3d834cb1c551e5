#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when one is missing.
set -euo pipefail
packages=(g++ cmake pkg-config libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl1
          libopenal-dev libvorbis-dev libogg-dev liblua5.1-0-dev lua5.1 libstb-dev
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev
          libbox2d-dev libchipmunk-dev valgrind
          libcairo2-dev libfreetype-dev fonts-dejavu-core)
# Bench only: LÖVE 11.4, which draw_peer_bench runs as a program of its own.
# Nothing builds or links against it, and the test command passes without it
# (the bench's harness check is then skipped), so a failed install only warns.
bench_peers=(love)
not_installed() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(not_installed "${packages[@]}")
mapfile -t missing_peers < <(not_installed "${bench_peers[@]}")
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
