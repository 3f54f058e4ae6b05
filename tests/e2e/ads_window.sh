#!/usr/bin/env bash
# The simulated ads in the window under a virtual display, driven by scripted input: the land-fill
# offer's video with its countdown and close control (closing early pays nothing, watching to the
# end pays), the banner following the screens, and the ad tip then the interstitial after a merge
# that unlocks a unit.
#
#   ads_window.sh PATH/TO/corvantis [SHOT_DIR]
# Screenshots go to SHOT_DIR (default: a temporary folder removed at the end).
set -euo pipefail

bin=${1:?usage: ads_window.sh PATH/TO/corvantis [SHOT_DIR]}
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 python3
needs_display
shots=${2:-$work/shots}
mkdir -p "$shots"

fills() { pref "$1" TotalFills; }
# One windowed run on a copy of the save: play NAME ARGS...
play() {
    local name=$1
    shift
    rm -rf "$work/$name"
    cp -a "$work/save" "$work/$name"
    window_run "$name" "$work/$name" --seed 7 "$@"
}

# What the screenshots show, in pixels of the game's 513x912 window. box SHOT X Y W H is a box's
# mean colour, red SHOT X Y W H its red channel alone.
box() { png "$shots/$1" mean "$2" "$3" "$4" "$5"; }
red() {
    local r
    read -r r _ <<<"$(box "$@")"
    echo "$r"
}
# The simulated ad: the game dimmed behind it and the red close control at the top right.
ad_overlay() { near "$(box "$1" 20 180 470 100)" "21 20 33" 16 && near "$(box "$1" 398 36 16 58)" "218 82 82" 24; }
# Its title, and the line under it: the rewarded video's countdown, or the wider "reward earned",
# which alone reaches the line's left end.
ad_title() { greater "$(red "$1" 110 320 295 45)" 35; }
ad_line() { greater "$(red "$1" 150 408 215 36)" 40; }
ad_line_wide() { greater "$(red "$1" 144 412 12 26)" 50; }
countdown() { ad_overlay "$1" && ad_title "$1" && ad_line "$1" && ! ad_line_wide "$1"; }
video_end() { ad_overlay "$1" && ad_title "$1" && ad_line_wide "$1"; }
interstitial() { ad_overlay "$1" && ad_title "$1" && ! ad_line "$1"; }
# The banner band across the top: the simulated banner's light face, or the game's own top bar.
banner() { near "$(box "$1" 110 3 290 6)" "237 237 247" 12; }
top_bar() { near "$(box "$1" 110 3 290 6)" "29 23 55" 16; }
# The ad tip: its purple title bar and light body where the main screen has the board.
ad_tip() { near "$(box "$1" 70 395 80 40)" "107 77 199" 24 && near "$(box "$1" 70 540 80 30)" "252 245 230" 12; }

# A returning player at level 8 (where the land-fill button shows; its tutorial and the starter
# pack's first showing already seen) with no land-fill charges and two units of id 8; unit 9 is
# still locked.
mkdir -p "$work/save"
first_run "$work/save" --seed 7
sql "$work/save" "
    INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('TotalFills', 0, 0),
        ('USERCONSENT', 0, 1),
        ('currentPlayerLevelIndexCorvantisProgress', 0, 7), ('AutoFillTutorialShown', 0, 1),
        ('firstTime_StarterPackSHOWN', 0, 1),
        ('highestUnitUnlockedCorvantisProgress', 0, 8),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 8),
        ('slotTypeSlot_01', 0, 1), ('slotUnitIDSlot_01', 0, 8);"

# --- The land-fill offer's video ---------------------------------------------------------------
# The video has loaded a second after the start; it lasts five seconds.
if play video_shot --press Button_LandFill@2 --press Button_WatchVideo@2.5 \
    --screenshot "$shots/video.png" --at 4; then
    shot_check "$shots/video.png" "the video overlay with its countdown and close control" countdown video.png
fi
if play video_skipped --press Button_LandFill@2 --press Button_WatchVideo@2.5 \
    --press Button_AdClose@4 --seconds 10; then
    [ "$(fills "$work/video_skipped")" = 0 ] && pass "closing early adds no charges" ||
        fail "closing early left $(fills "$work/video_skipped") charges"
fi
if play video_watched --press Button_LandFill@2 --press Button_WatchVideo@2.5 \
    --screenshot "$shots/video_end.png" --at 8.5; then
    shot_check "$shots/video_end.png" "the video at its end: reward earned, the close control" video_end video_end.png
fi
if play video_paid --press Button_LandFill@2 --press Button_WatchVideo@2.5 \
    --press Button_AdClose@8.5 --seconds 10; then
    [ "$(fills "$work/video_paid")" = 10 ] && pass "watching to the end adds ten charges" ||
        fail "watching to the end left $(fills "$work/video_paid") charges"
fi

# --- The banner --------------------------------------------------------------------------------
if play banner_on --press Button_Settings@2 --screenshot "$shots/banner_on.png" --at 2.5; then
    shot_check "$shots/banner_on.png" "the banner as a screen opens" banner banner_on.png
fi
if play banner_off --press Button_Settings@2 --press Panel_Settings/Window/Button_Close@2.5 \
    --screenshot "$shots/banner_off.png" --at 3; then
    shot_check "$shots/banner_off.png" "the banner gone on Back: the top bar in its place" top_bar banner_off.png
fi

# --- A merge that unlocks unit 9 ---------------------------------------------------------------
merge=(--drag 105,560:265,560@2)
if play merge_tip "${merge[@]}" --screenshot "$shots/merge_tip.png" --at 3; then
    grep -q '"Panel_ShowAdsTip"' "$work/merge_tip.json" && pass "the merge opens the ad tip" ||
        fail "no ad tip on the screen stack: $(cat "$work/merge_tip.json")"
    shot_check "$shots/merge_tip.png" "the ad tip" ad_tip merge_tip.png
fi
if play merge_ad "${merge[@]}" --screenshot "$shots/merge_ad.png" --at 6; then
    shot_check "$shots/merge_ad.png" "the interstitial 3.5 s after the tip" interstitial merge_ad.png
fi

finish "all ad window checks passed"
