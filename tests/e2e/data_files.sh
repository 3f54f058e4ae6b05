#!/usr/bin/env bash
# Every file the game reads or writes in its data folder, and the status and screenshot targets,
# replaced by what a file must not be: a folder, a pipe, a link to a device, or a file over the
# read cap. No case may hang or crash the game; each ends as its row says (the store refuses what
# it cannot keep progress in: the game plays without saving and exits 1; the flags' targets are
# refused before the run), and what was put there is left as it was (or, for pending purchases,
# set aside) with the device untouched.
#
#   data_files.sh PATH/TO/corvantis PATH/TO/studio_server
set -euo pipefail

bin=${1:?usage: data_files.sh PATH/TO/corvantis PATH/TO/studio_server}
server_bin=${2:?usage: data_files.sh PATH/TO/corvantis PATH/TO/studio_server}
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 timeout mkfifo truncate cmp
[ -c /dev/full ] || abort "no /dev/full to link to"
unset CORVANTIS_PURCHASE CORVANTIS_PURCHASE_KILL

# A player who has answered the consent question, copied for every row.
base="$work/base"
first_run "$base" --seed 3
sql "$base" "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES ('USERCONSENT', 0, 1)"

# The studio server, for the promotion video's rows.
promo_reply Video >"$work/reply.xml"
head -c 50000 /dev/urandom >"$work/video.bin"
start_studio server --reply "$work/reply.xml" --media "ADN/PromoVideos/promo.mp4=$work/video.bin" \
    --media-mode whole

# put KIND PATH: puts what the row names at PATH.
put() {
    mkdir -p "$(dirname "$2")"
    rm -f "$2"
    case $1 in
        folder) mkdir "$2" && touch "$2/kept" ;;
        pipe) mkfifo "$2" ;;
        device) ln -s /dev/full "$2" ;;
        big) truncate -s 2M "$2" ;;
        huge) truncate -s 65M "$2" ;;
        empty) : >"$2" ;;
    esac
}
# still KIND PATH: what was put there is there as it was.
still() {
    case $1 in
        folder) [ -d "$2" ] && [ -e "$2/kept" ] ;;
        pipe) [ -p "$2" ] ;;
        device) [ -L "$2" ] && [ "$(readlink "$2")" = /dev/full ] ;;
        big) [ -f "$2" ] && [ "$(stat -c %s "$2")" -eq 2097152 ] ;;
        huge) [ -f "$2" ] && [ "$(stat -c %s "$2")" -eq 68157440 ] ;;
        *) return 1 ;;
    esac
}

# The table: FILE KIND EXIT TEXT AFTER
#   FILE   the file's name in the data folder, or status/screenshot for the flags' targets
#   EXIT   the exit code the game must end with (the run is cut after 60 s: a hang is 124, or 137)
#   TEXT   a line the game must print
#   AFTER  kept: what was put there is left as it was; cached: the video was downloaded in its
#          place; -: nothing more
rows=(
    "services.json folder 0 is a folder, not a regular file kept"
    "services.json pipe 0 is a pipe, not a regular file kept"
    "services.json device 0 is a device, not a regular file kept"
    "services.json big 0 is larger than 1048576 bytes kept"
    "purchases-pending.json folder 0 is a folder, not a regular file kept"
    "purchases-pending.json pipe 0 is a pipe, not a regular file kept"
    "purchases-pending.json device 0 is a device, not a regular file kept"
    "purchases-pending.json huge 0 is larger than 67108864 bytes kept"
    "prefs.sqlite folder 1 is not a regular file; preferences will not be saved kept"
    "prefs.sqlite pipe 1 is not a regular file; preferences will not be saved kept"
    "prefs.sqlite device 1 is not a regular file; preferences will not be saved kept"
    "tracking-events.jsonl folder 0 cannot write the event file kept"
    "tracking-events.jsonl pipe 0 cannot write the event file kept"
    "tracking-events.jsonl device 0 cannot write the event file kept"
    "tracking-events.jsonl big 0 ran -"
    "analytics-events.jsonl folder 0 cannot write the event file kept"
    "analytics-events.jsonl pipe 0 cannot write the event file kept"
    "analytics-events.jsonl device 0 cannot write the event file kept"
    "analytics-events.jsonl big 0 ran -"
    "promo-videos/promo.mp4 folder 0 CROSS PROMO VIDEO NOT CACHED kept"
    "promo-videos/promo.mp4 pipe 0 ran cached"
    "promo-videos/promo.mp4 device 0 ran cached"
    "promo-videos/promo.mp4 empty 0 ran cached"
    "status folder 2 is a folder, not a regular file kept"
    "status pipe 2 is a pipe, not a regular file kept"
    "status device 2 is a device, not a regular file kept"
    "screenshot folder 2 is a folder, not a regular file kept"
    "screenshot pipe 2 is a pipe, not a regular file kept"
    "screenshot device 2 is a device, not a regular file kept"
)

