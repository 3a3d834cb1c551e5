#!/usr/bin/env bash
# Long fuzzing campaigns for people (CI runs only the fixed-seed passes):
#   bash scripts/fuzz.sh [harness|all] [seconds per harness]
# Each harness runs for the given time (300 s by default) in libFuzzer's fork
# mode with FUZZ_JOBS parallel jobs (half the cores by default), starting from
# its committed corpus and reproducers. New inputs that add coverage are
# merged into fuzz/corpus/<harness>/; findings are kept under
# build-asan/fuzz/campaign/<harness>/findings/. One summary line per harness.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh test
source scripts/test-env.sh

which=${1:-all}
seconds=${2:-300}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores / 2 > 0 ? cores / 2 : 1 ))}

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON -DLUMORA_BUILD_BENCH=OFF > /dev/null
if [ "$which" = all ]; then
  harnesses=$(ls fuzz/corpus)
else
  harnesses=$which
fi
targets=()
for h in $harnesses; do
  targets+=("fuzz_$h")
  # The seeds that start on play levels run through the plain driver.
  if [ -d "fuzz/corpus/$h/levels" ]; then
    targets+=("fuzz_${h}_replay")
  fi
done
cmake --build build-asan -j "$cores" --target "${targets[@]}" > /dev/null

# Some harnesses draw (the GUI state makes textures): without a display they
# run under a virtual one, as the tests do.
display=()
if [ -z "${DISPLAY:-}" ]; then
  display=("${xvfb[@]}")
fi
status=0
for h in $harnesses; do
  fuzzer="build-asan/fuzz/fuzz_$h"
  # The harnesses over the real game build beside its resources.
  [ -x "$fuzzer" ] || fuzzer="build-asan/fuzz/game/fuzz_$h"
  work="build-asan/fuzz/campaign/$h"
  rm -rf "$work/new"
  mkdir -p "$work/new" "$work/findings" "fuzz/corpus/$h"
  before=$(find "$work/findings" -type f | wc -l)
  # The reproducers join the starting inputs where the harness has any.
  inputs=("fuzz/corpus/$h")
  # The seeds that start on play levels (levels/) take longer than the
  # time-out allows an input: the fuzzer starts from the others, and the
  # plain driver runs these.
  if [ -d "fuzz/corpus/$h/levels" ]; then
    rm -rf "$work/seeds"
    mkdir -p "$work/seeds"
    find "fuzz/corpus/$h" -maxdepth 1 -type f -exec cp {} "$work/seeds/" \;
    inputs=("$work/seeds")
    if ! "${display[@]}" "${fuzzer}_replay" "fuzz/corpus/$h/levels" > "$work/levels.log" 2>&1; then
      printf '%-18s play-level seeds failed: see %s\n' "$h" "$work/levels.log"
      status=1
    fi
  fi
  if [ -d "fuzz/regressions/$h" ]; then
    inputs+=("fuzz/regressions/$h")
  fi
  "${display[@]}" "$fuzzer" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" \
    -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix="$work/findings/" \
    "$work/new" "${inputs[@]}" > "$work/log" 2>&1 || true
  "${display[@]}" "$fuzzer" -merge=1 "fuzz/corpus/$h" "$work/new" > "$work/merge.log" 2>&1 || true
  # Fork mode reports "#<executions>: cov: <edges> ft: <features> corp: <n> exec/s <rate> ...".
  first=$(grep -E '^#[0-9]+: cov:' "$work/log" | head -n 1 || true)
  last=$(grep -E '^#[0-9]+: cov:' "$work/log" | tail -n 1 || true)
  executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<< "$last")
  rate=$(sed -E 's/.*exec\/s:? ([0-9]+).*/\1/' <<< "$last")
  cov0=$(sed -E 's/.* cov: ([0-9]+) .*/\1/' <<< "$first")
  cov1=$(sed -E 's/.* cov: ([0-9]+) .*/\1/' <<< "$last")
  findings=$(( $(find "$work/findings" -type f | wc -l) - before ))
  # A harness that never reported its progress did not fuzz at all.
  if [ -z "$last" ]; then
    printf '%-18s did not run: see %s\n' "$h" "$work/log"
    status=1
    continue
  fi
  printf '%-18s executions %-10s exec/s %-7s coverage %s -> %s  findings %s\n' \
    "$h" "${executions:-0}" "${rate:-0}" "${cov0:-?}" "${cov1:-?}" "$findings"
  [ "$findings" -eq 0 ] || status=1
done
exit $status
