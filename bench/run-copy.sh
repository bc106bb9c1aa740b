#!/bin/bash
# Copy of one 1 GiB file: the engine's one-file transfer (read stream, write stream under a
# temporary name, date set, renamed into place) next to cp --reflink=never. Prints the medians and
# the ratio.
#
#   bench/run-copy.sh [--runs R] [--bin FOLDER] [--keep] [FOLDER]
#
# The file (1 GiB of random bytes) is written under FOLDER (default /tmp/zaltor-bench) and deleted
# after the runs unless --keep is given. Before every run of either program the copy is removed
# and the dirty pages written out (sync, untimed), so each run starts from the same state.
source "$(dirname "$0")/lib.sh"

keep=0
base=/tmp/zaltor-bench
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-copy
install_peers hyperfine:hyperfine time:/usr/bin/time

folder="$base/copy-1g"
if [ -e "$folder" ] && [ ! -f "$folder/.zaltor-bench" ]; then
    echo "$folder is in the way and was not made by this script" >&2
    exit 1
fi
mkdir -p "$folder/source" "$folder/target"
touch "$folder/.zaltor-bench"
[ "$keep" = 1 ] || cleanup_actions+=("rm -rf '$folder'")
if [ ! -f "$folder/source/big.bin" ] || [ "$(stat -c %s "$folder/source/big.bin")" != 1073741824 ]; then
    echo "Writing 1 GiB in $folder/source ..."
    head -c 1073741824 /dev/urandom >"$folder/source/big.bin"
    touch -d '2024-01-01 12:00:00' "$folder/source/big.bin"
fi
copy="$folder/target/big.bin"
# Removes the copy (and a temporary one a failed run left) and writes out what is dirty.
prepare="sh -c 'rm -f $copy $copy.zlt && sync'"
engine="$bin/zaltor-bench-copy --source $folder/source/big.bin --target $folder/target"
peer="cp --reflink=never $folder/source/big.bin $copy"

echo "== copy of 1 GiB"
# Once each to warm the cache; the engine checks size, time and that no temporary copy is left.
rm -f "$copy"
$engine
rm -f "$copy"
$peer
for ((i = 1; i <= runs; ++i)); do
    measure engine "$prepare" "$engine --times $results/copy.times"
    measure cp "$prepare" "$peer"
    show_run "$i" engine cp
done
rm -f "$copy"
e=$(median_of engine)
c=$(median <"$results/copy.times")
p=$(median_of cp)
{
    echo "copy: engine $e s (the copy alone $c s), cp $p s (medians of $runs)"
    echo "copy: ratio $(ratio "$e" "$p") (process), $(ratio "$c" "$p") (the copy alone)"
} | tee -a "$results/summary"
echo
echo "== summary ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$results/summary"
