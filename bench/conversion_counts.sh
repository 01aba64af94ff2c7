#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Instructions a call of each conversion and of its limits, counted by
# callgrind: each row runs twice, for 1,000 and 2,000 calls, and the
# difference of the two totals over 1,000 is one call, start-up and exit
# cancelled out. The `nothing` row is the call and loop alone; `net` is a
# row's count less that, and is what a target bounds.
#
#   bench/conversion_counts.sh [build dir] [--check] [row ...] [-- loader ...]
#
# With --check (and no rows given) only the rows with a target run, and the
# exit status is 1 if one misses it. Words after `--` start the program (a
# cross target's dynamic loader and its options), under valgrind as well.
set -euo pipefail
build=build/default
check=0
rows=()
runner=()
while (( $# )); do
    case "$1" in
        --check) check=1 ;;
        --) shift; runner=("$@"); break ;;
        *) if [ -d "$1" ]; then build=$1; else rows+=("$1"); fi ;;
    esac
    shift
done
counts=$build/bench/conversion_counts
[ -x "$counts" ] || { echo "no $counts: build the target conversion_counts first" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }

# Targets, net instructions a call, by the program's ELF machine (e_machine).
# x86_64 (62): 990 with every list full, for the library built with
# link-time optimisation; built without it (TAVREL_AUDIO_UTIL_LTO=OFF, which
# the test passes as TAVREL_AUDIO_UTIL_LIBRARY_LTO=0) the conversions call
# one another across the library's own files and the port executes more
# (bench/README.md), so that build has a growth bound of its own. i386 (3):
# the same port executes 1,760 there (bench/README.md), so its bound guards
# against growth and is not the x86_64 target carried over.
machine=$(od -An -tu2 -j18 -N2 "$counts" | tr -d ' ')
declare -A target=()
case $machine:${TAVREL_AUDIO_UTIL_LIBRARY_LTO:-1} in
    62:0) target=([audioPortFromHal/full]=1010) ;;
    62:*) target=([audioPortFromHal/full]=990) ;;
    3:*) target=([audioPortFromHal/full]=1800) ;;
    *) if (( check )); then echo "no targets for ELF machine $machine" >&2; exit 2; fi ;;
esac

if [ ${#rows[@]} -eq 0 ]; then
    if (( check )); then
        rows=("${!target[@]}")
    else
        mapfile -t rows < <("${runner[@]}" "$counts" 2>&1 | sed -n 's/^  //p')
    fi
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

total() {  # row calls -> instructions of the whole run
    valgrind --tool=callgrind --callgrind-out-file="$work/out" "${runner[@]}" "$counts" "$1" "$2" \
        >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 2; }
    sed -n 's/^summary: *//p' "$work/out"
}
perCall() { echo $(( ($(total "$1" 2000) - $(total "$1" 1000)) / 1000 )); }

floor=$(perCall nothing)
missed=0
printf '%-40s %8s %8s %8s\n' row instr net target
for row in "${rows[@]}"; do
    n=$(perCall "$row")
    net=$(( n - floor ))
    limit=${target[$row]:--}
    verdict=
    if [[ $limit != - ]]; then
        if (( net <= limit )); then verdict=met; else verdict="NOT MET"; missed=1; fi
    fi
    printf '%-40s %8d %8d %8s %s\n' "$row" "$n" "$net" "$limit" "$verdict"
done
(( check == 0 || missed == 0 ))
