#!/bin/bash
# FTP: the engine lists a tree on the loopback FTP server (the tests' pyftpdlib server) and
# compares it with an identical local copy, next to lftp's mirror --dry-run doing the same: on a
# server that lists with MLSD, and on one that lists with LIST alone a tree of recent files, which
# LIST shows to the minute; then the engine's mirror onto the server deletes a folder of many files
# there, next to lftp's rm -r, on a server with MLSD and on one with LIST alone. Prints the medians
# and the ratios.
#
#   bench/run-ftp.sh [--files N] [--per-folder K] [--emptied E] [--runs R] [--seed S] [--bin FOLDER]
#                    [FOLDER]
#
# The trees (sparse files, N files in folders of K) are made once under FOLDER (default
# /tmp/zaltor-bench) and kept for later runs, the recent one made again once it is two months old;
# so is the folder of E files (500) to delete, which is copied onto the servers (untimed) before
# every run of either program.
source "$(dirname "$0")/lib.sh"

files=10000
perFolder=10
emptied=500
seed=1
base=/tmp/zaltor-bench
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --per-folder) perFolder=$2; shift 2 ;;
        --emptied) emptied=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-tree zaltor-bench-compare zaltor-bench-emptying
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

# A folder of $emptied files that only the server holds, deleted by the engine's mirror onto the
# server (which lists both sides first) and by lftp's rm -r; "keep.txt" is on both sides.
emptying="$base/ftp-emptying-$emptied"
if [ ! -f "$emptying/gone.count" ]; then
    if [ -e "$emptying" ] && [ ! -f "$emptying/.zaltor-bench" ]; then
        echo "$emptying is in the way and was not made by this script" >&2
        exit 1
    fi
    rm -rf "$emptying/gone" "$emptying/local"
    mkdir -p "$emptying/gone" "$emptying/local"
    touch "$emptying/.zaltor-bench"
    echo keep >"$emptying/local/keep.txt"
    for ((i = 1; i <= emptied; ++i)); do echo "$i" >"$emptying/gone/f$i.txt"; done
    echo "$emptied" >"$emptying/gone.count"
fi
for kind in mlsd list; do
    served="$emptying/served-$kind"
    rm -rf "$served"
    mkdir -p "$served"
    cp "$emptying/local/keep.txt" "$served/"
    faults='{}'
    [ "$kind" = list ] && faults='{"no_mlsd": true}'
    start_ftp_server "$served" elradfmw "$faults"
    # Copied, the files are new: LIST shows their time of day, and no stamp is asked.
    fill="sh -c 'rm -rf $served/gone $XDG_DATA_HOME/Zaltor/Cache && cp -r $emptying/gone $served/gone'"
    engine="$bin/zaltor-bench-emptying --local $emptying/local --server ftp://127.0.0.1:$port/ --folder gone --files $emptied"
    peer="lftp -c \"open -u anonymous,bench ftp://127.0.0.1:$port; rm -r /gone\""

    echo
    echo "== FTP ($kind): a folder of $emptied files deleted on 127.0.0.1:$port"
    eval "$fill"
    $engine
    eval "$fill"
    eval "$peer" >/dev/null
    [ ! -e "$served/gone" ] || { echo "lftp did not delete the folder" >&2; exit 1; }
    for ((i = 1; i <= runs; ++i)); do
        measure "engine-$kind" "$fill" "$engine --times $results/emptying-$kind.times"
        [ ! -e "$served/gone" ] || { echo "the engine did not delete the folder" >&2; exit 1; }
        measure "lftp-$kind" "$fill" "$peer"
        [ ! -e "$served/gone" ] || { echo "lftp did not delete the folder" >&2; exit 1; }
        show_run "$i" "engine-$kind" "lftp-$kind"
    done
    e=$(median_of "engine-$kind")
    d=$(median <"$results/emptying-$kind.times")
    p=$(median_of "lftp-$kind")
    {
        echo "ftp emptying ($kind): engine $e s (the sync alone $d s), lftp rm -r $p s (medians of $runs)"
        echo "ftp emptying ($kind): ratio $(ratio "$e" "$p") (process), $(ratio "$d" "$p") (the sync alone)"
    } | tee -a "$results/summary"
done
echo
echo "== summary ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$results/summary"
