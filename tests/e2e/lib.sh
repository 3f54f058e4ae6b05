# The e2e scripts' shared set-up, sourced after `set -euo pipefail`:
#
#   here=$(cd "$(dirname "$0")" && pwd)
#   . "$here/lib.sh"
#   e2e_setup sqlite3 jq          # the tools the script needs; makes $work, a private data home
#   needs_display                 # window scripts: without xvfb-run, says so and skips (exit 77)
#
# $work is removed at the end, and every process started with `track PID` is killed then, so a
# failed check never leaves a game or a server behind. Nothing reaches the real player's data:
# CORVANTIS_DATA_DIR is unset and XDG_DATA_HOME points into $work.

e2e_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
e2e_pids=()

pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# Stops the script: what follows depends on this step.
abort() {
    echo "FAIL: $*"
    exit 1
}
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
# The script's verdict: exit 1 after any failure.
finish() {
    [ "$failures" -eq 0 ] || exit 1
    echo "${1:-all checks passed}"
}

e2e_cleanup() {
    local pid
    for pid in "${e2e_pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${work:-}" ] && rm -rf "$work"
    return 0
}
track() { e2e_pids+=("$1"); }
# stop PID SIGNAL: signals a process of ours and reaps it.
stop() {
    [ -n "$1" ] || return 0
    kill "-$2" "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

e2e_setup() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || abort "the $tool command is needed"
    done
    work=$(mktemp -d)
    trap e2e_cleanup EXIT
    unset CORVANTIS_DATA_DIR
    export XDG_DATA_HOME="$work/xdg"
}

# Window scripts need a virtual display; without one they say so and ctest counts a skip.
needs_display() {
    if ! command -v xvfb-run >/dev/null; then
        echo "SKIP: xvfb-run is missing, so the window checks of $(basename "$0") do not run"
        exit 77
    fi
}

# sql DIR QUERY: a query on the save in DIR.
sql() { sqlite3 -batch -noheader "$1/prefs.sqlite" "$2"; }
# pref DIR KEY: a stored value.
pref() { sql "$1" "SELECT value FROM prefs WHERE key = '$2'"; }
# status_is FILE JQ-EXPRESSION: the status file says so.
status_is() { jq -e "$2" "$1" >/dev/null; }
greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 > b + 0) }'; }
between() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v + 0 >= lo && v + 0 < hi) }'; }
# wait_for SECONDS COMMAND...: polls until the command succeeds; false when time runs out.
wait_for() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.05
    done
}
# show FILE...: the last lines of each non-empty file.
show() {
    local f
    for f in "$@"; do
        [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -n 40 "$f"; }
    done
    return 0
}

# Screenshots: pixels, so a claim about what shows is checked, not just that a file exists.
png() { python3 "$e2e_lib_dir/png_probe.py" "$@"; }
# near "R G B" "R G B" [TOLERANCE]: two colours within the tolerance per channel (default 24).
near() {
    local -a a b
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    local t=${3:-24} k
    for k in 0 1 2; do
        local d=$((a[k] - b[k]))
        [ "${d#-}" -le "$t" ] || return 1
    done
}
