#!/usr/bin/env bash
# End-to-end run of the real game on a returning player's save: ten minutes of idle play must earn
# coins and fill the board, and a game killed mid-run must leave a whole save holding its last
# autosave.
#
#   headless_run.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: headless_run.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3

coins_key=playerCoinsCorvantisProgress
coins() { pref "$1" "$coins_key"; }
# Slots holding a crate or a unit.
filled_slots() { sql "$1" "SELECT count(*) FROM prefs WHERE key LIKE 'slotType%' AND value <> 0"; }
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

# --- A returning player's save ---------------------------------------------------------------
# A short first run writes the records in the game's own layout; then both tutorial parts are
# marked complete, the consent answered and two units are put on the board. Slot kinds are stored 0 empty, 1 unit,
# 2 crate.
save="$work/save"
mkdir -p "$save"
if ! "$bin" --headless --seconds 1 --data-dir "$save" --seed 7 >"$work/first.out" 2>"$work/first.err"; then
    show "$work/first.out" "$work/first.err"
    abort "first run on an empty data dir"
fi
[ -f "$save/prefs.sqlite" ] || abort "first run wrote no $save/prefs.sqlite"
sql "$save" "
    INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1),
        ('TUT_2_COMPLETE', 0, 1),
        ('USERCONSENT', 0, 1),
        ('$coins_key', 1, 50.0),
        ('highestUnitUnlockedCorvantisProgress', 0, 1),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0),
        ('slotTypeSlot_01', 0, 1), ('slotUnitIDSlot_01', 0, 1);"
coins0=$(coins "$save")
slots0=$(filled_slots "$save")
echo "save before the run: $coins0 coins, $slots0 filled slots"
[ "$slots0" -eq 2 ] || abort "the prepared save has $slots0 filled slots, not 2"

# --- Ten minutes of idle play ----------------------------------------------------------------
start=$(now)
rc=0
"$bin" --headless --seconds 600 --data-dir "$save" --seed 7 >"$work/run.out" 2>"$work/run.err" || rc=$?
echo "ten-minute run took $(elapsed "$start") s of real time"
if [ "$rc" -eq 0 ]; then
    pass "ten-minute run exits 0"
else
    show "$work/run.out" "$work/run.err"
    abort "ten-minute run exits $rc"
fi
status=$(cat "$work/run.out")
if [ "$status" = "ran 600.0 s of game time in 36000 frames" ]; then
    pass "status line: $status"
else
    fail "status line is '$status', expected 'ran 600.0 s of game time in 36000 frames'"
fi
coins1=$(coins "$save")
slots1=$(filled_slots "$save")
echo "save after the run: $coins1 coins, $slots1 filled slots"
if greater "$coins1" "$coins0"; then
    pass "coins rose from $coins0 to $coins1"
else
    fail "coins did not rise: $coins0 before, '$coins1' after"
fi
if [ "$slots1" -gt "$slots0" ]; then
    pass "the board filled from $slots0 to $slots1 slots"
else
    fail "the board did not fill: $slots0 filled slots before, $slots1 after"
fi
[ "$failures" -eq 0 ] || abort "the ten-minute run went wrong; the kill check needs its save"

# --- Killed mid-run ----------------------------------------------------------------------------
# The game runs flat out well past several autosaves, then dies without a chance to save.
crash="$work/crash"
cp -a "$save" "$crash"
slot_records=$(sql "$crash" "SELECT count(*) FROM prefs WHERE key LIKE 'slotType%'")
"$bin" --headless --seconds 100000000 --data-dir "$crash" --seed 7 >"$work/kill.out" 2>"$work/kill.err" &
bg_pid=$!
track "$bg_pid"
# Killed once the file has changed twice (two autosaves); its modification time is read without
# opening the save, so nothing else touches it before the kill.
mtime() { stat -c %.9Y "$crash/prefs.sqlite"; }
seen=$(mtime)
saves=0
end=$((SECONDS + 120))
while [ "$saves" -lt 2 ] && [ "$SECONDS" -lt "$end" ] && kill -0 "$bg_pid" 2>/dev/null; do
    sleep 0.1
    at=$(mtime)
    if [ "$at" != "$seen" ]; then
        saves=$((saves + 1))
        seen=$at
    fi
done
[ "$saves" -ge 2 ] || echo "note: only $saves autosaves seen before the kill"
if ! kill -0 "$bg_pid" 2>/dev/null; then
    rc=0
    wait "$bg_pid" || rc=$?
    bg_pid=""
    show "$work/kill.out" "$work/kill.err"
    abort "the long run ended by itself (exit $rc) before it was killed"
fi
kill -KILL "$bg_pid"
rc=0
wait "$bg_pid" 2>/dev/null || rc=$?  # quiet: the shell's "Killed" note is expected here
bg_pid=""
[ "$rc" -eq 137 ] || fail "the killed game exits $rc, expected 137 (SIGKILL)"
# The one file the README names, copied alone before anything else opens the save.
solo="$work/solo"
mkdir -p "$solo"
cp "$crash/prefs.sqlite" "$solo/"

integrity=$(sql "$crash" "PRAGMA integrity_check" 2>&1) || true
if [ "$integrity" = "ok" ]; then
    pass "the killed game's save passes the integrity check"
else
    abort "integrity check of the killed game's save: $integrity"
fi
coins2=$(coins "$crash")
if greater "$coins2" "$coins1"; then
    pass "the killed game's save holds an autosave: coins $coins1 -> $coins2"
else
    fail "the killed game's save lost its autosaves: coins $coins1 before, '$coins2' after"
fi
coins_solo=$(coins "$solo")
if greater "$coins_solo" "$coins1"; then
    pass "prefs.sqlite alone holds an autosave of the killed game: coins $coins1 -> $coins_solo"
else
    fail "prefs.sqlite alone holds coins '$coins_solo', no autosave after $coins1"
fi
flags=$(sql "$crash" "SELECT count(*) FROM prefs WHERE key IN ('TUT_1_COMPLETE', 'TUT_2_COMPLETE')")
records=$(sql "$crash" "SELECT count(*) FROM prefs WHERE key LIKE 'slotType%'")
if [ "$flags" -eq 2 ] && [ "$records" -eq "$slot_records" ]; then
    pass "the killed game's save keeps the tutorial flags and all $records slot records"
else
    fail "the killed game's save is not whole: $flags of 2 tutorial flags, $records of $slot_records slot records"
fi

# The game itself takes the file back rather than setting it aside and starting over.
rc=0
"$bin" --headless --seconds 1 --data-dir "$crash" --seed 7 >"$work/reopen.out" 2>"$work/reopen.err" || rc=$?
coins3=$(coins "$crash")
aside=$(find "$crash" -name 'prefs.sqlite.corrupt-*' | head -n 1)
if [ "$rc" -eq 0 ] && [ -z "$aside" ] && ! greater "$coins2" "$coins3"; then
    pass "the game reopens the killed game's save and keeps its coins ($coins3)"
else
    show "$work/reopen.out" "$work/reopen.err"
    fail "reopening the killed game's save: exit $rc, set aside: '${aside:-none}', coins $coins2 -> '$coins3'"
fi

finish "PASS: headless end-to-end run"
