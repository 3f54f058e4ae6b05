#!/usr/bin/env bash
# End-to-end check of the time away on the real executable: a returning player whose last-seen
# time is set two hours back is offered the coins for it once, even when collect is tapped
# twice, and finds crates on the free slots; the next run offers nothing; a last-seen time a day
# ahead (a clock set back) pays and fills nothing.
#
#   welcome_back.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: welcome_back.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq
save="$work/save"

coins_key=playerCoinsCorvantisProgress
coins() { pref "$save" "$coins_key"; }
# The stored local time, shifted, in the game's text form.
stored_time() { date -d "$1" +%Y-%m-%dT%H:%M:%S.0000000%:z; }
set_last_seen() { sql "$save" "UPDATE prefs SET value = '$(stored_time "$1")' WHERE key = 'currentTime2X'"; }
is() { status_is "$work/status.json" "$1"; }
run() {  # run NAME ARGS...: three seconds of play; stops the script when the game fails
    local name=$1
    shift
    rm -f "$work/status.json"
    if ! "$bin" --headless --seconds 3 --data-dir "$save" --seed 5 \
        --status-json "$work/status.json" "$@" >"$work/$name.out" 2>"$work/$name.err"; then
        cat "$work/$name.out" "$work/$name.err"
        abort "the $name run exits non-zero"
    fi
}

# A returning player: both tutorial parts done, the consent answered, one unit (id 0, 1 coin every 2.5 s) on a board
# of six slots, no coins.
first_run "$save"
sql "$save" "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
        ('$coins_key', 1, 0.0),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0);"
run first
check "a short absence offers nothing" is '.screens == ["Panel_MainMenu"]'

# Two hours away: 7,200 s at 0.4 a second is an offer of 2,880 coins.
set_last_seen "-2 hours"
before=$(coins)
collect=Panel_WelcomeBack/Window/Button_Cancel
# The second tap lands where the button was, as a quick double tap would.
run away --press "$collect@1" --tap "375,334@1.1"
gained=$(awk -v a="$(coins)" -v b="$before" 'BEGIN { print a - b }')
echo "two hours away: $gained coins gained"
check "the offer is paid once (2,880 and a little play)" between "$gained" 2880 2890
check "crates fill the five free slots" is '.filledSlots == 6 and .totalSlots == 6'
check "the offer is closed" is '.screens == ["Panel_MainMenu"]'

before=$(coins)
run again
gained=$(awk -v a="$(coins)" -v b="$before" 'BEGIN { print a - b }')
check "the next run offers nothing" is '.screens == ["Panel_MainMenu"]'
check "and pays only its play ($gained)" between "$gained" 0 5

# A clock set back: the last-seen time lies a day ahead. Free the slots first.
sql "$save" "UPDATE prefs SET value = 0 WHERE key LIKE 'slotType%' AND key <> 'slotTypeSlot_00'"
set_last_seen "+1 day"
before=$(coins)
run ahead
gained=$(awk -v a="$(coins)" -v b="$before" 'BEGIN { print a - b }')
check "a last-seen time ahead offers nothing" is '.screens == ["Panel_MainMenu"]'
check "and fills nothing" is '.filledSlots == 1'
check "and pays only its play ($gained)" between "$gained" 0 5
last_seen=$(pref "$save" currentTime2X)
check "the last-seen time is now again ($last_seen)" \
    test "$(date -d "$last_seen" +%s)" -le "$(date +%s)"

[ "$failures" -eq 0 ] || cat "$work/status.json"
finish "PASS: welcome back"
