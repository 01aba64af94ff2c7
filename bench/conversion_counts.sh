#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Instructions a call of each conversion and of its limits, counted by
# callgrind: each row runs twice, for 1,000 and 2,000 calls, and the
# difference of the two totals over 1,000 is one call, start-up and exit
# cancelled out. The `nothing` row is the call and loop alone; `net` is a
# row's count less that.
#
#   bench/conversion_counts.sh [build dir] [row ...]
set -euo pipefail
build=${1:-build/default}
shift || true
counts=$build/bench/conversion_counts
[ -x "$counts" ] || { echo "no $counts: build the target conversion_counts first" >&2; exit 1; }
if [ $# -eq 0 ]; then
    mapfile -t rows < <("$counts" 2>&1 | sed -n 's/^  //p')
else
    rows=("$@")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

total() {  # row calls -> instructions of the whole run
    valgrind --tool=callgrind --callgrind-out-file="$work/out" "$counts" "$1" "$2" \
        >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
    sed -n 's/^summary: *//p' "$work/out"
}
perCall() { echo $(( ($(total "$1" 2000) - $(total "$1" 1000)) / 1000 )); }

floor=$(perCall nothing)
printf '%-40s %8s %8s\n' row instr net
for row in "${rows[@]}"; do
    n=$(perCall "$row")
    printf '%-40s %8d %8d\n' "$row" "$n" $(( n - floor ))
done
