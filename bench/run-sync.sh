#!/bin/bash
# Sync of many small files into an empty target: the engine's sync task (list both sides, then
# create every file on the target) next to rsync -a and cp -a, each into a fresh empty target.
# Prints the medians and the ratios.
#
#   bench/run-sync.sh [--files N] [--max-size BYTES] [--runs R] [--seed S] [--bin FOLDER]
#                     [--keep] [FOLDER]
#
# The tree (N files with real bytes, sizes spread up to --max-size, two-level folders of 100 files)
# and the target are made under FOLDER (default /tmp/zaltor-bench-sync) and deleted after the runs
# unless --keep is given. Before every run of any program the target is removed and the dirty pages
# written out (sync, untimed), so each run starts from the same state.
source "$(dirname "$0")/lib.sh"

files=100000
maxSize=8192
seed=1
keep=0
base=/tmp/zaltor-bench-sync
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --max-size) maxSize=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-tree zaltor-bench-sync
install_peers hyperfine:hyperfine time:/usr/bin/time rsync:rsync diffutils:diff

# Only a folder made by this script may be cleared.
if [ -e "$base" ] && [ ! -f "$base/.zaltor-bench" ]; then
    echo "$base is in the way and was not made by this script" >&2
    exit 1
fi
mkdir -p "$base"
touch "$base/.zaltor-bench"
[ "$keep" = 1 ] || cleanup_actions+=("rm -rf '$base'")

tree="$base/tree-$files-$maxSize-$seed"
if [ ! -f "$tree/same.counts" ]; then
    rm -rf "$tree"
    echo "Generating $files files with content in $tree ..."
    "$bin/zaltor-bench-tree" --out "$tree" --files "$files" --seed "$seed" --data "$maxSize"
    rm -rf "$tree/same" # only the source is synchronised
fi
source="$tree/source"
target="$base/target"
cleanup_actions+=("rm -rf '$target'")

fresh="sh -c 'rm -rf $target && sync'"
engine="$bin/zaltor-bench-sync --source $source --target $target --files $files"
verify="$bin/zaltor-bench-sync --source $source --target $target --files $files --verify"
rsyncRun="rsync -a $source/ $target/"
cpRun="cp -a $source $target"

echo
echo "== sync of $files files ($(du -sh "$source" | cut -f1) on disk) into an empty target"
# Once each to warm the cache and to check it: the peers' copies are compared, the engine's too
# and against the source's sizes and times. The engine checks its own counts in every run; its copy
# is checked after every measured run, untimed as the peers' checks are.
for peer in "$rsyncRun" "$cpRun"; do
    eval "$fresh"
    $peer
    diff -rq "$source" "$target" >/dev/null || { echo "$peer did not copy the tree" >&2; exit 1; }
done
eval "$fresh"
mkdir "$target"
$engine
diff -rq "$source" "$target" >/dev/null || { echo "the engine did not copy the tree" >&2; exit 1; }
for ((i = 1; i <= runs; ++i)); do
    measure engine "sh -c 'rm -rf $target && sync && mkdir $target'" "$engine --times $results/sync.times"
    $verify >/dev/null
    measure rsync "$fresh" "$rsyncRun"
    measure cp "$fresh" "$cpRun"
    show_run "$i" engine rsync cp
done
rm -rf "$target"

e=$(median_of engine)
l=$(awk '{ print $1 }' "$results/sync.times" | median)
s=$(awk '{ print $2 }' "$results/sync.times" | median)
r=$(median_of rsync)
c=$(median_of cp)
{
    echo "sync: engine $e s (user $(median_of engine 2) s, system $(median_of engine 3) s;" \
         "listing $l s, sync $s s)," \
         "rsync -a $r s (user $(median_of rsync 2) s, system $(median_of rsync 3) s)," \
         "cp -a $c s (user $(median_of cp 2) s, system $(median_of cp 3) s) (medians of $runs)"
    both=$(awk -v a="$l" -v b="$s" 'BEGIN { print a + b }')
    echo "sync: ratio to rsync $(ratio "$e" "$r") (process), $(ratio "$both" "$r") (listing and sync)," \
         "$(ratio "$s" "$r") (sync alone); to cp $(ratio "$e" "$c") (process)"
} | tee -a "$results/summary"
echo
echo "== summary ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$results/summary"