n=0
for row in "${rows[@]}"; do
    read -r file kind want rest <<<"$row"
    after=${rest##* }
    text=${rest% *}
    n=$((n + 1))
    data="$work/row$n"
    cp -a "$base" "$data"
    args=(--headless --seconds 2 --data-dir "$data" --seed 3)
    case $file in
        status) target="$work/row$n-status.json" && args+=(--status-json "$target") ;;
        screenshot) target="$work/row$n-shot.png" && args=(--headless --data-dir "$data" --screenshot "$target" --at 0.5) ;;
        promo-videos/*)
            target="$data/$file"
            # The download takes real time: a real-clock run, long enough for the reply and
            # the video from the loopback server.
            args=(--headless --realtime --seconds 4 --data-dir "$data" --seed 3 --log-window
                --studio-server "$url") ;;
        analytics-*)
            # The analytics check answers after a delay of real time; a quick run writes no line.
            target="$data/$file" && args=(--headless --realtime --seconds 1 --data-dir "$data" --seed 3) ;;
        *) target="$data/$file" ;;
    esac
    put "$kind" "$target"
    gets_before=$(grep -c '^GET .*PromoVideos/promo.mp4' "$work/server.out" || true)
    rc=0
    timeout -k 5 60 "$bin" "${args[@]}" >"$work/out" 2>&1 </dev/null || rc=$?
    what="$file as $kind"
    if [ "$rc" -ne "$want" ]; then
        fail "$what: exit $rc, expected $want: $(tail -n 5 "$work/out" | tr '\n' ' ')"
        continue
    fi
    if ! grep -qF -- "$text" "$work/out"; then
        fail "$what: exit $rc but no '$text' in: $(tail -n 5 "$work/out" | tr '\n' ' ')"
        continue
    fi
    [ -c /dev/full ] || { fail "$what: /dev/full is no longer a device"; exit 1; }
    case $after in
        kept) still "$kind" "$target" || { fail "$what: what was there was changed"; continue; } ;;
        cached)
            gets=$(($(grep -c '^GET .*PromoVideos/promo.mp4' "$work/server.out" || true) - gets_before))
            if [ "$gets" -ne 1 ] || [ ! -f "$target" ] || [ -L "$target" ] || ! cmp -s "$target" "$work/video.bin"; then
                fail "$what: $gets downloads, and no whole video was cached in its place"
                continue
            fi
            ;;
    esac
    pass "$what: exit $rc, '$text'$([ "$after" = - ] || echo ", $after")"
done

# Pending purchases that could not be read are set aside, not overwritten, by the next payment
# the store keeps; the game goes on with a new list.
data="$work/aside"
cp -a "$base" "$data"
sql "$data" "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
    ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('firstAdImprssionsShown', 0, 1),
    ('playerCoinsCorvantisProgress', 1, 1000.0)"
put folder "$data/purchases-pending.json"
rc=0
timeout -k 5 60 "$bin" --headless --seconds 3 --data-dir "$data" --seed 3 --services purchase=pending \
    --press Button_RemoveAds@1 --press Panel_MessagePanel/Window/Button_Text@1.5 \
    >"$work/out" 2>&1 </dev/null || rc=$?
if [ "$rc" -eq 0 ] && still folder "$data/purchases-pending.json.unreadable" &&
    [ -f "$data/purchases-pending.json" ] && grep -q productId "$data/purchases-pending.json"; then
    pass "a folder of pending purchases is set aside by the next kept payment"
else
    fail "pending purchases as a folder, then a kept payment: exit $rc, folder aside: $([ -d "$data/purchases-pending.json.unreadable" ] && echo yes || echo no): $(tail -n 5 "$work/out" | tr '\n' ' ')"
fi

if [ "$failures" -ne 0 ]; then
    echo "FAIL: $failures of $((n + 1)) case(s) failed"
    exit 1
fi
echo "PASS: no file in the data folder stops or hangs the game"
