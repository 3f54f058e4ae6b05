#!/usr/bin/env bash
# End-to-end check of a welcome-back offer across kills: a game killed (SIGKILL) with the offer
# open, after its last-seen time reached the disk, offers the same coins at the next start; a
# game killed right after collecting them has paid them once and offers nothing more.
#
#   offer_after_kill.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: offer_after_kill.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
for tool in sqlite3 jq; do
    command -v "$tool" >/dev/null || { echo "FAIL: the $tool command is needed"; exit 1; }
done

work=$(mktemp -d)
game=
cleanup() {
    [ -n "$game" ] && kill -9 "$game" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
unset CORVANTIS_DATA_DIR
export XDG_DATA_HOME="$work/xdg"
save="$work/save"

coins_key=playerCoinsCorvantisProgress
# Read beside a running game: wait out its write transactions.
sql() { sqlite3 -batch -noheader -cmd ".timeout 5000" "$save/prefs.sqlite" "$1"; }
coins() { sql "SELECT value FROM prefs WHERE key = '$coins_key'"; }
last_seen() { sql "SELECT value FROM prefs WHERE key = 'currentTime2X'"; }
stored_time() { date -d "$1" +%Y-%m-%dT%H:%M:%S.0000000%:z; }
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
# until SECONDS COMMAND...: polls the save until COMMAND holds; false when it never does.
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
kill_game() {
    kill -9 "$game"
    wait "$game" 2>/dev/null || true
    game=
}

# A returning player: both tutorial parts done, the consent answered, one unit (id 0, 1 coin
# every 2.5 s) on a board of six slots, no coins, last seen five hours ago. The offer is the
# three-hour cap: 10,800 s at 0.4 a second, 4,320 coins.
"$bin" --headless --seconds 1 --data-dir "$save" >/dev/null 2>&1
sql "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
        ('$coins_key', 1, 0.0),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0),
        ('currentTime2X', 2, '$(stored_time "-5 hours")');"
offer=4320

# The offer opens at once; the game is killed once its moved last-seen time is on disk.
"$bin" --headless --data-dir "$save" --seed 5 >"$work/killed.out" 2>"$work/killed.err" &
game=$!
seen_now() { test "$(date -d "$(last_seen)" +%s)" -ge "$(($(date +%s) - 60))"; }
if ! until_true 30 seen_now; then
    cat "$work/killed.out" "$work/killed.err"
    echo "FAIL: the running game never saved its last-seen time"
    exit 1
fi
kill_game
echo "killed with the offer open; last seen $(last_seen)"

run reopened --seconds 2
check "the next start opens the offer again" \
    status_is '.screens == ["Panel_MainMenu", "Panel_WelcomeBack"]'
check "and has paid nothing yet" between "$(coins)" 0 5

# Collect (with a quick second tap where the button was), then a kill as soon as the coins are
# on disk.
collect=Panel_WelcomeBack/Window/Button_Cancel
"$bin" --headless --data-dir "$save" --seed 5 --press "$collect@1" --tap "375,334@1.1" \
    >"$work/collected.out" 2>"$work/collected.err" &
game=$!
paid() { between "$(coins)" "$offer" 1e12; }
if ! until_true 30 paid; then
    cat "$work/collected.out" "$work/collected.err"
    echo "FAIL: the collected coins never reached the disk"
    exit 1
fi
kill_game
collected=$(coins)
echo "collected, then killed: $collected coins"
check "the offer paid $offer once (and a little play)" between "$collected" "$offer" $((offer + 5))

run after --seconds 3
check "the start after that offers nothing" status_is '.screens == ["Panel_MainMenu"]'
gained=$(awk -v a="$(coins)" -v b="$collected" 'BEGIN { print a - b }')
check "and pays only its play ($gained)" between "$gained" 0 5

if [ "$failures" -ne 0 ]; then
    cat "$work/status.json"
    echo "FAIL: $failures check(s) failed"
    exit 1
fi
echo "PASS: offer after a kill"
