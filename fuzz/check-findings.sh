#!/usr/bin/env bash
# The fixed-seed pass (run-fixed-seed.sh) fails on what it must find, whatever
# sanitizer options its caller sets: it runs a probe harness over one seed
# each, with the caller's options turning the checks off (null for a too
# large allocation, no leak checking, no bound on an allocation's size):
#   check-findings.sh <probe fuzzer> <work folder>
# A seed that does nothing must pass, one allocation of 1.5 GB must fail with
# its input kept, and a leak must fail.
set -euo pipefail
probe=$1 work=$2
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"

status=0
# check <name> <seed> <expected status: pass|fail> [<line the log must hold>]
check() {
  local name=$1 seed=$2 expected=$3 report=${4:-}
  mkdir -p "$work/$name/seeds"
  printf '%s' "$seed" > "$work/$name/seeds/seed"
  local result=0
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1:detect_leaks=0:max_allocation_size_mb=0" \
  LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0" \
    bash "$here/run-fixed-seed.sh" "$probe" "$work/$name/seeds" "$work/$name/pass" 2 > "$work/$name/out" 2>&1 ||
    result=$?
  local problem=
  if [ "$expected" = pass ] && [ $result -ne 0 ]; then
    problem="failed (status $result)"
  elif [ "$expected" = fail ] && [ $result -eq 0 ]; then
    problem="passed"
  elif [ -n "$report" ] && ! grep -q -- "$report" "$work/$name/pass/log"; then
    problem="failed without the report \"$report\""
  fi
  if [ -n "$problem" ]; then
    echo "$name: the pass $problem"
    cat "$work/$name/out"
    status=1
  else
    echo "$name: $expected (status $result)"
  fi
}

check nothing "fine" pass
check allocation "BIG!" fail "exceeds maximum supported size of 0x40000000"
if [ -z "$(ls -A "$work/allocation/pass/artifacts" 2> /dev/null)" ]; then
  echo "allocation: no input kept"
  status=1
fi
check leak "LEAK" fail "detected memory leaks"
exit $status
