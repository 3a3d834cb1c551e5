#!/usr/bin/env bash
# The deterministic fuzzing pass of one harness, as CTest runs it:
#   run-fixed-seed.sh <fuzzer> <committed corpus> <work folder> <executions>
# The fuzzer starts from a copy of the committed corpus (new entries stay in
# the work folder) with seed 1, so every run makes the same inputs. Any
# finding (crash, leak, sanitizer report, time-out, memory beyond the limit)
# fails the run; its input is kept under <work folder>/artifacts/.
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3 runs=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
if [ -d "$corpus" ]; then
  find "$corpus" -maxdepth 1 -type f -exec cp {} "$work/corpus/" \;
fi
# Addresses differ from run to run under address-space randomisation, and the
# fuzzer's comparison tracing feeds compared pointers into its mutations:
# without randomisation the runs repeat exactly (where the system allows it).
norandom=()
if setarch "$(uname -m)" -R true 2> /dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi
status=0
"${norandom[@]}" "$fuzzer" -seed=1 -runs="$runs" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" > "$work/log" 2>&1 || status=$?
# The whole log when something was found, its last lines otherwise.
if [ $status -ne 0 ]; then
  cat "$work/log"
  echo "finding: exit status $status, input kept in $work/artifacts/"
else
  grep -E "^#[0-9]+[[:space:]]+DONE|^stat::" "$work/log" || tail -n 5 "$work/log"
fi
exit $status
