#!/bin/bash
# One-by-one removals from an INI-tree folder: the values of one folder, its subfolders, and the
# files of one cached remote folder through the listing cache, each found by name and removed in a
# shuffled order. Prints the medians.
#
#   bench/run-ini.sh [--count N] [--runs R] [--bin FOLDER]
source "$(dirname "$0")/lib.sh"

count=100000
while [ $# -gt 0 ]; do
    case "$1" in
        --count) count=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-ini

echo "== $count removals, one by one"
for ((i = 1; i <= runs; ++i)); do
    "$bin/zaltor-bench-ini" --count "$count" --seed "$i" --times "$results/ini.times"
done
{
    printf 'ini: %d removals: values %s s, folders %s s, cached files %s s (medians of %d)\n' "$count" \
        "$(median_of ini.times 1)" "$(median_of ini.times 2)" "$(median_of ini.times 3)" "$runs"
} | tee -a "$results/summary"
