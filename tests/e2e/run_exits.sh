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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset CORVANTIS_DATA_DIR
export XDG_DATA_HOME="$work/xdg"
touch "$work/a-file"

failures=0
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
        echo "FAIL: $* exits $rc"
        failures=$((failures + 1))
    elif ! grep -qF -- "$text" "$work/out"; then
        echo "FAIL: $* says no '$text': $(cat "$work/out")"
        failures=$((failures + 1))
    else
        echo "PASS: $* (exit $rc)"
    fi
}

expect nonzero "no screenshot taken" -- --seconds 5 --screenshot "$work/late.png" --at 10
[ ! -e "$work/late.png" ] || { echo "FAIL: a screenshot was written after the run's end"; failures=$((failures + 1)); }
expect zero "saved $work/shot.png" -- --screenshot "$work/shot.png" --at 0.5
[ -s "$work/shot.png" ] || { echo "FAIL: no screenshot at $work/shot.png"; failures=$((failures + 1)); }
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
    echo "PASS: a screenshot cut short by a failed write exits 1"
else
    echo "FAIL: a screenshot cut short by a failed write exits $rc, picture left: $([ -e "$work/cut.png" ] && echo yes || echo no): $(grep -v '^\[info\]' "$work/out")"
    failures=$((failures + 1))
fi

# The window, where a virtual display can be had.
if command -v xvfb-run >/dev/null; then
    rc=0
    # The display and desktop-bus libraries keep some memory to the end; under the sanitizers
    # that is not this check's business.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" xvfb-run -a -s '-screen 0 540x960x24' "$bin" --seconds 1 --data-dir "$work/window" \
        >"$work/wout" 2>"$work/werr" || rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "FAIL: the window run exits $rc: $(cat "$work/wout" "$work/werr")"
        failures=$((failures + 1))
    elif grep -q '^ALSA lib' "$work/werr"; then
        echo "FAIL: the sound library's own lines reach the console: $(grep -c '^ALSA lib' "$work/werr") of them"
        failures=$((failures + 1))
    else
        echo "PASS: the window run's console: $(tr '\n' ' ' <"$work/werr")"
    fi
else
    echo "SKIP: no xvfb-run for the window run"
fi

if [ "$failures" -ne 0 ]; then
    echo "FAIL: $failures check(s) failed"
    exit 1
fi
echo "PASS: runs that fail say so"
