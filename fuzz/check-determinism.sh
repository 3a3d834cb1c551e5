#!/usr/bin/env bash
# Runs one fuzzer twice from seed 1 over fresh copies of the same corpus and
# compares what both report at the end: executions, coverage, features and
# corpus. A difference means the fixed-seed runs in CI are not repeatable.
#   check-determinism.sh <fuzzer> <committed corpus> <work folder>
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3
here="$(cd "$(dirname "$0")" && pwd)"
summary() {
  bash "$here/run-fixed-seed.sh" "$fuzzer" "$corpus" "$work/$1" 2000 > /dev/null
  # "#3000 DONE cov: 123 ft: 456 corp: 7/89b lim: 4096 exec/s: 1000 rss: 50Mb"
  grep -E "^#[0-9]+[[:space:]]+DONE" "$work/$1/log" | sed -E 's/ (exec\/s|rss): [^ ]+//g'
}
first=$(summary first)
second=$(summary second)
echo "first:  $first"
echo "second: $second"
[ -n "$first" ] && [ "$first" = "$second" ]
