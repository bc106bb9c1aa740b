# Shared by the run-*.sh scripts beside this file (sourced, not run): the program folder, the
# peers from Debian, and runs of the engine and its peers in turn with their medians.

set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin="$here/../build-o/bin"
runs=5

# Checks that the programs are in the program folder ($bin) and makes $bin absolute.
require_programs() {
    bin=$(cd "$bin" && pwd)
    local program
    for program in "$@"; do
        if [ ! -x "$bin/$program" ]; then
            echo "$bin/$program is missing: build with -DZALTOR_BUILD_BENCH=ON" >&2
            exit 1
        fi
    done
}

# Installs from Debian what is missing of the given packages (package:command pairs).
install_peers() {
    local missing=() pair
    for pair in "$@"; do
        local package=${pair%%:*} check=${pair#*:}
        if [[ $check == /* ]]; then [ -e "$check" ] || missing+=("$package")
        else command -v "$check" >/dev/null || missing+=("$package"); fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        [ "$(id -u)" = 0 ] || { echo "needs root to install: ${missing[*]}" >&2; exit 1; }
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

results=$(mktemp -d)
cleanup_actions=("rm -rf '$results'")
on_exit() {
    local action
    for action in "${cleanup_actions[@]}"; do eval "$action" || true; done
}
trap on_exit EXIT

# Local times as the engine reads them don't depend on the machine's zone, and the engine's user
# folder (settings, listing caches) is a fresh one of this run, never the user's.
export TZ=UTC
export QT_QPA_PLATFORM=offscreen
export HOME="$results/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME"

# start_ftp_server HOME PERMISSIONS [FAULTS]: starts the tests' FTP server (pyftpdlib) on 127.0.0.1
# for anonymous users with pyftpdlib's permission letters in HOME, and the faults and behaviours of
# tests/support/ftpserver.py given as a JSON object (none by default); sets $port. Each call starts
# another server; each ends with the script (when its input closes).
ftp_servers=0
start_ftp_server() {
    local n=$((++ftp_servers)) faults=${3:-"{}"} input
    mkfifo "$results/ftp$n.in"
    /usr/bin/python3 "$here/../tests/support/ftpserver.py" \
        "{\"anonymous\": {\"home\": \"$1\", \"perm\": \"$2\"}, \"faults\": $faults}" \
        <"$results/ftp$n.in" >"$results/ftp$n.out" 2>&1 &
    local server=$! i
    exec {input}>"$results/ftp$n.in"
    cleanup_actions=("exec $input>&-; wait $server" "${cleanup_actions[@]}")
    for ((i = 0; i < 100; ++i)); do
        grep -q LISTENING "$results/ftp$n.out" && break
        kill -0 "$server" 2>/dev/null || { cat "$results/ftp$n.out" >&2; exit 1; }
        sleep 0.1
    done
    port=$(awk '/LISTENING/ { print $2 }' "$results/ftp$n.out")
    [ -n "$port" ] || { echo "the FTP server did not start" >&2; exit 1; }
}

# make_trees FOLDER COUNT [OPTIONS]: zaltor-bench-tree's trees of COUNT files in FOLDER, with its
# options, made unless they are there; only a folder these scripts made is ever cleared.
make_trees() {
    local trees=$1 count=$2
    shift 2
    [ -f "$trees/same.counts" ] && return
    if [ -e "$trees" ] && [ ! -f "$trees/.zaltor-bench" ]; then
        echo "$trees is in the way and was not made by this script" >&2
        exit 1
    fi
    rm -rf "$trees/source" "$trees/same" "$trees/changed"
    mkdir -p "$trees"
    touch "$trees/.zaltor-bench"
    echo "Generating $count files in $trees ..."
    "$bin/zaltor-bench-tree" --out "$trees" --files "$count" --seed "$seed" "$@" >/dev/null
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# measure NAME PREPARE COMMAND: one run of COMMAND timed by hyperfine (after PREPARE, untimed,
# when not empty); appends "seconds user system" to $results/NAME.
measure() {
    local name=$1 prepare=$2 command=$3
    local options=(-N --runs 1 --style none --export-json "$results/run.json")
    [ -n "$prepare" ] && options+=(--prepare "$prepare")
    hyperfine "${options[@]}" "$command" >/dev/null
    python3 -c '
import json, sys
t = json.load(open(sys.argv[1]))["results"][0]
print("%.3f %.3f %.3f" % (t["mean"], t["user"], t["system"]))' "$results/run.json" >>"$results/$name"
}

# The median of a column (1 seconds, 2 user, 3 system) of NAME's runs.
median_of() {
    awk -v c="${2:-1}" '{ print $c }' "$results/$1" | median
}

# Prints the last run of each name on one line.
show_run() {
    local i=$1 name
    shift
    printf 'run %d:' "$i"
    for name in "$@"; do
        printf ' %s %s s,' "$name" "$(tail -n 1 "$results/$name" | awk '{ print $1 }')"
    done
    echo
}

# ratio A B: A / B with two decimals.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}
