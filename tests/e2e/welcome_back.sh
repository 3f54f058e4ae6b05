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
for tool in sqlite3 jq; do
    command -v "$tool" >/dev/null || { echo "FAIL: the $tool command is needed"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset CORVANTIS_DATA_DIR
export XDG_DATA_HOME="$work/xdg"
save="$work/save"

coins_key=playerCoinsCorvantisProgress
sql() { sqlite3 -batch -noheader "$save/prefs.sqlite" "$1"; }
coins() { sql "SELECT value FROM prefs WHERE key = '$coins_key'"; }
# The stored local time, shifted, in the game's text form.
stored_time() { date -d "$1" +%Y-%m-%dT%H:%M:%S.0000000%:z; }
set_last_seen() { sql "UPDATE prefs SET value = '$(stored_time "$1")' WHERE key = 'currentTime2X'"; }
between() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v + 0 >= lo && v + 0 < hi) }'; }

failures=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
status_is() { jq -e "$1" "$work/status.json" >/dev/null; }
run() {  # run NAME ARGS...: three seconds of play; stops the script when the game fails
    local name=$1
    shift
    rm -f "$work/status.json"
    if ! "$bin" --headless --seconds 3 --data-dir "$save" --seed 5 \
        --status-json "$work/status.json" "$@" >"$work/$name.out" 2>"$work/$name.err"; then
        cat "$work/$name.out" "$work/$name.err"
        echo "FAIL: the $name run exits non-zero"
        exit 1
    fi
}

# A returning player: both tutorial parts done, the consent answered, one unit (id 0, 1 coin every 2.5 s) on a board
# of six slots, no coins.
"$bin" --headless --seconds 1 --data-dir "$save" >/dev/null 2>&1
sql "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
        ('$coins_key', 1, 0.0),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0);"
run first
check "a short absence offers nothing" status_is '.screens == ["Panel_MainMenu"]'

# Two hours away: 7,200 s at 0.4 a second is an offer of 2,880 coins.
set_last_seen "-2 hours"
before=$(coins)
collect=Panel_WelcomeBack/Window/Button_Cancel
# The second tap lands where the button was, as a quick double tap would.
run away --press "$collect@1" --tap "375,334@1.1"
gained=$(awk -v a="$(coins)" -v b="$before" 'BEGIN { print a - b }')
echo "two hours away: $gained coins gained"
check "the offer is paid once (2,880 and a little play)" between "$gained" 2880 2890
check "crates fill the five free slots" status_is '.filledSlots == 6 and .totalSlots == 6'
check "the offer is closed" status_is '.screens == ["Panel_MainMenu"]'

before=$(coins)
run again
gained=$(awk -v a="$(coins)" -v b="$before" 'BEGIN { print a - b }')
check "the next run offers nothing" status_is '.screens == ["Panel_MainMenu"]'
check "and pays only its play ($gained)" between "$gained" 0 5

# A clock set back: the last-seen time lies a day ahead. Free the slots first.
sql "UPDATE prefs SET value = 0 WHERE key LIKE 'slotType%' AND key <> 'slotTypeSlot_00'"
set_last_seen "+1 day"
before=$(coins)
run ahead
gained=$(awk -v a="$(coins)" -v b="$before" 'BEGIN { print a - b }')
check "a last-seen time ahead offers nothing" status_is '.screens == ["Panel_MainMenu"]'
check "and fills nothing" status_is '.filledSlots == 1'
check "and pays only its play ($gained)" between "$gained" 0 5
last_seen=$(sql "SELECT value FROM prefs WHERE key = 'currentTime2X'")
check "the last-seen time is now again ($last_seen)" \
    test "$(date -d "$last_seen" +%s)" -le "$(date +%s)"

if [ "$failures" -ne 0 ]; then
    cat "$work/status.json"
    echo "FAIL: $failures check(s) failed"
    exit 1
fi
echo "PASS: welcome back"
