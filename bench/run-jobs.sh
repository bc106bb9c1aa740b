#!/bin/bash
# A project file with many jobs: the first save, the load and the second save of projects of 1,000,
# 4,000 and 16,000 jobs (two tasks each), the program's start with each project on its command
# line and Task control's opening over it; then a scheduler's hidden run of a job of projects of
# 16,000 and 64,000 jobs, the program's whole process with its peak memory. Prints the medians.
#
#   bench/run-jobs.sh [--counts "N ..."] [--hidden-counts "N ..."] [--runs R] [--bin FOLDER]
source "$(dirname "$0")/lib.sh"

counts="1000 4000 16000"
hidden_counts="16000 64000"
while [ $# -gt 0 ]; do
    case "$1" in
        --counts) counts=$2; shift 2 ;;
        --hidden-counts) hidden_counts=$2; shift 2 ;;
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

# The program as a scheduler starts it: hidden, running the first job (a sync and a compare of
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
