#!/bin/bash
# Every row of the window-and-sync table, each measured side by side with its peer in one run of
# its script, and the table printed at the end with the targets:
#
#   compare in the window, 100,000 files      run-window.sh   the engine bench on the same pair
#   start to a painted main window            run-window.sh   (0.4 s)
#   a root folder of 100,000 files            run-window.sh   (painted within 0.1 s, cancellable)
#   sync of 100,000 small files               run-sync.sh     rsync -a
#   compare of 1,000,000 files                run-compare.sh  a parallel find of the tree
#   byte compare of 100,000 pairs             run-binary.sh   diff -rq
#
#   bench/run-table.sh [--runs R] [--bin FOLDER] [--offscreen] [--skip ROW,...] [FOLDER]
#
# ROW names for --skip: window, sync, million, binary. FOLDER (default /tmp/zaltor-bench) holds the
# trees the scripts make and keep; the sync's and the byte compare's trees are made and deleted
# each run. Run it on a quiet machine: every figure is a median of runs taken in turn with the
# peer, but a machine busy with other work slows both, and not alike.
here=$(cd "$(dirname "$0")" && pwd)
runs=5
bin=
offscreen=
skip=
base=/tmp/zaltor-bench
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --offscreen) offscreen=--offscreen; shift ;;
        --skip) skip=",$2,"; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
common=(--runs "$runs")
[ -n "$bin" ] && common+=(--bin "$bin")
wanted() { [[ $skip != *",$1,"* ]]; }

# Each script prints its summary last; only that part is read below.
wanted window && "$here/run-window.sh" "${common[@]}" $offscreen "$base" | tee "$out/window"
wanted sync && "$here/run-sync.sh" "${common[@]}" | tee "$out/sync"
wanted million && "$here/run-compare.sh" "${common[@]}" --files 1000000 --warm --only changed "$base" | tee "$out/million"
wanted binary && "$here/run-binary.sh" "${common[@]}" --only tree "$base" | tee "$out/binary"

field() { # FILE PATTERN AWK-PROGRAM: the program run on the summary's line matching PATTERN
    [ -f "$out/$1" ] || { echo "(not run)"; return; }
    sed -n '/^== summary/,$p' "$out/$1" | grep -m1 -- "$2" | awk "$3"
}
echo
echo "== the table ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
printf '| row | measured | peer | ratio | target |\n|---|---|---|---|---|\n'
printf '| compare in the window, %s | %s | %s | %s | <= 1.2 of the bench |\n' "100,000 files" \
    "$(field window 'window compare' '{ print $8 " s" }')" \
    "$(field window 'window compare' '{ print "the engine bench " $14 " s" }')" \
    "$(field window 'window compare' '{ print $NF }')"
printf '| start to a painted main window | %s | | | <= 0.4 s |\n' \
    "$(field window '^start:' '{ print $8 " s (main() to painted " $13 " s)" }')"
printf '| a root folder of 100,000 files | %s | | | painted within 0.1 s; answering; cancellable |\n' \
    "$(field window '^opening:' '{ sub(/^opening: /, ""); print }')"
printf '| sync of 100,000 small files into an empty folder | %s | %s | %s | <= 0.8 of rsync -a |\n' \
    "$(field sync 'sync: engine' '{ print $3 " s" }')" \
    "$(field sync 'sync: engine' '{ for (i = 1; i <= NF; ++i) if ($i == "-a") { print "rsync -a " $(i + 1) " s"; exit } }')" \
    "$(field sync 'ratio to rsync' '{ print $5 }')"
printf '| compare of 1,000,000 files (changed, warm) | %s | %s | %s | <= 1.4 of the parallel find; <= 256 bytes a merged file |\n' \
    "$(field million 'changed, warm: engine' '{ print $4 " s" }')" \
    "$(field million 'changed, warm: engine' '{ for (i = 1; i <= NF; ++i) if ($i == "find") { print "parallel find " $(i + 1) " s"; exit } }')" \
    "$(field million 'changed, warm: engine' '{ for (i = 1; i <= NF; ++i) if ($i == "find") { e = $4; f = $(i + 1); printf "%.2f", e / f; exit } }'); $(field million 'changed, warm: peak' '{ print $7 " bytes a merged file" }')"
printf '| byte compare of a 100,000-file tree | %s | %s | %s | <= 0.85 of diff -rq |\n' \
    "$(field binary 'tree: engine' '{ print $3 " s" }')" \
    "$(field binary 'tree: diff' '{ print "diff -rq " $4 " s" }')" \
    "$(e=$(field binary 'tree: engine' '{ print $3 }'); d=$(field binary 'tree: diff' '{ print $4 }'); awk -v e="$e" -v d="$d" 'BEGIN { if (d > 0) printf "%.2f", e / d }')"
