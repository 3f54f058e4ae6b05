#!/usr/bin/env bash
# End-to-end run of a headless game with no time limit: it follows the real clock until SIGTERM,
# then saves, prints its final status and exits 0, leaving a whole store. SIGHUP (the terminal
# closing) and SIGUSR1 end it the same way, and output that nobody reads any more does not end it.
#
#   signal_stop.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: signal_stop.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3
data="$work/data"
others=()

"$bin" --headless --data-dir "$data" --seed 5 >"$work/out" 2>"$work/err" &
pid=$!
track "$pid"
# Beside it: games to stop by SIGHUP and SIGUSR1, and one whose output's reader is gone at once.
"$bin" --headless --data-dir "$work/hup" --seed 5 >"$work/hup.out" 2>&1 &
others+=($!)
track "$!"
"$bin" --headless --data-dir "$work/usr1" --seed 5 >"$work/usr1.out" 2>&1 &
others+=($!)
track "$!"
"$bin" --headless --data-dir "$work/pipe" --seed 5 > >(true) 2>&1 &
others+=($!)
track "$!"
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
    abort "the game ended by itself (exit $rc) or printed no status line before SIGTERM"
fi
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
pid=""

[ "$rc" -eq 0 ] && pass "SIGTERM: exit 0" || fail "SIGTERM: exit $rc, expected 0"
if grep -q '^status: .* s of game time, .* coins, level .*, .* of .* slots filled$' "$work/out"; then
    pass "final status: $(grep '^status: ' "$work/out" | tail -n 1)"
else
    fail "no status line in: $(cat "$work/out")"
fi
# Run time follows the real clock: about 10 s, not the minutes a flat-out run would reach.
ran=$(sed -n 's/^ran \([0-9.]*\) s of game time.*(stopped by signal)$/\1/p' "$work/out")
if [ -n "$ran" ] && between "$ran" 9 60; then
    pass "ran $ran s of game time on the real clock"
else
    fail "run time '${ran}' is not that of a real-clock run stopped by signal: $(cat "$work/out")"
fi
# saved DIR WHAT: the store in DIR is whole and holds the progress.
saved() {
    local integrity keys
    integrity=$(sql "$1" "PRAGMA integrity_check" 2>&1) || true
    [ "$integrity" = "ok" ] && pass "$2: the store passes its integrity check" \
        || fail "$2: integrity check of the store: $integrity"
    # The tutorial brings no crates by itself, so the saved progress is the first-run record.
    keys=$(sql "$1" \
        "SELECT count(*) FROM prefs WHERE key IN ('playerCoinsCorvantisProgress', 'maxGridSlotsCorvantisProgress')" 2>&1) || true
    [ "$keys" = "2" ] && pass "$2: the store holds the saved progress" || fail "$2: saved progress keys: $keys of 2"
}
saved "$data" SIGTERM

# The others have run past the first status line (10 s) by now; the one without a reader of its
# output has written it into the closed pipe.
i=0
for name in hup usr1 pipe; do
    p=${others[$i]}
    i=$((i + 1))
    sig=$(case $name in hup) echo HUP ;; usr1) echo USR1 ;; *) echo TERM ;; esac)
    if ! kill -0 "$p" 2>/dev/null; then
        rc=0
        wait "$p" || rc=$?
        fail "$name: the game ended by itself (exit $rc) before SIG$sig: $(tail -n 3 "$work/$name.out" 2>/dev/null | tr '\n' ' ')"
        continue
    fi
    kill "-$sig" "$p"
    rc=0
    wait "$p" || rc=$?
    [ "$rc" -eq 0 ] && pass "$name: SIG$sig: exit 0" || fail "$name: SIG$sig: exit $rc, expected 0"
    if [ "$name" != pipe ]; then
        grep -q '^ran .*(stopped by signal)$' "$work/$name.out" && pass "$name: stopped by signal" ||
            fail "$name: no line says it stopped by signal: $(tail -n 3 "$work/$name.out" | tr '\n' ' ')"
    fi
    saved "$work/$name" "$name"
done

[ "$failures" -eq 0 ] || cat "$work/err"
finish "PASS: headless run stopped by signal"
