#!/bin/bash
# Compares two trees with the engine and with rsync side by side, and prints the medians and the
# ratio, then the engine's peak memory per merged file. A parallel find that reads every file's
# size and time in both trees on as many processes as there are cores runs beside them: the floor
# of listing alone. Every program runs with a warm cache and, when the script runs as root, with a
# cold one (the kernel's caches dropped before each run of each program).
#
#   bench/run-compare.sh [--files N] [--runs R] [--seed S] [--bin FOLDER] [--warm] [--only SCENARIO]
#                        [FOLDER]
#
# FOLDER (default /tmp/zaltor-bench) holds the generated trees, one sub-folder per file count;
# they are made once and kept for later runs. --bin is the program folder of a build made with
# -DZALTOR_BUILD_BENCH=ON (default: build-o/bin beside this script's repository). --warm skips the
# cold-cache runs; --only runs one scenario (same or changed).
source "$(dirname "$0")/lib.sh"

files=100000
seed=1
warm=0
scenarios=(same changed)
base=/tmp/zaltor-bench
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --warm) warm=1; shift ;;
        --only) scenarios=("$2"); shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-tree zaltor-bench-compare
install_peers rsync:rsync hyperfine:hyperfine time:/usr/bin/time

trees="$base/$files-$seed"
make_trees "$trees" "$files"

# Both trees' files with size and time, the top folders spread over one process per core.
finder="$results/parallel-find"
cat >"$finder" <<'SCRIPT'
#!/bin/bash
for tree in "$@"; do find "$tree" -maxdepth 1 -printf '%s %T@ %p\n'; done >/dev/null
find "$@" -mindepth 1 -maxdepth 1 -type d -print0 |
    xargs -0 -n 4 -P "$(nproc)" sh -c 'exec find "$@" -printf "%s %T@ %p\n"' find >/dev/null
SCRIPT
chmod +x "$finder"

modes=(warm)
if [ "$warm" = 1 ]; then
    :
elif [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; then
    modes+=(cold)
else
    echo "Skipping the cold-cache runs: dropping the kernel's caches needs root"
fi
drop="sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"

for scenario in "${scenarios[@]}"; do
    engine=("$bin/zaltor-bench-compare" --source "$trees/source" --target "$trees/$scenario"
            --expect "$trees/$scenario.counts")
    peer="rsync -a -n --delete $trees/source/ $trees/$scenario/"
    floor="$finder $trees/source $trees/$scenario"
    echo
    echo "== $scenario: $files files"
    # The exact counts, checked by every run; the first run warms the cache for all.
    "${engine[@]}"
    $peer
    $floor
    # Each program is measured by hyperfine, one run of each in turn, so a change in the machine's
    # load meets all alike. The engine runs under /usr/bin/time for its peak memory and writes the
    # time of the compare alone (without starting the process, loading Qt and the plug-ins, and
    # taking the tree apart).
    for mode in "${modes[@]}"; do
        prepare=
        [ "$mode" = cold ] && prepare=$drop
        for ((i = 1; i <= runs; ++i)); do
            measure "$scenario.engine.$mode" "$prepare" \
                "/usr/bin/time -f %M -a -o $results/$scenario.rss.$mode ${engine[*]} --times $results/$scenario.times.$mode"
            measure "$scenario.rsync.$mode" "$prepare" "$peer"
            measure "$scenario.find.$mode" "$prepare" "$floor"
            printf 'run %d, %s: engine %s s, rsync %s s, parallel find %s s\n' "$i" "$mode" \
                "$(tail -n 1 "$results/$scenario.engine.$mode" | cut -d' ' -f1)" \
                "$(tail -n 1 "$results/$scenario.rsync.$mode" | cut -d' ' -f1)" \
                "$(tail -n 1 "$results/$scenario.find.$mode" | cut -d' ' -f1)"
        done
        engineMedian=$(median_of "$scenario.engine.$mode" 1)
        engineUser=$(median_of "$scenario.engine.$mode" 2)
        engineSystem=$(median_of "$scenario.engine.$mode" 3)
        rsyncMedian=$(median_of "$scenario.rsync.$mode" 1)
        findMedian=$(median_of "$scenario.find.$mode" 1)
        compare=$(median <"$results/$scenario.times.$mode")
        peak=$(median <"$results/$scenario.rss.$mode")
        merged=$(awk '$1 == "merged" { print $2 }' "$trees/$scenario.counts")
        {
            awk -v e="$engineMedian" -v u="$engineUser" -v y="$engineSystem" -v r="$rsyncMedian" \
                -v f="$findMedian" -v s="$scenario" -v m="$mode" -v n="$runs" 'BEGIN {
                printf "%s, %s: engine %.3f s (user %.3f, system %.3f), rsync %.3f s, parallel find %.3f s (medians of %d); ratio %.2f, find %.2f\n",
                       s, m, e, u, y, r, f, n, e / r, f / r }'
            awk -v c="$compare" -v r="$rsyncMedian" -v s="$scenario" -v m="$mode" 'BEGIN {
                printf "%s, %s: the compare alone %.3f s, ratio %.2f\n", s, m, c, c / r }'
            awk -v k="$peak" -v n="$merged" -v s="$scenario" -v m="$mode" 'BEGIN {
                printf "%s, %s: peak resident %.1f MiB, %.0f bytes per merged file (%d files)\n", s, m,
                       k / 1024, k * 1024 / n, n }'
        } | tee -a "$results/summary"
    done
done
echo
echo "== summary ($files files, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$results/summary"
