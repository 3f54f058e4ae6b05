#!/usr/bin/env bash
# End-to-end run of a headless game with no time limit: it follows the real clock until SIGTERM,
# then saves, prints its final status and exits 0, leaving a whole store.
#
#   signal_stop.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: signal_stop.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
command -v sqlite3 >/dev/null || { echo "FAIL: the sqlite3 command is needed to read the save"; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
unset CORVANTIS_DATA_DIR
export XDG_DATA_HOME="$work/xdg"
data="$work/data"

"$bin" --headless --data-dir "$data" --seed 5 >"$work/out" 2>"$work/err" &
pid=$!
# The game runs on the real clock until its first periodic status line (10 s in), then is stopped.
end=$((SECONDS + 120))
until grep -q '^status: ' "$work/out" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || break
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.1
done
if ! kill -0 "$pid" 2>/dev/null || ! grep -q '^status: ' "$work/out"; then
    rc=0
    wait "$pid" || rc=$?
    pid=""
    cat "$work/out" "$work/err"
    echo "FAIL: the game ended by itself (exit $rc) or printed no status line before SIGTERM"
    exit 1
fi
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
pid=""

failures=0
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[ "$rc" -eq 0 ] && pass "SIGTERM: exit 0" || fail "SIGTERM: exit $rc, expected 0"
if grep -q '^status: .* s of game time, .* coins, level .*, .* of .* slots filled$' "$work/out"; then
    pass "final status: $(grep '^status: ' "$work/out" | tail -n 1)"
else
    fail "no status line in: $(cat "$work/out")"
fi
# Run time follows the real clock: about 10 s, not the minutes a flat-out run would reach.
ran=$(sed -n 's/^ran \([0-9.]*\) s of game time.*(stopped by signal)$/\1/p' "$work/out")
if [ -n "$ran" ] && awk -v t="$ran" 'BEGIN { exit !(t >= 9 && t < 60) }'; then
    pass "ran $ran s of game time on the real clock"
else
    fail "run time '${ran}' is not that of a real-clock run stopped by signal: $(cat "$work/out")"
fi
integrity=$(sqlite3 -batch -noheader "$data/prefs.sqlite" "PRAGMA integrity_check" 2>&1) || true
[ "$integrity" = "ok" ] && pass "the store passes its integrity check" \
    || fail "integrity check of the store: $integrity"
# The tutorial brings no crates by itself, so the saved progress is the first-run record.
keys=$(sqlite3 -batch -noheader "$data/prefs.sqlite" \
    "SELECT count(*) FROM prefs WHERE key IN ('playerCoinsCorvantisProgress', 'maxGridSlotsCorvantisProgress')" 2>&1) || true
[ "$keys" = "2" ] && pass "the store holds the saved progress" || fail "saved progress keys: $keys of 2"

if [ "$failures" -ne 0 ]; then
    cat "$work/err"
    echo "FAIL: $failures check(s) failed"
    exit 1
fi
echo "PASS: headless run stopped by signal"
