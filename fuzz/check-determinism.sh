#!/usr/bin/env bash
# Runs one fuzzer's fixed-seed pass several times at once, from work folders
# whose paths differ in length, side by side with each other and with busy
# work, and compares what every run did: each new or reduced input at its
# execution number, with its coverage, features, corpus and mutations, up to
# the last line. A difference means the fixed-seed runs in CI are not
# repeatable: they depend on where the checkout lies or on what else the
# machine is doing.
#   check-determinism.sh <fuzzer> <committed corpus> <work folder> [executions]
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3 runs=${4:-2000}
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"

# The lines of a run's log that say what it did; the rate, the memory and
# the pulses (printed by the clock) are left out.
progress() {
  grep -E "^#[0-9]+[[:space:]]+(INITED|NEW|REDUCE|RELOAD|DONE)" "$1/log" | sed -E 's/ (exec\/s|rss): [^ ]+//g'
}

# Busy work: one spinning process per core for as long as the runs last, so
# that the runs are slowed and cut into slices unevenly, as on a machine that
# builds and tests beside them. A run that reads the clock or races a thread
# of its own then does something else in one of them.
spinners=()
stop_spinners() {
  [ ${#spinners[@]} -eq 0 ] || kill "${spinners[@]}" 2> /dev/null || true
  wait "${spinners[@]}" 2> /dev/null || true
  spinners=()
}
trap stop_spinners EXIT
for ((i = 0; i < $(nproc); i++)); do
  bash -c 'while :; do :; done' &
  spinners+=($!)
done

# Eight runs at once, under parents and in work folders named by 1 to 64
# characters. Where the paths' lengths reached the fuzzer (its arguments and
# environment sit above its first stack frame; its heap holds the corpus's
# paths), runs from some of these disagreed even on a quiet machine.
folders=(p/x q/xxxxxxxxxxxxxxxxxxxxxxxx pppppppp/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
         qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
         ppppppppppppppppppppppp/x q/xxxxxxxxx rrrrrrrrrrrrrrrr/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
         rr/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx)
pids=()
for folder in "${folders[@]}"; do
  mkdir -p "$work/$(dirname "$folder")"
  bash "$here/run-fixed-seed.sh" "$fuzzer" "$corpus" "$work/$folder" "$runs" > "$work/$folder.out" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!folders[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "${folders[$i]}: the run failed"
    cat "$work/${folders[$i]}.out"
    status=1
  fi
done
stop_spinners

first=
for folder in "${folders[@]}"; do
  [ -f "$work/$folder/log" ] || continue
  progress "$work/$folder" > "$work/$folder.progress"
  done_line=$(grep -E "DONE" "$work/$folder.progress" || true)
  echo "$folder: ${done_line:-no final line}"
  [ -n "$done_line" ] || status=1
  if [ -z "$first" ]; then
    first=$folder
  elif ! cmp -s "$work/$first.progress" "$work/$folder.progress"; then
    echo "  differs from $first:"
    diff "$work/$first.progress" "$work/$folder.progress" | head -n 6 | sed 's/^/  /'
    status=1
  fi
done
exit $status
