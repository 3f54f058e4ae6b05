#!/usr/bin/env bash
# End-to-end runs that must fail loudly rather than report success: a screenshot the run ends
# before or whose writing fails, a data folder that cannot hold a save, a scripted press of nothing. Then a window run
# under a virtual display, whose console holds the one sound warning and none of the sound
# library's own lines.
#
#   run_exits.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: run_exits.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup
touch "$work/a-file"

n=0
# expect RC-TEST TEXT -- ARGS...: runs the game headless; RC-TEST is "zero" or "nonzero"; TEXT must
# appear in its output.
expect() {
    local want=$1 text=$2
    shift 3
    n=$((n + 1))
    local rc=0 dir=(--data-dir "$work/data$n")
    [[ " $* " == *" --data-dir "* ]] && dir=()
    "$bin" --headless "${dir[@]}" "$@" >"$work/out" 2>&1 || rc=$?
    if { [ "$want" = zero ] && [ "$rc" -ne 0 ]; } || { [ "$want" = nonzero ] && [ "$rc" -eq 0 ]; }; then
        fail "$* exits $rc"
    elif ! grep -qF -- "$text" "$work/out"; then
        fail "$* says no '$text': $(cat "$work/out")"
    else
        pass "$* (exit $rc)"
    fi
}

expect nonzero "no screenshot taken" -- --seconds 5 --screenshot "$work/late.png" --at 10
[ ! -e "$work/late.png" ] || fail "a screenshot was written after the run's end"
expect zero "saved $work/shot.png" -- --screenshot "$work/shot.png" --at 0.5
[ -s "$work/shot.png" ] || fail "no screenshot at $work/shot.png"
expect nonzero "progress was not saved" -- --seconds 1 --data-dir "$work/a-file/data"
expect nonzero "--press Button_Nowhere@0.5: no object at Button_Nowhere" -- --seconds 1 --press Button_Nowhere@0.5
expect nonzero "the run ended at 1.0 s, before it was due" -- --seconds 1 --tap 10,10@2

# A screenshot whose writing fails part way (here a file size limit, for a player a full disk)
# fails the run, and no cut picture takes the file's name.
n=$((n + 1))
rc=0
(
    trap '' XFSZ
    ulimit -f 8
    exec "$bin" --headless --data-dir "$work/data$n" --screenshot "$work/cut.png" --at 0.5
) >"$work/out" 2>&1 || rc=$?
if [ "$rc" -eq 1 ] && grep -qF "screenshot: cannot write $work/cut.png" "$work/out" &&
    ! grep -q '^saved ' "$work/out" && [ ! -e "$work/cut.png" ]; then
    pass "a screenshot cut short by a failed write exits 1"
else
    fail "a screenshot cut short by a failed write exits $rc, picture left: $([ -e "$work/cut.png" ] && echo yes || echo no): $(grep -v '^\[info\]' "$work/out")"
fi

# The window, where a virtual display can be had.
if command -v xvfb-run >/dev/null; then
    rc=0
    # The display and desktop-bus libraries keep some memory to the end; under the sanitizers
    # that is not this check's business.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" xvfb-run -a -s '-screen 0 540x960x24' "$bin" --seconds 1 --data-dir "$work/window" \
        >"$work/wout" 2>"$work/werr" || rc=$?
    if [ "$rc" -ne 0 ]; then
        fail "the window run exits $rc: $(cat "$work/wout" "$work/werr")"
    elif grep -q '^ALSA lib' "$work/werr"; then
        fail "the sound library's own lines reach the console: $(grep -c '^ALSA lib' "$work/werr") of them"
    else
        pass "the window run's console: $(tr '\n' ' ' <"$work/werr")"
    fi
else
    echo "SKIP: no xvfb-run for the window run"
fi

finish "PASS: runs that fail say so"
