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
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq python3
needs_display
store_host=$(jq -r '.facade.storeDetailsHost' "$(dirname "$0")/../../content/ads.json")
shots=${3:-$work/shots}
mkdir -p "$shots"

# The desktop's opener: records what it is asked to open instead of starting a browser.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$work/opened.log" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# start_server TYPE: a studio server promoting at TYPE; sets server_pid and url.
start_server() {
    promo_reply "$1" >"$work/reply-$1.xml"
    start_studio "server-$1" --reply "$work/reply-$1.xml" --picture ADN/PromoImages/banner.png \
        --media "ADN/PromoVideos/promo.mp4=$work/video.bin"
}
# play NAME ARGS...: one windowed run on a copy of the save.
play() {
    local name=$1
    shift
    rm -rf "$work/$name"
    cp -a "$work/save" "$work/$name"
    PATH="$work/bin:$PATH" window_run "$name" "$work/$name" --seed 7 --studio-server "$url" "$@"
}

# What the screenshots show, as mean colours of boxes in pixels of the game's 513x912 window.
box() { png "$shots/$1" mean "$2" "$3" "$4" "$5"; }
# The server's banner picture in the bottom band: its four colour blocks, left to right.
promo_banner() {
    near "$(box "$1" 45 845 90 45)" "230 60 50" && near "$(box "$1" 155 845 90 45)" "250 180 30" &&
        near "$(box "$1" 265 845 90 45)" "60 160 90" && near "$(box "$1" 375 845 90 45)" "50 110 220"
}
# The video holder in the bottom band: the dark video on the left, and the game's name in dark
# letters on the light panel beside it.
video_holder() {
    local r
    read -r r _ <<<"$(box "$1" 235 830 225 40)"
    near "$(box "$1" 14 805 6 85)" "20 26 41" && near "$(box "$1" 198 802 30 90)" "252 245 230" 12 &&
        greater 240 "$r" && greater "$r" 150
}

# A returning player past the tutorial who has answered the consent question.
mkdir -p "$work/save"
first_run "$work/save" --seed 7
sql "$work/save" "
    INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1);"
head -c 50000 /dev/urandom >"$work/video.bin"

# --- A banner at the bottom --------------------------------------------------------------------
# The configuration comes a second in; the banner is placed 4 s after its picture.
start_server BannerBottom
if play banner --screenshot "$shots/promo_banner.png" --at 7; then
    shot_check "$shots/promo_banner.png" "the promotion's banner at the bottom" promo_banner promo_banner.png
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
    shot_check "$shots/promo_video.png" "the video holder with the game's name" video_holder promo_video.png
    played=$(jq -r '.videosPlayed | join(" ")' "$work/video.json")
    [ "$played" = "$work/video/promo-videos/promo.mp4" ] && pass "the cached video plays" ||
        fail "videos played: '$played'"
fi

finish "all promotion window checks passed"
