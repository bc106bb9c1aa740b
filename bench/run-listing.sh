#!/bin/bash
# The memory one large folder's listing costs: the engine lists a folder of N files on the
# loopback FTP server (the tests' pyftpdlib server), and the same folder through the file-system
# plug-in; then each plug-in hands its records alone. Prints the resident set's growth at the peak
# of each listing and after it, and what the allocations hold (records, tree, listing cache), as
# medians of the runs.
#
#   bench/run-listing.sh [--files N] [--runs R] [--bin FOLDER] [FOLDER]
#
# The folder (N empty files) is made under FOLDER (default /tmp/zaltor-bench-listing) and kept for
# later runs.
source "$(dirname "$0")/lib.sh"

files=100000
base=/tmp/zaltor-bench-listing
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
require_programs zaltor-bench-listing
install_peers python3-pyftpdlib:/usr/lib/python3/dist-packages/pyftpdlib

if [ -e "$base" ] && [ ! -f "$base/.zaltor-bench" ]; then
    echo "$base is in the way and was not made by this script" >&2
    exit 1
fi
folder="$base/files-$files"
if [ "$(find "$folder" -maxdepth 1 -type f 2>/dev/null | wc -l)" != "$files" ]; then
    rm -rf "$folder"
    mkdir -p "$folder"
    touch "$base/.zaltor-bench"
    /usr/bin/python3 - "$folder" "$files" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    open(os.path.join(folder, "file number %07d.txt" % i), "wb").close()
PY
fi
start_ftp_server "$base" elr

echo "== listing of $files files in one folder"
field() {
    sed "s/.*$1 +\([0-9.]*\).*/\1/" "$2" | median
}
for where in ftp local; do
    location="$folder"
    [ "$where" = ftp ] && location="ftp://127.0.0.1:$port/files-$files"
    for mode in engine plugin; do
        option=()
        [ "$mode" = plugin ] && option=(--plugin)
        for ((i = 1; i <= runs; ++i)); do
            rm -rf "$XDG_DATA_HOME/Zaltor/Cache"
            "$bin/zaltor-bench-listing" --location "$location" --files "$files" "${option[@]}" |
                tee -a "$results/$where-$mode.memory"
        done
    done
done
{
    for where in ftp local; do
        m="$results/$where-engine.memory"
        echo "listing ($where, engine): peak +$(field peak "$m") MiB, after +$(field after "$m") MiB," \
            "held +$(field held "$m") MiB (medians of $runs)"
        m="$results/$where-plugin.memory"
        echo "listing ($where, plug-in's records): peak +$(field peak "$m") MiB, after +$(field after "$m") MiB," \
            "held +$(field held "$m") MiB, of which the cache +$(field cache "$m") MiB"
    done
} | tee -a "$results/summary"
