#!/bin/bash
# The main window's file list: filled with one compared folder of N files, sorted by source size
# and by name descending, refreshed under a view filter that hides nearly every row; then the same
# with a tree of N files in folders of 100, filled recursively in tree order. Prints the medians,
# with the longest stretch of each fill in which the window's event loop got no turn.
#
#   bench/run-filelist.sh [--files N] [--runs R] [--seed S] [--bin FOLDER] [FOLDER]
#
# FOLDER (default /tmp/zaltor-bench) holds the generated trees, made once and kept; the tree of
# folders is the one bench/run-compare.sh makes.
source "$(dirname "$0")/lib.sh"

files=100000
seed=1
base=/tmp/zaltor-bench
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-tree zaltor-bench-filelist

flat="$base/filelist-$files-$seed"
tree="$base/$files-$seed"
make_trees "$flat" "$files" --per-folder "$files"
make_trees "$tree" "$files"

for ((i = 1; i <= runs; ++i)); do
    "$bin/zaltor-bench-filelist" --source "$flat/source" --target "$flat/changed" --folder d000/s000 \
        --times "$results/flat.times" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME >&2)
    "$bin/zaltor-bench-filelist" --source "$tree/source" --target "$tree/changed" --recursive \
        --times "$results/tree.times" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME >&2)
done
summary() {
    printf '%s: fill %s s (longest without the event loop %s s, %.0f bytes a row), sort by source size %s s, by name descending %s s, refresh under a filter %s s (medians of %d)\n' \
        "$1" "$(median_of "$2" 1)" "$(median_of "$2" 2)" "$(median_of "$2" 6)" "$(median_of "$2" 3)" \
        "$(median_of "$2" 4)" "$(median_of "$2" 5)" "$runs"
}
{
    echo
    echo "== file list, $files files ($(nproc) cores)"
    summary "one folder" flat.times
    summary "recursive, folders of 100" tree.times
} | tee -a "$results/summary"
