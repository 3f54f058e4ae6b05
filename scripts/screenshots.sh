#!/usr/bin/env bash
# Takes the game's look-over screenshots under a virtual display, driven by scripted input on
# prepared saves: the first tutorial step, a mid-game board, a merge burst, a level-up dialog, the
# store, the shop, the achievements list, the earnings and level screens and the welcome-back
# dialog.
#
#   scripts/screenshots.sh OUTPUT_FOLDER [PATH/TO/corvantis]
set -euo pipefail

out=${1:?usage: screenshots.sh OUTPUT_FOLDER [PATH/TO/corvantis]}
bin=${2:-"$(dirname "$0")/../build/default/app/corvantis"}
[ -x "$bin" ] || { echo "no game executable at $bin (build it first)"; exit 1; }
for tool in xvfb-run sqlite3; do
    command -v "$tool" >/dev/null || { echo "the $tool command is needed"; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset CORVANTIS_DATA_DIR
export XDG_DATA_HOME="$work/xdg"
p=CorvantisProgress

shot() {  # shot NAME DATA_DIR AT ARGS...
    local name=$1 data=$2 at=$3
    shift 3
    xvfb-run -a -s '-screen 0 540x960x24' "$bin" --data-dir "$data" --seed 3 \
        --screenshot "$out/$name.png" --at "$at" "$@" >"$work/$name.log" 2>&1 ||
        { cat "$work/$name.log"; echo "FAIL: $name"; exit 1; }
    echo "$out/$name.png"
}

# A save in the game's own layout, then the rows given, for a returning player.
save() {  # save NAME SQL_VALUES
    local data="$work/$1"
    "$bin" --headless --seconds 1 --data-dir "$data" >/dev/null 2>&1
    sqlite3 -batch "$data/prefs.sqlite" "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1), $2;"
    echo "$data"
}

# Unit rows for slots FROM..TO holding units FIRST, FIRST+1, ...
units() {  # units FROM TO FIRST
    local rows="" i id=$3
    for ((i = $1; i <= $2; i++, id++)); do
        rows+="$(printf "('slotTypeSlot_%02d', 0, 1), ('slotUnitIDSlot_%02d', 0, %d)," "$i" "$i" "$id")"
    done
    echo "${rows%,}"
}

# A new player: the consent, then the first step.
shot 1_tutorial_first_step "$work/fresh" 1.5 --press ConsentPopUpPortrait/Window/Button_Accept@0.5

# Level 6 with twelve slots holding twelve different units.
mid=$(save mid "('playerCoins$p', 1, 1234567.0), ('highestUnitUnlocked$p', 0, 12),
    ('currentPlayerLevelIndex$p', 0, 5), ('maxGridSlots$p', 0, 15), ('currentBoxLevel$p', 0, 3),
    $(units 0 11 0)")
shot 2_mid_game_board "$mid" 1.8 --press Panel_StarterPack/Window/Button_Close@1.2

# Two equal units on a returning player's board, merged and caught in the burst.
pair=$(save pair "('playerCoins$p', 1, 1234567.0), ('highestUnitUnlocked$p', 0, 12),
    ('currentPlayerLevelIndex$p', 0, 5), ('maxGridSlots$p', 0, 15), ('currentBoxLevel$p', 0, 3),
    $(units 2 11 2), ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 5),
    ('slotTypeSlot_01', 0, 1), ('slotUnitIDSlot_01', 0, 5)")
shot 3_merge_burst "$pair" 1.62 --press Panel_StarterPack/Window/Button_Close@1 \
    --drag "205,676:79,676@1.3"

# A full level bar: the merge of two pebbles levels up.
up=$(save up "('playerLevelValue$p', 0, 10), ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0),
    ('slotTypeSlot_01', 0, 1), ('slotUnitIDSlot_01', 0, 0)")
# The level-up message over its turning rays.
shot 4_level_up "$up" 2.6 --drag "270,562:106,562@1"

shot 5_store "$mid" 1.6 --press Panel_MainMenu/BottomUI/Button_Store@1
shot 6_shop "$mid" 1.6 --press Panel_MainMenu/Button_Shop@1
shot 7_achievements "$mid" 1.8 --press Panel_MainMenu/BottomUI/Button_Achievements@1
shot 7_earnings "$mid" 1.8 --press Panel_MainMenu/BottomUI/Button_EarningOnStart@1
shot 7_level "$mid" 1.8 --press Panel_MainMenu/BottomUI/Button_LevelUp@1

# Two hours away.
away=$(save away "$(units 0 3 0)")
sqlite3 -batch "$away/prefs.sqlite" "UPDATE prefs SET value = '$(date -d '2 hours ago' \
    +%Y-%m-%dT%H:%M:%S.0000000%:z)' WHERE key = 'currentTime2X'"
shot 8_welcome_back "$away" 1.5
