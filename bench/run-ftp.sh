#!/bin/bash
# FTP: the engine lists a tree on the loopback FTP server (the tests' pyftpdlib server) and
# compares it with an identical local copy, next to lftp's mirror --dry-run doing the same: on a
# server that lists with MLSD, and on one that lists with LIST alone a tree of recent files, which
# LIST shows to the minute. Prints the medians and the ratios.
#
#   bench/run-ftp.sh [--files N] [--per-folder K] [--runs R] [--seed S] [--bin FOLDER] [FOLDER]
#
# The trees (sparse files, N files in folders of K) are made once under FOLDER (default
# /tmp/zaltor-bench) and kept for later runs; the recent one is made again once it is two months
# old.
source "$(dirname "$0")/lib.sh"

files=10000
perFolder=10
seed=1
base=/tmp/zaltor-bench
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --per-folder) perFolder=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-tree zaltor-bench-compare
install_peers hyperfine:hyperfine time:/usr/bin/time lftp:lftp python3-pyftpdlib:/usr/lib/python3/dist-packages/pyftpdlib

# compare_row NAME TREES [FAULTS [OPTIONS]]: serves TREES/source to anonymous users, read only,
# with the faults of the tests' server given, and compares it with TREES/same by the engine (with
# those options of zaltor-bench-compare) and by lftp in turn; adds the medians to the summary
# under NAME.
compare_row() {
    local name=$1 trees=$2
    start_ftp_server "$trees/source" elr "${3:-}"
    # No listing cache from an earlier run: the engine lists the server every time.
    local prepare="rm -rf $XDG_DATA_HOME/Zaltor/Cache"
    local engine="$bin/zaltor-bench-compare --source ftp://127.0.0.1:$port/ --target $trees/same --expect $trees/same.counts ${4:-}"
    # Permissions are not compared by the engine, so not by lftp either.
    local peer="lftp -c \"open -u anonymous,bench ftp://127.0.0.1:$port; mirror --dry-run --no-perms / $trees/same\""

    echo "== $name: $files files in $(find "$trees/source" -mindepth 2 -type d | wc -l) folders on 127.0.0.1:$port"
    $prepare
    $engine
    # lftp names what it would do; with identical trees, nothing.
    local planned i
    planned=$(eval "$peer")
    [ -z "$planned" ] || { echo "lftp finds differences:"; echo "$planned" | head; exit 1; } >&2
    for ((i = 1; i <= runs; ++i)); do
        measure "$name-engine" "$prepare" "$engine --times $results/$name.times"
        measure "$name-lftp" "" "$peer"
        show_run "$i" "$name-engine" "$name-lftp"
    done
    local e c p
    e=$(median_of "$name-engine")
    c=$(median <"$results/$name.times")
    p=$(median_of "$name-lftp")
    {
        echo "$name: engine $e s (the compare alone $c s), lftp $p s (medians of $runs)"
        echo "$name: ratio $(ratio "$e" "$p") (process), $(ratio "$c" "$p") (the compare alone)"
    } | tee -a "$results/summary"
    echo
}

trees="$base/ftp-$files-$perFolder-$seed"
make_trees "$trees" "$files" --per-folder "$perFolder"
compare_row ftp "$trees"

# A server that lists with LIST alone, in the same frame as its MDTM answers (as vsftpd does), whose
# frame a file stored there told an earlier run. LIST shows a file's hour and minute for half a
# year: the recent tree stays younger than that, and the engine asks the seconds of every file.
recent="$base/ftp-recent-$files-$perFolder-$seed"
if [ -f "$recent/.zaltor-bench" ] && [ -n "$(find "$recent/.zaltor-bench" -mtime +60)" ]; then
    rm -rf "$recent/source" "$recent/same" "$recent/changed" "$recent"/*.counts
fi
make_trees "$recent" "$files" --per-folder "$perFolder" --recent
compare_row ftp-list "$recent" '{"no_mlsd": true}' "--listing-frame local"

echo "== summary ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$results/summary"
