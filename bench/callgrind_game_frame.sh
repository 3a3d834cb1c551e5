#!/usr/bin/env bash
# Deterministic cost of the game's frame step per sprite: game_frame_bench's
# BM_FrameStepCounted (120 frames) at 100, 500 and 2,000 sprites under
# callgrind with a simulated cache of fixed size (32 KiB L1 data, 8 MiB last
# level, 64-byte lines), collecting only inside the frames. Prints per sprite
# and frame: the instructions, the L1 data misses and the last-level data
# misses; with CALLGRIND_PASSES=1 also the engine passes apart (inclusive
# instructions and L1 data misses).
#   bash bench/callgrind_game_frame.sh [game_frame_bench binary] [sizes...]
# Needs a display (run it under xvfb-run) and valgrind.
set -euo pipefail
binary="${1:-build/bench/game_frame_bench}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 500 2000)
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
passes=('Collision2D::CollisionEngine::Update(float)' 'Physics2D::PhysicsEngine::Update(float)'
        'Physics2D::PhysicsEngine::PostCollisionUpdate(float)' 'Lumora::Level::PreUpdateObjects(float)'
        'Lumora::Level::PostUpdateObjects(float)' 'Lumora::Level::UpdateLayers(float)'
        'Lumora::Level::UpdateTransforms()')
frames=120
printf '%-6s %12s %10s %10s\n' sprites instructions L1d_miss LLd_miss
for n in "${sizes[@]}"; do
  file="$out/callgrind.$n"
  valgrind --tool=callgrind --cache-sim=yes --I1=32768,8,64 --D1=32768,8,64 --LL=8388608,16,64 \
    --collect-atstart=no --callgrind-out-file="$file" \
    "$binary" --benchmark_filter="BM_FrameStepCounted/$n/" > "$out/bench.$n" 2> "$out/valgrind.$n"
  # The summary's values in the order of the events line.
  read -r ir d1mr d1mw dlmr dlmw <<< "$(awk '/^events:/ { for (i = 2; i <= NF; ++i) at[$i] = i }
    /^summary:/ { print $at["Ir"], $at["D1mr"], $at["D1mw"], $at["DLmr"], $at["DLmw"]; exit }' "$file")"
  awk -v n="$n" -v c="$frames" -v ir="$ir" -v d1="$((d1mr + d1mw))" -v ll="$((dlmr + dlmw))" \
    'BEGIN { printf "%-6d %12.0f %10.2f %10.3f\n", n, ir / c / n, d1 / c / n, ll / c / n }'
  if [ -n "${CALLGRIND_PASSES:-}" ]; then
    callgrind_annotate --inclusive=yes --threshold=100 "$file" 2>/dev/null > "$out/annotate.$n"
    # Columns of callgrind_annotate follow the events line too, each value
    # with its share in parentheses.
    for pass in "${passes[@]}"; do
      line=$(grep -F "$pass" "$out/annotate.$n" | head -1 || true)
      [ -n "$line" ] || continue
      awk -v n="$n" -v c="$frames" -v name="$pass" -v events="$(grep -m1 '^events:' "$file")" \
        'BEGIN { k = split(events, e, " "); for (i = 2; i <= k; ++i) at[e[i]] = i - 1 }
         { gsub(/\([^)]*\)/, ""); gsub(/,/, ""); $0 = $0;
           printf "         %-55s %10.0f Ir %8.2f L1d\n", name, $at["Ir"] / c / n,
                  ($at["D1mr"] + $at["D1mw"]) / c / n }' <<< "$line"
    done
  fi
  if [ -n "${CALLGRIND_KEEP:-}" ]; then cp "$file" "$CALLGRIND_KEEP.$n"; fi
done
