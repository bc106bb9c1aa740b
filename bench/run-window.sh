#!/bin/bash
# The program a person uses, next to the engine alone: the compare in the real main window from its
# Start button to its window closed, side by side with zaltor-bench-compare on the same pair; the
# start to a painted main window; and a project whose root folder holds many files, how soon its
# window paints, how long its events wait at most while the folder is listed and filled in, and how
# soon the list's cancel button stops that. Prints the medians.
#
#   bench/run-window.sh [--files N] [--big N] [--runs R] [--seed S] [--bin FOLDER] [--offscreen]
#                       [FOLDER]
#
# The windows run on a private Xvfb display (installed from Debian when missing), or with
# --offscreen on Qt's offscreen platform. FOLDER (default /tmp/zaltor-bench) holds the compare
# trees of run-compare.sh (N files, made when missing) and a tree whose one folder holds --big
# files (default 100,000), kept for later runs.
source "$(dirname "$0")/lib.sh"

files=100000
big=100000
seed=1
offscreen=0
base=/tmp/zaltor-bench
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --big) big=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --offscreen) offscreen=1; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) base=$1; shift ;;
    esac
done
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
require_programs zaltor-bench-tree zaltor-bench-compare zaltor-bench-window zaltor-bench-start
install_peers hyperfine:hyperfine time:/usr/bin/time

if [ "$offscreen" = 0 ]; then
    install_peers xvfb:Xvfb
    display=90
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    cleanup_actions=("kill $!" "${cleanup_actions[@]}")
    for ((i = 0; i < 50; ++i)); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    export DISPLAY=":$display"
    unset QT_QPA_PLATFORM
    platform="Xvfb"
else
    platform="offscreen"
fi
export XDG_RUNTIME_DIR="$HOME/runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

trees="$base/$files-$seed"
make_trees "$trees" "$files"
bigTrees="$base/one-folder-$big-$seed"
make_trees "$bigTrees" "$big" --per-folder "$big"
project="$results/changed.zlp"
bigProject="$results/big.zlp"
"$bin/zaltor-bench-start" --make-project "$project" --source "$trees/source" --target "$trees/changed"
"$bin/zaltor-bench-start" --make-project "$bigProject" --source "$bigTrees/source/d000/s000" \
    --target "$bigTrees/same/d000/s000"
quiet() { "$@" 2> >(grep -v propagateSizeHints >&2); }

window=("$bin/zaltor-bench-window" --project "$project" --expect "$trees/changed.counts")
engine=("$bin/zaltor-bench-compare" --source "$trees/source" --target "$trees/changed" --expect "$trees/changed.counts")
start=("$bin/zaltor-bench-start")
opening=("$bin/zaltor-bench-start" --project "$bigProject" --rows "$big")
echo
echo "== the compare in the window and alone, $files files; start; a root folder of $big files ($platform)"
# Once each untimed: the counts checked, the cache warm, the program's first start (which
# registers the project type) behind it.
quiet "${window[@]}"
"${engine[@]}"
quiet "${start[@]}"
quiet "${opening[@]}"
for ((i = 1; i <= runs; ++i)); do
    measure window "" "${window[*]} --times $results/window.times"
    measure engine "" "${engine[*]} --times $results/engine.times"
    measure start "" "${start[*]} --times $results/start.times"
    measure opening "" "${opening[*]} --times $results/opening.times"
    # A program that can't stop the loading fails this run; the summary says so.
    quiet "${opening[@]}" --cancel --times "$results/cancel.times" >/dev/null || echo "0 0 0 0 failed" >>"$results/cancel.times"
    printf 'run %d: window %s s, engine %s s (the compares alone), start %s s, opening %s s\n' "$i" \
        "$(tail -n 1 "$results/window.times" | cut -d' ' -f1)" "$(tail -n 1 "$results/engine.times" | cut -d' ' -f1)" \
        "$(tail -n 1 "$results/start" | cut -d' ' -f1)" "$(tail -n 1 "$results/opening" | cut -d' ' -f1)"
done

column() { awk -v c="$2" '{ print $c }' "$results/$1" | median; }
w=$(column window.times 1)
e=$(column engine.times 1)
{
    echo "window compare: Start to the window closed $w s, the engine bench's compare $e s (process $(median_of engine) s); ratio $(ratio "$w" "$e")"
    echo "start: process start to the painted window $(median_of start) s (main() to painted $(column start.times 1) s)"
    if grep -q failed "$results/cancel.times"; then
        stopped="the cancel button did not stop the loading in $(grep -c failed "$results/cancel.times") of $runs runs"
    else
        stopped="cancel: stopped $(column cancel.times 3) s after the press, longest wait $(column cancel.times 4) s"
    fi
    echo "opening: shown to painted $(column opening.times 2) s, shown to the list filled $(column opening.times 3) s, longest wait of the events $(column opening.times 4) s; $stopped"
} | tee -a "$results/summary"
echo
echo "== summary (medians of $runs runs, $platform, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$results/summary"
