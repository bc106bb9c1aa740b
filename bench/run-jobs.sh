#!/bin/bash
# A project file with many jobs: the first save, the load and the second save of projects of 1,000,
# 4,000 and 16,000 jobs (two tasks each), and the program's start with each project on its command
# line. Prints the medians.
#
#   bench/run-jobs.sh [--counts "N ..."] [--runs R] [--bin FOLDER]
source "$(dirname "$0")/lib.sh"

counts="1000 4000 16000"
while [ $# -gt 0 ]; do
    case "$1" in
        --counts) counts=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-jobs

for count in $counts; do
    echo "== $count jobs"
    for ((i = 1; i <= runs; ++i)); do
        "$bin/zaltor-bench-jobs" --count "$count" --times "$results/jobs-$count.times"
    done
    printf 'jobs: %d jobs: first save %s s, load %s s, save %s s, the program'"'"'s start with it %s s (medians of %d)\n' \
        "$count" "$(median_of "jobs-$count.times" 1)" "$(median_of "jobs-$count.times" 2)" \
        "$(median_of "jobs-$count.times" 3)" "$(median_of "jobs-$count.times" 4)" "$runs" | tee -a "$results/summary"
done
