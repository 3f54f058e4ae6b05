#!/usr/bin/env bash
# Cross promotion in the window under a virtual display, against the loopback studio server: a
# consistent banner at the bottom (screenshot), a tap on it that opens the promoted game's store
# page in the desktop's browser (a recording stand-in for xdg-open), and a consistent video
# promotion whose holder shows the game's name (screenshot).
#
#   promo_window.sh PATH/TO/corvantis PATH/TO/studio_server [SHOT_DIR]
# Screenshots go to SHOT_DIR (default: a temporary folder removed at the end).
set -euo pipefail

bin=${1:?usage: promo_window.sh PATH/TO/corvantis PATH/TO/studio_server [SHOT_DIR]}
server_bin=${2:?usage: promo_window.sh PATH/TO/corvantis PATH/TO/studio_server [SHOT_DIR]}
for tool in xvfb-run sqlite3 jq; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed"; exit 1; }
done
store_host=$(jq -r '.facade.storeDetailsHost' "$(dirname "$0")/../../content/ads.json")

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
# The desktop's opener: records what it is asked to open instead of starting a browser.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$work/opened.log" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# reply TYPE: a configuration that promotes a game consistently at TYPE.
reply() {
    cat <<EOF
<?xml version="1.0" encoding="utf-8"?>
<AdNetwork>
  <interstitialRateGameOver>4</interstitialRateGameOver>
  <showCrossPromo>1</showCrossPromo>
  <crossPromoAdType>$1</crossPromoAdType>
  <crossPromoGameName>Orchard Dash</crossPromoGameName>
  <crossPromoGameBundle>com.studio.orcharddash</crossPromoGameBundle>
  <crossPromoGameIOSID>1234567890</crossPromoGameIOSID>
  <isConsistent>1</isConsistent>
  <crossPromoBannerImageName>banner.png</crossPromoBannerImageName>
  <promoVideoName>promo.mp4</promoVideoName>
</AdNetwork>
EOF
}
# start_server TYPE: a studio server promoting at TYPE; sets server_pid and url.
start_server() {
    if [ -n "$server_pid" ]; then
        kill -TERM "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    reply "$1" >"$work/reply-$1.xml"
    "$server_bin" --reply "$work/reply-$1.xml" --picture ADN/PromoImages/banner.png \
        --media "ADN/PromoVideos/promo.mp4=$work/video.bin" >"$work/server-$1.out" 2>&1 &
    server_pid=$!
    local end=$((SECONDS + 10))
    until [ -s "$work/server-$1.out" ]; do
        [ "$SECONDS" -lt "$end" ] || { echo "FAIL: no server"; exit 1; }
        sleep 0.05
    done
    url=$(head -n 1 "$work/server-$1.out")
}
# play NAME ARGS...: one windowed run on a copy of the save.
play() {
    local name=$1
    shift
    rm -rf "$work/$name"
    cp -a "$work/save" "$work/$name"
    if ! ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" PATH="$work/bin:$PATH" \
        timeout 120 xvfb-run -a -s '-screen 0 540x960x24' "$bin" --data-dir "$work/$name" \
        --seed 7 --studio-server "$url" --status-json "$work/$name.json" "$@" \
        >"$work/$name.out" 2>"$work/$name.err"; then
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

# A returning player past the tutorial who has answered the consent question.
mkdir -p "$work/save"
"$bin" --headless --seconds 1 --data-dir "$work/save" --seed 7 >/dev/null 2>&1 ||
    { echo "FAIL: first run"; exit 1; }
sqlite3 "$work/save/prefs.sqlite" "
    INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1);"
head -c 50000 /dev/urandom >"$work/video.bin"

# --- A banner at the bottom --------------------------------------------------------------------
# The configuration comes a second in; the banner is placed 4 s after its picture.
start_server BannerBottom
if play banner --screenshot "$shots/promo_banner.png" --at 7; then
    shot_ok promo_banner.png "the promotion's banner at the bottom"
fi
if play banner_tap --tap 270,40@7 --seconds 8; then
    opened=$(jq -r '.openedUrls | join(" ")' "$work/banner_tap.json")
    [ "$opened" = "market://details?id=com.studio.orcharddash" ] &&
        pass "the tap opened the promoted game's store address" || fail "opened: '$opened'"
    page="$store_host/store/apps/details?id=com.studio.orcharddash"
    grep -qxF "$page" "$work/opened.log" 2>/dev/null &&
        pass "the desktop was handed the store's web page $page" ||
        fail "the desktop was handed: $(cat "$work/opened.log" 2>/dev/null)"
fi

# --- A video promotion -------------------------------------------------------------------------
start_server Video
if play video --screenshot "$shots/promo_video.png" --at 4; then
    shot_ok promo_video.png "the video holder with the game's name"
    played=$(jq -r '.videosPlayed | join(" ")' "$work/video.json")
    [ "$played" = "$work/video/promo-videos/promo.mp4" ] && pass "the cached video plays" ||
        fail "videos played: '$played'"
fi

[ "$failures" -eq 0 ] || exit 1
echo "all promotion window checks passed"
