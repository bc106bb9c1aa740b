#!/bin/bash
# Binary compare: the engine reads and compares every identical pair of two trees (and of one
# 1 GiB pair), next to reading both sides once (zaltor-bench-read), diff -rq and cmp. Prints the
# medians and the ratios.
#
#   bench/run-binary.sh [--files N] [--max-size BYTES] [--runs R] [--seed S] [--bin FOLDER]
#                       [--only tree|pair] [--keep] [FOLDER]
#
# The files hold real bytes: the tree (N files, sizes up to --max-size, about 1.7 GB on disk for
# both sides at 100,000 files) and the pair (2 GiB) are made under FOLDER (default
# /tmp/zaltor-bench) one after the other and deleted after their runs unless --keep is given.
source "$(dirname "$0")/lib.sh"

files=100000
maxSize=65536
seed=1
only=
keep=0
base=/tmp/zaltor-bench
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --max-size) maxSize=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --only) only=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-tree zaltor-bench-compare zaltor-bench-read
install_peers hyperfine:hyperfine time:/usr/bin/time diffutils:cmp

# A folder made by this script, and only such a folder, may be cleared.
claim() {
    if [ -e "$1" ] && [ ! -f "$1/.zaltor-bench" ]; then
        echo "$1 is in the way and was not made by this script" >&2
        exit 1
    fi
    mkdir -p "$1"
    touch "$1/.zaltor-bench"
}
release() {
    [ "$keep" = 1 ] || rm -rf "$1"
}

engine_line() {
    awk -v s="$1" -v e="$2" -v c="$3" -v b="$4" -v r="$5" 'BEGIN {
        printf "%s: engine %.3f s (list %.3f s, binary step %.3f s), reading both sides once %.3f s\n", s, e, c, b, r
        printf "%s: ratio to reading once: binary step %.2f, whole process %.2f\n", s, b / r, e / r }'
}

if [ "$only" != pair ]; then
    trees="$base/binary-$files-$seed"
    if [ ! -f "$trees/same.counts" ]; then
        claim "$trees"
        rm -rf "$trees/source" "$trees/same"
        echo "Generating $files files with content (two trees) in $trees ..."
        "$bin/zaltor-bench-tree" --out "$trees" --files "$files" --seed "$seed" --data "$maxSize"
    fi
    cleanup_actions+=("release '$trees'")
    engine="$bin/zaltor-bench-compare --source $trees/source --target $trees/same --expect $trees/same.counts --binary"
    read="$bin/zaltor-bench-read $trees/source $trees/same"
    diffq="diff -rq $trees/source $trees/same"
    # cmp takes a process for each pair: one folder of pairs only.
    sample="$trees/source/d000/s000"
    pairs=$(find "$sample" -type f | wc -l)
    cmpEach="find $sample -type f -exec sh -c 'exec cmp \"\$1\" \"$trees/same/d000/s000/\${1##*/}\"' - {} ;"
    echo
    echo "== tree: $files pairs ($(du -sh "$trees/source" | cut -f1) a side)"
    $engine
    $read
    $diffq
    for ((i = 1; i <= runs; ++i)); do
        measure tree-engine "" "$engine --times $results/tree.times"
        measure tree-read "" "$read"
        measure tree-diff "" "$diffq"
        measure tree-cmp "" "$cmpEach"
        show_run "$i" tree-engine tree-read tree-diff tree-cmp
    done
    release "$trees"
    e=$(median_of tree-engine)
    c=$(awk '{ print $1 }' "$results/tree.times" | median)
    b=$(awk '{ print $2 }' "$results/tree.times" | median)
    r=$(median_of tree-read)
    {
        engine_line tree "$e" "$c" "$b" "$r"
        echo "tree: diff -rq $(median_of tree-diff) s; cmp on each of $pairs pairs $(median_of tree-cmp) s" \
             "($(awk -v t="$(median_of tree-cmp)" -v n="$pairs" 'BEGIN { printf "%.1f", t / n * 1000 }') ms a pair)"
    } | tee -a "$results/summary"
fi

if [ "$only" != tree ]; then
    pair="$base/binary-pair"
    claim "$pair"
    if [ ! -f "$pair/same/big.bin" ]; then
        mkdir -p "$pair/source" "$pair/same"
        echo "Writing a 1 GiB pair in $pair ..."
        head -c 1073741824 /dev/urandom >"$pair/source/big.bin"
        cp --reflink=never "$pair/source/big.bin" "$pair/same/big.bin"
        touch -d '2024-01-01 12:00:00' "$pair/source/big.bin" "$pair/same/big.bin"
    fi
    cleanup_actions+=("release '$pair'")
    echo "merged 1
equal 1
sizeChanged 0
sourceNewer 0
targetNewer 0
sourceOnly 0
targetOnly 0" >"$results/pair.counts"
    engine="$bin/zaltor-bench-compare --source $pair/source --target $pair/same --expect $results/pair.counts --binary"
    read="$bin/zaltor-bench-read $pair/source/big.bin $pair/same/big.bin"
    cmpOne="cmp $pair/source/big.bin $pair/same/big.bin"
    echo
    echo "== pair: 1 GiB"
    $engine
    $read
    $cmpOne
    for ((i = 1; i <= runs; ++i)); do
        measure pair-engine "" "$engine --times $results/pair.times"
        measure pair-read "" "$read"
        measure pair-cmp "" "$cmpOne"
        show_run "$i" pair-engine pair-read pair-cmp
    done
    release "$pair"
    e=$(median_of pair-engine)
    c=$(awk '{ print $1 }' "$results/pair.times" | median)
    b=$(awk '{ print $2 }' "$results/pair.times" | median)
    r=$(median_of pair-read)
    {
        engine_line pair "$e" "$c" "$b" "$r"
        echo "pair: cmp $(median_of pair-cmp) s, ratio of the binary step to cmp $(ratio "$b" "$(median_of pair-cmp)")"
    } | tee -a "$results/summary"
fi

echo
echo "== summary (medians of $runs runs, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$results/summary"
