#!/bin/bash
# Uploads of many small files into one remote folder: the engine's sync task creates every file of
# a local folder in an empty folder of the loopback FTP server (the tests' pyftpdlib server), next
# to lftp's mirror -R doing the same. Prints the medians, and the engine's time per upload for the
# first and the last files of a run, which must not grow with the folder.
#
#   bench/run-upload.sh [--files N] [--group G] [--runs R] [--bin FOLDER] [--keep] [FOLDER]
#
# The source (N files of 1 to 1,000 bytes in one folder) and the server's folder are made under
# FOLDER (default /tmp/zaltor-bench-upload) and deleted after the runs unless --keep is given.
# Before every run the remote folder is emptied (untimed) and the engine's listing cache removed.
source "$(dirname "$0")/lib.sh"

files=10000
group=1000
keep=0
base=/tmp/zaltor-bench-upload
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --group) group=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-upload zaltor-bench-sync
install_peers hyperfine:hyperfine time:/usr/bin/time lftp:lftp python3-pyftpdlib:/usr/lib/python3/dist-packages/pyftpdlib

# Only a folder made by this script may be cleared.
if [ -e "$base" ] && [ ! -f "$base/.zaltor-bench" ]; then
    echo "$base is in the way and was not made by this script" >&2
    exit 1
fi
mkdir -p "$base/server"
touch "$base/.zaltor-bench"
[ "$keep" = 1 ] || cleanup_actions+=("rm -rf '$base'")

source="$base/source-$files"
if [ "$(find "$source" -maxdepth 1 -type f 2>/dev/null | wc -l)" != "$files" ]; then
    rm -rf "$source"
    mkdir -p "$source"
    /usr/bin/python3 - "$source" "$files" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
random.seed(1)
for i in range(count):
    path = os.path.join(folder, "f%07d.txt" % i)
    with open(path, "wb") as f:
        f.write(random.randbytes(1 + i % 1000))
    os.utime(path, (1700000000 + i, 1700000000 + i))
PY
fi
remote="$base/server/target"

# The server lets anonymous users write, in a folder of this run.
start_ftp_server "$base/server" elradfmwMT

fresh="sh -c 'rm -rf $remote $XDG_DATA_HOME/Zaltor/Cache && mkdir $remote'"
engine="$bin/zaltor-bench-upload --source $source --target ftp://127.0.0.1:$port/target --files $files --group $group"
# Names, sizes and times of the server's folder against the source's, untimed.
verify="$bin/zaltor-bench-sync --source $source --target $remote --files $files --verify"
peer="lftp -c \"open -u anonymous,bench ftp://127.0.0.1:$port; mirror -R --no-perms $source /target\""

echo "== upload of $files files into one folder on 127.0.0.1:$port"
eval "$fresh"
$engine
$verify >/dev/null
eval "$fresh"
eval "$peer"
diff -rq "$source" "$remote" >/dev/null || { echo "lftp did not copy the folder" >&2; exit 1; }
for ((i = 1; i <= runs; ++i)); do
    measure engine "$fresh" "$engine --times $results/upload.times"
    $verify >/dev/null
    measure lftp "$fresh" "$peer"
    show_run "$i" engine lftp
done
e=$(median_of engine)
s=$(awk '{ print $1 }' "$results/upload.times" | median)
first=$(awk '{ print $2 }' "$results/upload.times" | median)
last=$(awk '{ print $3 }' "$results/upload.times" | median)
p=$(median_of lftp)
{
    echo "upload: engine $e s (the sync alone $s s), lftp $p s (medians of $runs)"
    echo "upload: per upload, first $group $first ms, last $group $last ms; ratio last / first $(ratio "$last" "$first")"
    echo "upload: ratio to lftp $(ratio "$e" "$p") (process)"
} | tee -a "$results/summary"
echo
echo "== summary ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$results/summary"
