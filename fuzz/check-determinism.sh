#!/usr/bin/env bash
# Runs one fuzzer from seed 1 over fresh copies of the same corpus in work
# folders whose paths differ in length, and compares what every run reports
# at the end: executions, coverage, features and corpus. A difference means
# the fixed-seed runs in CI are not repeatable, or depend on where the
# checkout lies.
#   check-determinism.sh <fuzzer> <committed corpus> <work folder>
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3
here="$(cd "$(dirname "$0")" && pwd)"
summary() {
  bash "$here/run-fixed-seed.sh" "$fuzzer" "$corpus" "$work/$1" 2000 > /dev/null
  # "#3000 DONE cov: 123 ft: 456 corp: 7/89b lim: 4096 exec/s: 1000 rss: 50Mb"
  grep -E "^#[0-9]+[[:space:]]+DONE" "$work/$1/log" | sed -E 's/ (exec\/s|rss): [^ ]+//g'
}
# Work folders named by 1, 24, 30 and 64 x's: where the paths' lengths
# reached the fuzzer (its arguments and environment sit above its first stack
# frame; its heap holds the corpus's paths), the runs from some of these
# disagreed (in one checkout, 24 and 30 with 1 and 64).
status=0
first=
for length in 1 24 30 64; do
  name=$(printf "%${length}s" "" | tr " " x)
  result=$(summary "$name")
  echo "$length: $result"
  [ -n "$result" ] || status=1
  if [ -z "$first" ]; then
    first=$result
  elif [ "$result" != "$first" ]; then
    status=1
  fi
done
exit $status
