#!/bin/bash
# Compares two trees with the engine and with rsync side by side, and prints the medians and the
# ratio, then the engine's peak memory per merged file.
#
#   bench/run-compare.sh [--files N] [--runs R] [--seed S] [--bin FOLDER] [FOLDER]
#
# FOLDER (default /tmp/zaltor-bench) holds the generated trees, one sub-folder per file count;
# they are made once and kept for later runs. --bin is the program folder of a build made with
# -DZALTOR_BUILD_BENCH=ON (default: build-o/bin beside this script's repository).
set -euo pipefail

files=100000
runs=5
seed=1
here=$(cd "$(dirname "$0")" && pwd)
bin="$here/../build-o/bin"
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
bin=$(cd "$bin" && pwd)
for program in zaltor-bench-tree zaltor-bench-compare; do
    if [ ! -x "$bin/$program" ]; then
        echo "$bin/$program is missing: build with -DZALTOR_BUILD_BENCH=ON" >&2
        exit 1
    fi
done

# The peers, from Debian, only what is missing.
missing=()
command -v rsync >/dev/null || missing+=(rsync)
command -v hyperfine >/dev/null || missing+=(hyperfine)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
    [ "$(id -u)" = 0 ] || { echo "needs root to install: ${missing[*]}" >&2; exit 1; }
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Local times as the engine reads them don't depend on the machine's zone.
export TZ=UTC
export QT_QPA_PLATFORM=offscreen

trees="$base/$files-$seed"
if [ ! -f "$trees/changed.counts" ]; then
    # Only a folder this script made is ever cleared, and only of the trees it makes.
    if [ -e "$trees" ] && [ ! -f "$trees/.zaltor-bench" ]; then
        echo "$trees is in the way and was not made by this script" >&2
        exit 1
    fi
    rm -rf "$trees/source" "$trees/same" "$trees/changed"
    mkdir -p "$trees"
    touch "$trees/.zaltor-bench"
    echo "Generating $files files (three trees) in $trees ..."
    "$bin/zaltor-bench-tree" --out "$trees" --files "$files" --seed "$seed"
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for scenario in same changed; do
    engine=("$bin/zaltor-bench-compare" --source "$trees/source" --target "$trees/$scenario"
            --expect "$trees/$scenario.counts")
    peer="rsync -a -n --delete $trees/source/ $trees/$scenario/"
    times="$results/$scenario.times"
    rss="$results/$scenario.rss"
    echo
    echo "== $scenario: $files files"
    # The exact counts, checked by every run; the first run warms the cache for both.
    "${engine[@]}"
    $peer
    # No caches can be dropped here: each command ran once above to warm the cache, and each is
    # measured by hyperfine, one run of each in turn, so a change in the machine's load meets both
    # alike. The engine runs under /usr/bin/time for its peak memory and writes the time of the
    # compare alone (without starting the process, loading Qt and the plug-ins, and taking the tree
    # apart).
    for ((i = 1; i <= runs; ++i)); do
        hyperfine -N --runs 1 --style none --export-json "$results/engine.json" \
            "/usr/bin/time -f %M -a -o $rss ${engine[*]} --times $times"
        hyperfine -N --runs 1 --style none --export-json "$results/rsync.json" "$peer"
        python3 -c '
import json, sys
times = [json.load(open(f))["results"][0] for f in sys.argv[1:]]
print(" ".join("%.3f %.3f %.3f" % (t["mean"], t["user"], t["system"]) for t in times))' \
            "$results/engine.json" "$results/rsync.json" | tee -a "$results/$scenario.runs" |
            awk -v i="$i" '{ printf "run %d: engine %.3f s (user %.3f, system %.3f), ", i, $1, $2, $3
                              printf "rsync %.3f s (user %.3f, system %.3f)\n", $4, $5, $6 }'
    done
    engineMedian=$(awk '{ print $1 }' "$results/$scenario.runs" | median)
    rsyncMedian=$(awk '{ print $4 }' "$results/$scenario.runs" | median)
    compare=$(median < "$times")
    peak=$(median < "$rss")
    merged=$(awk '$1 == "merged" { print $2 }' "$trees/$scenario.counts")
    {
        awk -v e="$engineMedian" -v r="$rsyncMedian" -v s="$scenario" -v n="$runs" 'BEGIN {
            printf "%s: engine %.3f s, rsync %.3f s (medians of %d), ratio %.2f\n", s, e, r, n, e / r }'
        awk -v c="$compare" -v r="$rsyncMedian" -v s="$scenario" 'BEGIN {
            printf "%s: the compare alone %.3f s, ratio %.2f\n", s, c, c / r }'
        awk -v k="$peak" -v n="$merged" -v s="$scenario" 'BEGIN {
            printf "%s: peak resident %.1f MiB, %.0f bytes per merged file (%d files)\n", s, k / 1024,
                   k * 1024 / n, n }'
    } | tee -a "$results/summary"
done
echo
echo "== summary ($files files, $(nproc) cores)"
cat "$results/summary"
