#!/usr/bin/env bash
# The promotion video's cache on the real executable against the loopback studio server: a run
# killed with SIGKILL while the video is half downloaded leaves no file under the video's name;
# the next run downloads it whole, places it and plays it.
#
#   promo_cache.sh PATH/TO/corvantis PATH/TO/studio_server
set -euo pipefail

bin=${1:?usage: promo_cache.sh PATH/TO/corvantis PATH/TO/studio_server}
server_bin=${2:?usage: promo_cache.sh PATH/TO/corvantis PATH/TO/studio_server}
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq cmp
data="$work/data"
cache="$data/promo-videos"

# start_server MODE: a studio server in the background; sets server_pid and url.
start_server() {
    start_studio "server-$1" --reply "$work/reply.xml" --media "ADN/PromoVideos/promo.mp4=$work/video.bin" \
        --media-mode "$1"
}
has_partial() { compgen -G "$cache/.download-*" >/dev/null && [ -s "$(compgen -G "$cache/.download-*" | head -n 1)" ]; }

promo_reply Video >"$work/reply.xml"
head -c 2000000 /dev/urandom >"$work/video.bin"

# A player who has answered the consent question.
"$bin" --headless --seconds 1 --data-dir "$data" --seed 3 >/dev/null 2>&1 || { echo "FAIL: first run"; exit 1; }
sqlite3 "$data/prefs.sqlite" "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES ('USERCONSENT', 0, 1)"

# --- Killed mid-download -----------------------------------------------------------------------
# The server sends half the video and holds the rest.
start_server held
"$bin" --headless --data-dir "$data" --seed 3 --studio-server "$url" >"$work/run1.out" 2>"$work/run1.err" &
game_pid=$!
track "$game_pid"
if wait_for 30 has_partial; then
    pass "half the video arrived ($(stat -c %s "$(compgen -G "$cache/.download-*" | head -n 1)") bytes aside)"
else
    fail "no partial download to kill the run in"
    tail -n 20 "$work/run1.err"
fi
stop "$game_pid" KILL
game_pid=""
stop "$server_pid" TERM
server_pid=""
[ ! -e "$cache/promo.mp4" ] && pass "the killed run left no file under the video's name" ||
    fail "a file under the video's name after the kill: $(stat -c %s "$cache/promo.mp4") bytes"

# --- The next run --------------------------------------------------------------------------------
start_server whole
"$bin" --headless --data-dir "$data" --seed 3 --studio-server "$url" \
    --status-json "$work/run2.json" >"$work/run2.out" 2>"$work/run2.err" &
game_pid=$!
track "$game_pid"
if wait_for 30 test -e "$cache/promo.mp4"; then
    pass "the next run placed the video"
else
    fail "the next run placed no video"
fi
# The game plays the video in the frame it is placed; the status file is written at the stop.
stop "$game_pid" TERM
game_pid=""
if [ -e "$cache/promo.mp4" ]; then
    cmp -s "$cache/promo.mp4" "$work/video.bin" && pass "the cached video is whole" ||
        fail "the cached video differs: $(stat -c %s "$cache/promo.mp4") bytes"
fi
leftovers=$(find "$cache" -name '.download-*' | wc -l)
[ "$leftovers" -eq 0 ] && pass "no partial file is left" || fail "$leftovers partial files left"
played=$(jq -r '.videosPlayed[]?' "$work/run2.json" 2>/dev/null || true)
[ "$played" = "$cache/promo.mp4" ] && pass "the cached video played" ||
    fail "videos played: '$played'"
stop "$server_pid" TERM
server_pid=""
gets=$(grep -c '^GET /GSrvrsControl/ADN/PromoVideos/promo.mp4' "$work/server-whole.out" || true)
[ "$gets" -eq 1 ] && pass "one download in the next run" || fail "$gets downloads in the next run"

if [ "$failures" -ne 0 ]; then
    echo "FAIL: $failures check(s) failed"
    exit 1
fi
echo "PASS: the promotion video's cache survives a kill"
