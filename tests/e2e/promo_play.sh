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
if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run is missing, so there is no virtual display to play in"
    exit 77
fi
for tool in sqlite3 jq; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed"; exit 1; }
done

work=$(mktemp -d)
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then
        kill -TERM "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
shots=${3:-$work/shots}
mkdir -p "$shots"
unset CORVANTIS_DATA_DIR
export XDG_DATA_HOME="$work/xdg"

failures=0
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cat >"$work/reply.xml" <<EOF
<?xml version="1.0" encoding="utf-8"?>
<AdNetwork>
  <interstitialRateGameOver>4</interstitialRateGameOver>
  <showCrossPromo>1</showCrossPromo>
  <crossPromoAdType>Video</crossPromoAdType>
  <crossPromoGameName>Orchard Dash</crossPromoGameName>
  <crossPromoGameBundle>com.studio.orcharddash</crossPromoGameBundle>
  <crossPromoGameIOSID>1234567890</crossPromoGameIOSID>
  <isConsistent>1</isConsistent>
  <crossPromoBannerImageName>banner.png</crossPromoBannerImageName>
  <promoVideoName>promo.mp4</promoVideoName>
</AdNetwork>
EOF
head -c 50000 /dev/urandom >"$work/video.bin"
"$server_bin" --reply "$work/reply.xml" --media "ADN/PromoVideos/promo.mp4=$work/video.bin" \
    >"$work/server.out" 2>&1 &
server_pid=$!
end=$((SECONDS + 10))
until [ -s "$work/server.out" ]; do
    [ "$SECONDS" -lt "$end" ] || { echo "FAIL: no server"; exit 1; }
    sleep 0.05
done
url=$(head -n 1 "$work/server.out")

# play NAME DATA ARGS...: one windowed run on the data folder DATA.
play() {
    local name=$1 data=$2
    shift 2
    if ! ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 120 xvfb-run -a -s '-screen 0 540x960x24' "$bin" --data-dir "$data" --seed 3 \
        --studio-server "$url" --status-json "$work/$name.json" "$@" \
        >"$work/$name.out" 2>"$work/$name.err"; then
        echo "--- $name"
        grep "\[error\]" "$work/$name.err" | head -n 10 || tail -n 20 "$work/$name.err"
        fail "$name: the run failed"
        return 1
    fi
    if grep -q "\[error\]" "$work/$name.err"; then
        grep "\[error\]" "$work/$name.err" | head -n 5
        fail "$name: errors in the run"
        return 1
    fi
}
status_is() { jq -e "$2" "$work/$1.json" >/dev/null; }
played() { grep -q "promo-videos/promo.mp4" <(jq -r '.videosPlayed[]?' "$work/$1.json"); }

# --- A returning player, two hours away ---------------------------------------------------------
save="$work/returning"
mkdir -p "$save"
"$bin" --headless --seconds 1 --data-dir "$save" --seed 3 >/dev/null 2>&1 ||
    { echo "FAIL: first run"; exit 1; }
away=$(date -d "-2 hours" +%Y-%m-%dT%H:%M:%S.0000000%:z)
sqlite3 "$save/prefs.sqlite" "
    INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0);
    UPDATE prefs SET value = '$away' WHERE key = 'currentTime2X';"
cp -a "$save" "$work/returning_shot"
# The video is placed once the reply and the file are in, about two seconds in.
if play welcome_shot "$work/returning_shot" --screenshot "$shots/promo_welcome_back.png" --at 4; then
    [ -s "$shots/promo_welcome_back.png" ] &&
        pass "the welcome back over the promotion ($shots/promo_welcome_back.png)" ||
        fail "no $shots/promo_welcome_back.png"
fi
if play welcome "$save" --press Panel_WelcomeBack/Window/Button_Cancel@4 --seconds 6; then
    played welcome && pass "the promotion's video played" || fail "the video did not play"
    status_is welcome '.screens == ["Panel_MainMenu"]' &&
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
if play first "$work/first" \
    --press ConsentPopUpPortrait/Window/Button_Accept@0.5 \
    --press Button_Crate@2.5 \
    --press Panel_Tut1_OpenCrate1/TempGridSlot@3.5 \
    --press Panel_Tut1_OpenCrate2/TempGridSlot@4.5 \
    --drag "$slot1:$slot0@5.5" \
    --screenshot "$shots/promo_new_unit.png" --at 6.3; then
    [ -s "$shots/promo_new_unit.png" ] &&
        pass "the new-unit pop-up over the promotion ($shots/promo_new_unit.png)" ||
        fail "no $shots/promo_new_unit.png"
fi
rm -rf "$work/first"
if play first "$work/first" \
    --press ConsentPopUpPortrait/Window/Button_Accept@0.5 \
    --press Button_Crate@2.5 \
    --press Panel_Tut1_OpenCrate1/TempGridSlot@3.5 \
    --press Panel_Tut1_OpenCrate2/TempGridSlot@4.5 \
    --drag "$slot1:$slot0@5.5" \
    --press Panel_NewUnit/Window/Button_Close@6.5 \
    --press Panel_Tut1_Complete/Window/Button_OK@7.5 \
    --seconds 9; then
    played first && pass "the promotion's video played" || fail "the video did not play"
    status_is first '.tutorial.TUT_1_COMPLETE == true' && pass "tutorial part 1 is complete" ||
        fail "tutorial at the end: $(jq -c .tutorial "$work/first.json")"
    status_is first '.units >= 1' && pass "a unit is on the board" ||
        fail "units at the end: $(jq -r .units "$work/first.json")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "all promotion play checks passed"
