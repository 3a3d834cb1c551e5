#!/usr/bin/env bash
# The committed seeds are what the seed writer writes today:
#   check-seeds.sh <fuzz_seeds> <committed corpus> <work folder>
# The writer writes into the work folder; every file it writes must equal the
# committed file of the same name. A changed save form shows here: write the
# seeds again (see the README) and commit them once the readers still read
# the old ones. Files the writer does not write (hand-made seeds, merged
# campaign entries) are not compared.
set -euo pipefail
writer=$1 corpus=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
"$writer" "$work"
status=0
written=0
while IFS= read -r -d '' file; do
  name=${file#"$work"/}
  written=$((written + 1))
  if [ ! -f "$corpus/$name" ]; then
    echo "not committed: $name"
    status=1
  elif ! cmp -s "$file" "$corpus/$name"; then
    echo "differs from the committed seed: $name ($(stat -c %s "$file") bytes written, $(stat -c %s "$corpus/$name") committed)"
    status=1
  fi
done < <(find "$work" -type f -print0 | sort -z)
echo "$written seeds compared"
[ "$written" -gt 0 ] || status=1
exit $status
