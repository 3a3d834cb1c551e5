#!/usr/bin/env bash
# The deterministic fuzzing pass of one harness, as CTest runs it:
#   run-fixed-seed.sh <fuzzer> <committed corpus> <work folder> <executions>
# The fuzzer starts from a copy of the committed corpus (new entries stay in
# the work folder) with seed 1, so every run makes the same inputs, wherever
# the checkout and the work folder lie and whatever else the machine runs.
# Any finding (crash, leak, sanitizer report, time-out, memory beyond the
# limit, one allocation beyond 1 GB) fails the run, whatever the caller's
# sanitizer options say; the input that made it is kept under
# <work folder>/artifacts/, except for a leak, which the leak checker reports
# when the process ends (where the memory was taken): the same pass, run
# again, repeats it.
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3 runs=$4
fuzzer=$(realpath "$fuzzer")
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
if [ -d "$corpus" ]; then
  find "$corpus" -maxdepth 1 -type f -exec cp {} "$work/corpus/" \;
fi
work=$(cd "$work" && pwd)
# The fuzzer's comparison tracing sees addresses (the undefined-behaviour
# checks compare pointers as integers, null tests compare them with zero),
# and its mutations write what it saw into new inputs: the runs repeat only
# where every address does. So they run without address-space randomisation
# (where the system allows it), and no path's length reaches the process:
# it starts in the work folder as ./fuzzer (a link: the harness still finds
# its own folder) with relative paths, so its heap holds strings of the same
# lengths, and with its environment padded to a fixed size, since the kernel
# puts the strings and pointers of the environment and the arguments above
# the first stack frame. Every other variable stays as it was.
ln -s "$fuzzer" "$work/fuzzer"
# Saved games name the program's folder "." (see the seeds), which is now the
# work folder: the resources beside the harness are found there too.
if [ -d "$(dirname "$fuzzer")/Resources" ]; then
  ln -s "$(dirname "$fuzzer")/Resources" "$work/Resources"
fi
cd "$work"
norandom=()
if setarch "$(uname -m)" -R true 2> /dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi
# The pass's own bounds come last in the sanitizer's options, where they
# win over whatever the caller set: an allocation beyond 1 GB is a finding
# (reported, with its input kept, rather than answered with null), and
# leaks are checked at the end of the process. libFuzzer's own
# -malloc_limit_mb does not bound it: it watches allocations through the
# hooks that -detect_leaks=0 (below) leaves out.
bounds=max_allocation_size_mb=1024:allocator_may_return_null=0:detect_leaks=1
environment=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}$bounds"
             "LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=1")
while IFS= read -r -d '' variable; do
  case $variable in
    _=* | LUMORA_FUZZ_PAD=* | ASAN_OPTIONS=* | LSAN_OPTIONS=*) ;;
    *) environment+=("$variable") ;;
  esac
done < <(env -0)
# Bytes of the strings with their terminators, and 8 for each pointer to
# them (the padding's own included), filled up to a multiple of 64 KiB: far
# above any usual environment, and below the kernel's limit of 128 KiB for
# one string.
pad=LUMORA_FUZZ_PAD=
size=$(( $(printf '%s\0' "${environment[@]}" | wc -c) + 8 * ${#environment[@]} + ${#pad} + 1 + 8 ))
fill=$(( (65536 - size % 65536) % 65536 ))
padding=$(head -c "$fill" /dev/zero | tr '\0' .)
# Nothing the fuzzer does may depend on the clock or on another thread:
# -reload=0, since it otherwise reads its corpus folder again every second
# and runs the files it finds there that it no longer holds (a seed it
# reduced, files written within the second of the last read), so a slow run
# made other executions and then other inputs than a quick one; and
# -detect_leaks=0, since it otherwise runs an input once more whenever the
# process, any thread of it, took more blocks than it gave back during that
# input (its own memory-limit thread frees its start-up block at a moment
# the scheduler picks). Leaks are still found, by the leak checker at the
# end of the process, and the comparison tracing stays on.
status=0
env -i "${environment[@]}" "$pad$padding" "${norandom[@]}" ./fuzzer -seed=1 -runs="$runs" -reload=0 -detect_leaks=0 \
  -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix=artifacts/ -print_final_stats=1 corpus > log 2>&1 ||
  status=$?
# The whole log when something was found, its last lines otherwise.
if [ $status -ne 0 ]; then
  cat log
  echo "finding: exit status $status; an input that made it is kept in $work/artifacts/"
else
  grep -E "^#[0-9]+[[:space:]]+DONE|^stat::" log || tail -n 5 log
fi
exit $status
