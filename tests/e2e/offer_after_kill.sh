#!/usr/bin/env bash
# End-to-end check of a welcome-back offer across kills: a game killed (SIGKILL) with the offer
# open, after its last-seen time reached the disk, offers the same coins at the next start; a
# game killed right after collecting them has paid them once and offers nothing more.
#
#   offer_after_kill.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: offer_after_kill.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq
save="$work/save"
game=

coins_key=playerCoinsCorvantisProgress
# Read beside a running game: wait out its write transactions.
live() { sqlite3 -batch -noheader -cmd ".timeout 5000" "$save/prefs.sqlite" "$1"; }
coins() { live "SELECT value FROM prefs WHERE key = '$coins_key'"; }
last_seen() { live "SELECT value FROM prefs WHERE key = 'currentTime2X'"; }
stored_time() { date -d "$1" +%Y-%m-%dT%H:%M:%S.0000000%:z; }
is() { status_is "$work/status.json" "$1"; }
run() {  # run NAME ARGS...: a short timed run; stops the script when the game fails
    local name=$1
    shift
    rm -f "$work/status.json"
    if ! "$bin" --headless --data-dir "$save" --seed 5 --status-json "$work/status.json" "$@" \
        >"$work/$name.out" 2>"$work/$name.err"; then
        cat "$work/$name.out" "$work/$name.err"
        echo "FAIL: the $name run exits non-zero"
        exit 1
    fi
}
kill_game() {
    kill -9 "$game"
    wait "$game" 2>/dev/null || true
    game=
}

# A returning player: both tutorial parts done, the consent answered, one unit (id 0, 1 coin
# every 2.5 s) on a board of six slots, no coins, last seen five hours ago. The offer is the
# three-hour cap: 10,800 s at 0.4 a second, 4,320 coins.
first_run "$save"
live "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
        ('$coins_key', 1, 0.0),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0),
        ('currentTime2X', 2, '$(stored_time "-5 hours")');"
offer=4320

# The offer opens at once; the game is killed once its moved last-seen time is on disk.
"$bin" --headless --data-dir "$save" --seed 5 >"$work/killed.out" 2>"$work/killed.err" &
game=$!
track "$game"
seen_now() { test "$(date -d "$(last_seen)" +%s)" -ge "$(($(date +%s) - 60))"; }
if ! wait_for 30 seen_now; then
    cat "$work/killed.out" "$work/killed.err"
    echo "FAIL: the running game never saved its last-seen time"
    exit 1
fi
kill_game
echo "killed with the offer open; last seen $(last_seen)"

run reopened --seconds 2
check "the next start opens the offer again" \
    is '.screens == ["Panel_MainMenu", "Panel_WelcomeBack"]'
check "and has paid nothing yet" between "$(coins)" 0 5

# Collect (with a quick second tap where the button was), then a kill as soon as the coins are
# on disk.
collect=Panel_WelcomeBack/Window/Button_Cancel
"$bin" --headless --data-dir "$save" --seed 5 --press "$collect@1" --tap "375,334@1.1" \
    >"$work/collected.out" 2>"$work/collected.err" &
game=$!
track "$game"
paid() { between "$(coins)" "$offer" 1e12; }
if ! wait_for 30 paid; then
    cat "$work/collected.out" "$work/collected.err"
    echo "FAIL: the collected coins never reached the disk"
    exit 1
fi
kill_game
collected=$(coins)
echo "collected, then killed: $collected coins"
check "the offer paid $offer once (and a little play)" between "$collected" "$offer" $((offer + 5))

run after --seconds 3
check "the start after that offers nothing" is '.screens == ["Panel_MainMenu"]'
gained=$(awk -v a="$(coins)" -v b="$collected" 'BEGIN { print a - b }')
check "and pays only its play ($gained)" between "$gained" 0 5

[ "$failures" -eq 0 ] || cat "$work/status.json"
finish "PASS: offer after a kill"
