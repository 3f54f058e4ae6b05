#!/usr/bin/env bash
# Play in the window under a virtual display while the loopback studio server promotes a game
# with a consistent video, which can never be hidden: a returning player collects the welcome
# back through its button, and a new player goes through tutorial part 1 (consent, crates, the
# merge, the new-unit pop-up and the closing panel). Both by scripted input alone; a press the
# promotion covered would be an error line and a failed run.
#
#   promo_play.sh PATH/TO/corvantis PATH/TO/studio_server [SHOT_DIR]
# Screenshots go to SHOT_DIR (default: a temporary folder removed at the end).
set -euo pipefail

bin=${1:?usage: promo_play.sh PATH/TO/corvantis PATH/TO/studio_server [SHOT_DIR]}
server_bin=${2:?usage: promo_play.sh PATH/TO/corvantis PATH/TO/studio_server [SHOT_DIR]}
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq
needs_display
shots=${3:-$work/shots}
mkdir -p "$shots"

promo_reply Video >"$work/reply.xml"
head -c 50000 /dev/urandom >"$work/video.bin"
start_studio server --reply "$work/reply.xml" --media "ADN/PromoVideos/promo.mp4=$work/video.bin"

# play NAME DATA ARGS...: one windowed run on the data folder DATA; error lines fail it too.
play() { window_run "$1" "$2" --seed 3 --studio-server "$url" "${@:3}" && ! grep -q "\[error\]" "$work/$1.err"; }
is() { status_is "$work/$1.json" "$2"; }
played() { grep -q "promo-videos/promo.mp4" <(jq -r '.videosPlayed[]?' "$work/$1.json"); }

# --- A returning player, two hours away ---------------------------------------------------------
save="$work/returning"
mkdir -p "$save"
first_run "$save" --seed 3
away=$(date -d "-2 hours" +%Y-%m-%dT%H:%M:%S.0000000%:z)
sql "$save" "
    INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0);
    UPDATE prefs SET value = '$away' WHERE key = 'currentTime2X';"
box() { png "$shots/$1" mean "$2" "$3" "$4" "$5"; }
# A dialog's light body in the middle of the screen, and the promotion's video strip along the
# bottom edge: its dark screen at the left and its panel dimmed by the dialog's shade.
dialog_over_strip() {
    near "$(box "$1" 120 390 40 10)" "252 245 230" 12 && near "$(box "$1" 30 815 20 60)" "17 19 24" 12 &&
        near "$(box "$1" 200 800 290 8)" "100 98 92" 20
}
cp -a "$save" "$work/returning_shot"
# The video is placed once the reply and the file are in, about two seconds in.
if play welcome_shot "$work/returning_shot" --screenshot "$shots/promo_welcome_back.png" --at 4; then
    shot_check "$shots/promo_welcome_back.png" "the welcome back over the promotion" \
        dialog_over_strip promo_welcome_back.png
fi
if play welcome "$save" --press Panel_WelcomeBack/Window/Button_Cancel@4 --seconds 6; then
    played welcome && pass "the promotion's video played" || fail "the video did not play"
    is welcome '.screens == ["Panel_MainMenu"]' &&
        pass "the welcome back was collected and closed" ||
        fail "screens at the end: $(jq -c .screens "$work/welcome.json")"
    coins=$(jq -r .coins "$work/welcome.json")
    awk -v c="$coins" 'BEGIN { exit !(c >= 2880) }' && pass "the time away paid ($coins coins)" ||
        fail "the time away paid $coins coins"
fi

# --- A first run -------------------------------------------------------------------------------
# Canvas points of the first two slots: the bottom band holds the video (132 units), and the
# ad banner's band may take the top 50, so the game is fitted into what is left; these points lie
# inside both slots either way.
slot0=133,602
slot1=270,602
# Consent, the crate, both crates opened and the merge that brings the new-unit pop-up.
to_new_unit=(--press ConsentPopUpPortrait/Window/Button_Accept@0.5 --press Button_Crate@2.5
    --press Panel_Tut1_OpenCrate1/TempGridSlot@3.5 --press Panel_Tut1_OpenCrate2/TempGridSlot@4.5
    --drag "$slot1:$slot0@5.5")
if play first "$work/first" "${to_new_unit[@]}" \
    --screenshot "$shots/promo_new_unit.png" --at 6.3; then
    shot_check "$shots/promo_new_unit.png" "the new-unit pop-up over the promotion" \
        dialog_over_strip promo_new_unit.png
fi
rm -rf "$work/first"
if play first "$work/first" "${to_new_unit[@]}" \
    --press Panel_NewUnit/Window/Button_Close@6.5 \
    --press Panel_Tut1_Complete/Window/Button_OK@7.5 \
    --seconds 9; then
    played first && pass "the promotion's video played" || fail "the video did not play"
    is first '.tutorial.TUT_1_COMPLETE == true' && pass "tutorial part 1 is complete" ||
        fail "tutorial at the end: $(jq -c .tutorial "$work/first.json")"
    is first '.units >= 1' && pass "a unit is on the board" ||
        fail "units at the end: $(jq -r .units "$work/first.json")"
fi

finish "all promotion play checks passed"
