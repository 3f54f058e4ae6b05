#!/usr/bin/env bash
# End-to-end check of the unit store on the real executable: a returning player opens the store
# from the main screen and buys the first unit by scripted taps; the coins go down by its price,
# its crate lands on the board, the price rises by 5180/4500, and all of it is in the save.
#
#   store_buy.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: store_buy.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq
save="$work/save"
value() { pref "$save" "$1"; }
is() { status_is "$work/status.json" "$1"; }

# A returning player with one unit (id 0) on a board of six slots and 200 coins; the first row
# sells unit 1 for 120.
"$bin" --headless --seconds 1 --data-dir "$save" >/dev/null 2>&1
sql "$save" "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
        ('playerCoinsCorvantisProgress', 1, 200.0),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0);"

if ! "$bin" --headless --seconds 3 --data-dir "$save" --seed 5 --status-json "$work/status.json" \
    --press "Button_Store@1" --press "Item_UnitStore_0/Button_Buy@1.5" \
    >"$work/run.out" 2>"$work/run.err"; then
    cat "$work/run.out" "$work/run.err"
    echo "FAIL: the run exits non-zero"
    exit 1
fi

coins=$(value playerCoinsCorvantisProgress)
price=$(value unitPrice1)
check "the store stays open over the main screen" is '.screens[-1] == "Panel_Store"'
check "the unit's crate is on the board" is '.filledSlots == 2'
check "the price is paid (200 - 120 and a little play: $coins)" between "$coins" 80 85
check "the stored price rose to 138.13 ($price)" between "$price" 138.13 138.14

[ "$failures" -eq 0 ] || cat "$work/status.json"
finish "PASS: store purchase"
