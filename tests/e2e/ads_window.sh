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
for tool in xvfb-run sqlite3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${2:-$work/shots}
mkdir -p "$shots"
unset CORVANTIS_DATA_DIR
export XDG_DATA_HOME="$work/xdg"

failures=0
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
sql() { sqlite3 -batch -noheader "$1/prefs.sqlite" "$2"; }
fills() { sql "$1" "SELECT value FROM prefs WHERE key = 'TotalFills'"; }
# One windowed run on a copy of the save: play NAME ARGS...
play() {
    local name=$1
    shift
    rm -rf "$work/$name"
    cp -a "$work/save" "$work/$name"
    # The display libraries keep some memory to the end (some unloaded before the leak check
    # runs, so they cannot be named in a suppression); not this check's business.
    if ! ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 120 xvfb-run -a -s '-screen 0 540x960x24' "$bin" --data-dir "$work/$name" \
        --seed 7 --status-json "$work/$name.json" "$@" >"$work/$name.out" 2>"$work/$name.err"; then
        echo "--- $name"
        tail -n 20 "$work/$name.err"
        fail "$name: the run failed"
        return 1
    fi
    if grep -q "\[error\]" "$work/$name.err"; then
        grep "\[error\]" "$work/$name.err" | head -n 5
        fail "$name: errors in the run"
    fi
}
shot_ok() { [ -s "$shots/$1" ] && pass "$2 ($shots/$1)" || fail "$2: no $shots/$1"; }

# A returning player at level 8 (where the land-fill button shows; its tutorial and the starter
# pack's first showing already seen) with no land-fill charges and two units of id 8; unit 9 is
# still locked.
mkdir -p "$work/save"
"$bin" --headless --seconds 1 --data-dir "$work/save" --seed 7 >/dev/null 2>&1 ||
    { echo "FAIL: first run"; exit 1; }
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
    shot_ok video.png "the video overlay with its countdown and close control"
fi
if play video_skipped --press Button_LandFill@2 --press Button_WatchVideo@2.5 \
    --press Button_AdClose@4 --seconds 10; then
    [ "$(fills "$work/video_skipped")" = 0 ] && pass "closing early adds no charges" ||
        fail "closing early left $(fills "$work/video_skipped") charges"
fi
if play video_watched --press Button_LandFill@2 --press Button_WatchVideo@2.5 \
    --screenshot "$shots/video_end.png" --at 8.5; then
    shot_ok video_end.png "the video at its end"
fi
if play video_paid --press Button_LandFill@2 --press Button_WatchVideo@2.5 \
    --press Button_AdClose@8.5 --seconds 10; then
    [ "$(fills "$work/video_paid")" = 10 ] && pass "watching to the end adds ten charges" ||
        fail "watching to the end left $(fills "$work/video_paid") charges"
fi

# --- The banner --------------------------------------------------------------------------------
if play banner_on --press Button_Settings@2 --screenshot "$shots/banner_on.png" --at 2.5; then
    shot_ok banner_on.png "the banner as a screen opens"
fi
if play banner_off --press Button_Settings@2 --press Panel_Settings/Window/Button_Close@2.5 \
    --screenshot "$shots/banner_off.png" --at 3; then
    shot_ok banner_off.png "the banner gone on Back"
fi

# --- A merge that unlocks unit 9 ---------------------------------------------------------------
merge=(--drag 105,560:265,560@2)
if play merge_tip "${merge[@]}" --screenshot "$shots/merge_tip.png" --at 3; then
    grep -q '"Panel_ShowAdsTip"' "$work/merge_tip.json" && pass "the merge opens the ad tip" ||
        fail "no ad tip on the screen stack: $(cat "$work/merge_tip.json")"
    shot_ok merge_tip.png "the ad tip"
fi
if play merge_ad "${merge[@]}" --screenshot "$shots/merge_ad.png" --at 6; then
    shot_ok merge_ad.png "the interstitial 3.5 s after the tip"
fi

[ "$failures" -eq 0 ] || exit 1
echo "all ad window checks passed"
