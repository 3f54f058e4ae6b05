#!/usr/bin/env bash
# End-to-end run of a new player's first minute, driven by scripted input alone: consent, the crate
# button, opening both crates, the merge, the new-unit pop-up and the closing panel. The status
# file must show the first tutorial part complete and a unit on the board.
#
#   scripted_tutorial.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: scripted_tutorial.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup jq

# Canvas points (origin lower left) of the first two slots of the six-slot board.
slot0=106,562
slot1=270,562
rc=0
"$bin" --headless --seconds 8 --data-dir "$work/data" --seed 3 --status-json "$work/status.json" \
    --press ConsentPopUpPortrait/Window/Button_Accept@0.5 \
    --press Button_Crate@1 \
    --press Panel_Tut1_OpenCrate1/TempGridSlot@2 \
    --press Panel_Tut1_OpenCrate2/TempGridSlot@3 \
    --drag "$slot1:$slot0@4" \
    --press Panel_NewUnit/Window/Button_Close@5 \
    --press Panel_Tut1_Complete/Window/Button_OK@6 \
    >"$work/out" 2>"$work/err" || rc=$?
if [ "$rc" -ne 0 ] || [ ! -s "$work/status.json" ]; then
    cat "$work/out" "$work/err"
    echo "FAIL: the scripted run exits $rc"
    exit 1
fi

is() { status_is "$work/status.json" "$1"; }
check "tutorial part 1 is complete" is '.tutorial.TUT_1_COMPLETE == true and .tutorial.TUT_1_Inprogress == false'
check "a unit stands on the board" is '.units >= 1'
check "the main menu alone is open" is '.screens == ["Panel_MainMenu"]'
check "the run lasted its 8 s" is '.gameTime >= 8'
if [ "$failures" -ne 0 ]; then
    cat "$work/status.json" "$work/err"
    echo "FAIL: $failures check(s) failed"
    exit 1
fi
echo "PASS: scripted tutorial"
