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
    [ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s) failed"; exit 1; }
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

# first_run DIR ARGS...: a one-second headless run that makes the save in DIR in the game's own
# layout; stops the script when it fails, since every later step builds on that save.
first_run() {
    local dir=$1 log
    shift
    log="$work/first-run-$(basename "$dir").log"
    "$bin" --headless --seconds 1 --data-dir "$dir" "$@" >"$log" 2>&1 || { show "$log"; abort "first run on $dir"; }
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

# pending_count DIR: the payments the simulated store keeps for the data folder DIR.
pending_count() {
    local file="$1/purchases-pending.json"
    if [ -f "$file" ]; then jq length "$file"; else echo 0; fi
}

# window_run NAME DATA ARGS...: the game in a window under a virtual display on the data folder
# DATA, its status in $work/NAME.json and its output in $work/NAME.out and .err. False (and a
# failure) when the run fails; error lines in its log are a failure too.
window_run() {
    local name=$1 data=$2
    shift 2
    # The display libraries keep some memory to the end (some unloaded before the leak check
    # runs, so they cannot be named in a suppression); not these checks' business.
    if ! ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 120 xvfb-run -a -s '-screen 0 540x960x24' "$bin" --data-dir "$data" \
        --status-json "$work/$name.json" "$@" >"$work/$name.out" 2>"$work/$name.err"; then
        echo "--- $name"
        tail -n 20 "$work/$name.err"
        fail "$name: the run failed"
        return 1
    fi
    if grep -q "\[error\]" "$work/$name.err"; then
        grep "\[error\]" "$work/$name.err" | head -n 5
        fail "$name: errors in the run"
    fi
    return 0
}

# The loopback studio server: promo_reply TYPE is a configuration that promotes a game
# consistently at TYPE (Video, BannerBottom, ...).
promo_reply() {
    cat <<EOF
<?xml version="1.0" encoding="utf-8"?>
<AdNetwork>
  <interstitialRateGameOver>4</interstitialRateGameOver>
  <showCrossPromo>1</showCrossPromo>
  <crossPromoAdType>$1</crossPromoAdType>
  <crossPromoGameName>Orchard Dash</crossPromoGameName>
  <crossPromoGameBundle>com.studio.orcharddash</crossPromoGameBundle>
  <crossPromoGameIOSID>1234567890</crossPromoGameIOSID>
  <isConsistent>1</isConsistent>
  <crossPromoBannerImageName>banner.png</crossPromoBannerImageName>
  <promoVideoName>promo.mp4</promoVideoName>
</AdNetwork>
EOF
}
# start_studio NAME ARGS...: $server_bin with ARGS in the background, its log in $work/NAME.out;
# stops the one started before and sets server_pid and url.
start_studio() {
    local log="$work/$1.out"
    shift
    stop "${server_pid:-}" TERM
    "$server_bin" "$@" >"$log" 2>&1 &
    server_pid=$!
    track "$server_pid"
    wait_for 10 test -s "$log" || abort "no studio server: $(cat "$log")"
    url=$(head -n 1 "$log")
}

# Screenshots: pixels, so a claim about what shows is checked, not just that a file exists.
png() { python3 "$e2e_lib_dir/png_probe.py" "$@"; }
# shot_check FILE CLAIM COMMAND...: the screenshot was written and COMMAND finds the claim in its
# pixels.
shot_check() {
    local file=$1 claim=$2
    shift 2
    if [ ! -s "$file" ]; then
        fail "$claim: no $file"
    elif "$@"; then
        pass "$claim ($file)"
    else
        fail "$claim: not in $file"
    fi
}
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
