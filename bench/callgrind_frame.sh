#!/usr/bin/env bash
# Deterministic cost of this engine's frame: instructions per measured frame of
# peer_bench under callgrind, counting only the timed steps (the program
# toggles collection around each one). Default: the game-like scene at 150
# iterations, 60 warm-up and 600 measured frames.
#   bash bench/callgrind_frame.sh [build dir] [extra peer_bench options...]
set -euo pipefail
build="${1:-build}"
shift || true
frames=600
for option in "$@"; do
  case "$option" in --frames=*) frames="${option#--frames=}" ;; esac
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/callgrind.out" \
  "$build/bench/peer_bench" --engine=ours --scene=game --n=1 --iterations=matched --repetitions=1 \
  --warmup=60 --frames="$frames" "$@" --callgrind > "$out/rows.csv" 2> "$out/valgrind.log"
total=$(grep -m1 '^summary:' "$out/callgrind.out" | awk '{print $2}')
echo "instructions per frame: $((total / frames)) (total $total over $frames frames)"
if [ -n "${CALLGRIND_KEEP:-}" ]; then cp "$out/callgrind.out" "$CALLGRIND_KEEP"; fi
