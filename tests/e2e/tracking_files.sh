#!/usr/bin/env bash
# End-to-end runs of the real game for its tracking and analytics files: ten minutes on a returning
# save leave both files with every line whole JSON; a small cap leaves each file and its one older
# file within it; the salt reaches no file or console; a run without the tracking library logs why
# and plays on.
#
#   tracking_files.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: tracking_files.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3
unset CORVANTIS_TRACK_LIBRARY CORVANTIS_TRACK_CHANNEL CORVANTIS_TRACK_SERVER \
      CORVANTIS_TRACK_SALT_ANDROID CORVANTIS_TRACK_SALT_IOS CORVANTIS_ANALYTICS_STATUS \
      CORVANTIS_ANALYTICS_DELAY CORVANTIS_EVENT_FILE_CAP
# Headless runs race through game time; the check answers at once so events flow from the start.
export CORVANTIS_ANALYTICS_DELAY=0

tracking=tracking-events.jsonl
analytics=analytics-events.jsonl

# Lines in the file, and of those the ones that are whole JSON objects.
lines() { wc -l <"$1" | tr -d ' '; }
json_objects() {
    sqlite3 :memory: "SELECT CASE WHEN json_valid(x) THEN
        (SELECT count(*) FROM json_each(x) WHERE type = 'object') ELSE -1 END
        FROM (SELECT '[' || replace(rtrim(CAST(readfile('$1') AS TEXT), char(10)), char(10), ',')
              || ']' AS x)"
}
check_json() {
    local f=$1 n
    n=$(lines "$f")
    if [ "$n" -gt 0 ] && [ "$(json_objects "$f")" = "$n" ] && [ "$(tail -c 1 "$f" | od -An -c | tr -d ' ')" = '\n' ]; then
        pass "$(basename "$f"): $n lines, each a whole JSON object"
    else
        fail "$(basename "$f"): $n lines, $(json_objects "$f") parse as JSON objects"
    fi
}

returning_save() {
    local dir=$1
    mkdir -p "$dir"
    "$bin" --headless --seconds 1 --data-dir "$dir" --seed 7 >/dev/null 2>&1
    sqlite3 -batch "$dir/prefs.sqlite" "
        INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
            ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1),
            ('playerCoinsCorvantisProgress', 1, 50.0),
            ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0),
            ('slotTypeSlot_01', 0, 1), ('slotUnitIDSlot_01', 0, 1);"
    rm -f "$dir"/*.jsonl*
}

# --- Ten minutes on a returning save, with a salt set ------------------------------------------
salt='zq9x@k2m4p6r8t0v1w'
save="$work/save"
returning_save "$save"
rc=0
CORVANTIS_TRACK_SALT_ANDROID="$salt" "$bin" --headless --seconds 600 --data-dir "$save" --seed 7 \
    >"$work/run.out" 2>"$work/run.err" || rc=$?
[ "$rc" -eq 0 ] && pass "ten-minute run exits 0" || fail "ten-minute run exits $rc"
for f in "$tracking" "$analytics"; do
    if [ -s "$save/$f" ]; then check_json "$save/$f"; else fail "no $f in the data folder"; fi
done
grep -q '"call":"init"' "$save/$tracking" && pass "the library was set up" || fail "no init line"
grep -q '"salt":"present"' "$save/$tracking" && pass "the salt shows only as present" ||
    fail "no tamper-protection line"
grep -q '"call":"setUserId"' "$save/$analytics" && pass "analytics was set up" ||
    fail "no analytics set-up line"
if grep -rqF "$salt" "$save" "$work/run.out" "$work/run.err"; then
    fail "the salt was written in the clear"
else
    pass "the salt is in no file and on no console"
fi

# --- A small cap: each file and its one older file stay within it ---------------------------
cap=256
small="$work/small"
returning_save "$small"
CORVANTIS_EVENT_FILE_CAP=$cap "$bin" --headless --seconds 600 --data-dir "$small" --seed 7 \
    >/dev/null 2>"$work/small.err" || fail "capped run exits non-zero"
for f in "$tracking" "$analytics"; do
    if [ ! -f "$small/$f.1" ]; then
        fail "$f did not rotate under a cap of $cap bytes"
        continue
    fi
    [ -f "$small/$f.2" ] && fail "$f has more than one older file"
    for g in "$small/$f" "$small/$f.1"; do
        size=$(stat -c %s "$g")
        [ "$size" -le "$cap" ] && pass "$(basename "$g"): $size bytes, within $cap" ||
            fail "$(basename "$g"): $size bytes, over $cap"
        check_json "$g"
    done
done

# --- Without the tracking library -----------------------------------------------------------
missing="$work/missing"
returning_save "$missing"
rc=0
"$bin" --headless --seconds 120 --data-dir "$missing" --seed 7 --services library=missing \
    >"$work/missing.out" 2>"$work/missing.err" || rc=$?
[ "$rc" -eq 0 ] && pass "a run without the library exits 0" || fail "a run without the library exits $rc"
grep -qF "java.lang.ClassNotFoundException: com.vextra.track.VextraTrack" "$work/missing.err" &&
    pass "the missing library is logged" || fail "no error names the missing library"
grep -qF "ran 120.0 s of game time" "$work/missing.out" && pass "the game played on" ||
    fail "the run did not finish: $(cat "$work/missing.out")"
[ ! -e "$missing/$tracking" ] && pass "nothing was tracked" || fail "a tracking file was written"
[ -s "$missing/$analytics" ] && pass "analytics still runs" || fail "no analytics file"

finish "all tracking file checks passed"
