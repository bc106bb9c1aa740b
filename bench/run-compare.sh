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
    [ -x "$bin/$program" ] || { echo "$bin/$program is missing: build with -DZALTOR_BUILD_BENCH=ON" >&2; exit 1; }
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
    # Only our own sub-folders are ever removed, never the folder given.
    rm -rf "$trees/source" "$trees/same" "$trees/changed" "$trees/same.counts"
    echo "Generating $files files (three trees) in $trees ..."
    mkdir -p "$trees"
    "$bin/zaltor-bench-tree" --out "$trees" --files "$files" --seed "$seed"
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for scenario in same changed; do
    engine=("$bin/zaltor-bench-compare" --source "$trees/source" --target "$trees/$scenario"
            --expect "$trees/$scenario.counts")
    peer="rsync -a -n --delete $trees/source/ $trees/$scenario/"
    echo
    echo "== $scenario: $files files"
    # The exact counts, and a warm cache for both.
    "${engine[@]}"
    $peer
    # No caches can be dropped here: each command ran once to warm, then is measured.
    hyperfine -N --warmup 1 --runs "$runs" --style basic --export-json "$results/$scenario.json" \
        -n engine "${engine[*]}" -n rsync "$peer"
    read -r engineMedian rsyncMedian < <(python3 -c '
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(r["engine"], r["rsync"])' "$results/$scenario.json")
    awk -v e="$engineMedian" -v r="$rsyncMedian" -v s="$scenario" \
        'BEGIN { printf "%s: engine %.3f s, rsync %.3f s (medians of '"$runs"'), ratio %.2f\n", s, e, r, e / r }' \
        | tee -a "$results/summary"

    # Peak memory of the whole engine process per merged file, and the time of the compare alone
    # as the engine measures it (without starting the process, loading Qt and the plug-ins, and
    # taking the tree apart at the end).
    merged=$(awk '$1 == "merged" { print $2 }' "$trees/$scenario.counts")
    for ((i = 0; i < runs; ++i)); do
        /usr/bin/time -v -o "$results/time" "${engine[@]}" > "$results/out"
        awk '/Maximum resident set size/ { print $6 }' "$results/time" >> "$results/$scenario.rss"
        awk '$1 == "compare:" { print $2 }' "$results/out" >> "$results/$scenario.compare"
    done
    peak=$(median < "$results/$scenario.rss")
    compare=$(median < "$results/$scenario.compare")
    awk -v c="$compare" -v r="$rsyncMedian" -v s="$scenario" \
        'BEGIN { printf "%s: the compare alone %.3f s (median of '"$runs"'), ratio to rsync %.2f\n", s, c, c / r }' \
        | tee -a "$results/summary"
    awk -v k="$peak" -v n="$merged" -v s="$scenario" \
        'BEGIN { printf "%s: peak resident %.1f MiB, %.0f bytes per merged file (%d files)\n", s, k / 1024, k * 1024 / n, n }' \
        | tee -a "$results/summary"
done
echo
echo "== summary ($files files, $(nproc) cores)"
cat "$results/summary"
