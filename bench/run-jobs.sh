#!/bin/bash
# A project file with many jobs: the first save, the load and the second save of projects of 1,000,
# 4,000 and 16,000 jobs (two tasks each), the program's start with each project on its command
# line and Task control's opening over it; then a scheduler's hidden run of a job of projects of
# 16,000 and 64,000 jobs, the program's whole process with its peak memory; then projects of 16,000
# jobs on 300 roots, saved with the roots in order (r1000 on) and renumbered (r1001 on, as after a
# root before them was removed, so that every load gives them new keys): their load alone and a
# hidden run of each, the two in turn in each run. Then, for a project of 64,000 jobs, the start
# dialog shown with it first in the recent list (until painted, until the project is described,
# and the longest wait of the events meanwhile), and the close of the loaded project, unchanged
# (until the program's window is gone). Prints the medians.
#
#   bench/run-jobs.sh [--counts "N ..."] [--hidden-counts "N ..."] [--root-counts "N ..."]
#                     [--roots R] [--big-counts "N ..."] [--runs R] [--bin FOLDER]
source "$(dirname "$0")/lib.sh"

counts="1000 4000 16000"
hidden_counts="16000 64000"
root_counts="16000"
roots=300
big_counts="64000"
while [ $# -gt 0 ]; do
    case "$1" in
        --counts) counts=$2; shift 2 ;;
        --hidden-counts) hidden_counts=$2; shift 2 ;;
        --root-counts) root_counts=$2; shift 2 ;;
        --roots) roots=$2; shift 2 ;;
        --big-counts) big_counts=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-jobs Zaltor
install_peers time:/usr/bin/time

for count in $counts; do
    echo "== $count jobs"
    for ((i = 1; i <= runs; ++i)); do
        "$bin/zaltor-bench-jobs" --count "$count" --times "$results/jobs-$count.times"
    done
    printf 'jobs: %d jobs: first save %s s, load %s s, save %s s, the program'"'"'s start with it %s s, Task control %s s (medians of %d)\n' \
        "$count" "$(median_of "jobs-$count.times" 1)" "$(median_of "jobs-$count.times" 2)" \
        "$(median_of "jobs-$count.times" 3)" "$(median_of "jobs-$count.times" 4)" \
        "$(median_of "jobs-$count.times" 5)" "$runs" | tee -a "$results/summary"
done

# The program as a scheduler starts it: hidden, running the first job (a compare and a sync of
# two empty folders), timed as a whole process with its peak memory.
for count in $hidden_counts; do
    echo "== a hidden run, $count jobs"
    project="$results/hidden-$count/jobs.zlp"
    "$bin/zaltor-bench-jobs" --count "$count" --write "$project"
    for ((i = 1; i <= runs; ++i)); do
        status=0
        /usr/bin/time -f '%e %M' -a -o "$results/hidden-$count.times" \
            "$bin/Zaltor" "$project" -job:1 -onerror:abort -hidden || status=$?
        [ "$status" = 0 ] || { echo "the hidden run ended with $status" >&2; exit 1; }
    done
    printf 'jobs: a hidden run, %d jobs: %s s, peak %s MB (medians of %d)\n' "$count" \
        "$(median_of "hidden-$count.times" 1)" \
        "$(awk '{ print $2 / 1024 }' "$results/hidden-$count.times" | median)" "$runs" | tee -a "$results/summary"
done

# The roots' keys: in order, or renumbered at every load. The two in turn in each run, so that
# the load of the machine weighs on both alike.
for count in $root_counts; do
    echo "== $count jobs on $roots roots, in order and renumbered"
    for order in in-order renumbered; do
        switch=""
        [ "$order" = renumbered ] && switch="--renumbered"
        "$bin/zaltor-bench-jobs" --count "$count" --roots "$roots" $switch --write "$results/$order-$count/jobs.zlp"
    done
    for ((i = 1; i <= runs; ++i)); do
        for order in in-order renumbered; do
            project="$results/$order-$count/jobs.zlp"
            "$bin/zaltor-bench-jobs" --load "$project" --times "$results/load-$order-$count.times"
            status=0
            /usr/bin/time -f '%e %M' -a -o "$results/hidden-$order-$count.times" \
                "$bin/Zaltor" "$project" -job:1 -onerror:abort -hidden || status=$?
            [ "$status" = 0 ] || { echo "the hidden run ended with $status" >&2; exit 1; }
        done
    done
    for order in in-order renumbered; do
        printf 'jobs: %d jobs on %d roots, %s: load %s s, a hidden run %s s (medians of %d)\n' "$count" "$roots" \
            "$order" "$(median_of "load-$order-$count.times" 1)" "$(median_of "hidden-$order-$count.times" 1)" \
            "$runs" | tee -a "$results/summary"
    done
    printf 'jobs: renumbered against in order: load %s, a hidden run %s\n' \
        "$(ratio "$(median_of "load-renumbered-$count.times" 1)" "$(median_of "load-in-order-$count.times" 1)")" \
        "$(ratio "$(median_of "hidden-renumbered-$count.times" 1)" "$(median_of "hidden-in-order-$count.times" 1)")" |
        tee -a "$results/summary"
done

# The start dialog over a big project first in the recent list, and the close of that project
# loaded and unchanged; the two in turn in each run.
for count in $big_counts; do
    echo "== the start dialog and the close, $count jobs"
    project="$results/big-$count/jobs.zlp"
    "$bin/zaltor-bench-jobs" --count "$count" --write "$project"
    for ((i = 1; i <= runs; ++i)); do
        "$bin/zaltor-bench-jobs" --start-dialog "$project" --times "$results/dialog-$count.times"
        "$bin/zaltor-bench-jobs" --close "$project" --times "$results/close-$count.times"
    done
    printf 'jobs: %d jobs first in the recent list: the start dialog painted %s s, the project described %s s, the longest wait of the events %s ms; the close of the loaded project %s s (medians of %d)\n' \
        "$count" "$(median_of "dialog-$count.times" 1)" "$(median_of "dialog-$count.times" 2)" \
        "$(awk '{ print $3 * 1000 }' "$results/dialog-$count.times" | median)" \
        "$(median_of "close-$count.times" 1)" "$runs" | tee -a "$results/summary"
done
