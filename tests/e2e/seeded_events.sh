#!/usr/bin/env bash
# Two fast headless runs from the same save with the same seed and scripted input write the same
# tracking and analytics files, line for line, once the time of each line is set aside. The
# analytics check keeps its default delay, so its answer has to come on the run's own clock.
#
#   seeded_events.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: seeded_events.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq cmp
unset CORVANTIS_TRACK_LIBRARY CORVANTIS_TRACK_CHANNEL CORVANTIS_TRACK_SERVER \
      CORVANTIS_TRACK_SALT_ANDROID CORVANTIS_TRACK_SALT_IOS CORVANTIS_ANALYTICS_STATUS \
      CORVANTIS_ANALYTICS_DELAY CORVANTIS_EVENT_FILE_CAP

# A returning player with two units, made once and copied for each run.
save="$work/save"
first_run "$save" --seed 11
sql "$save" "
    INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
        ('playerCoinsCorvantisProgress', 1, 50.0),
        ('slotTypeSlot_00', 0, 1), ('slotUnitIDSlot_00', 0, 0),
        ('slotTypeSlot_01', 0, 1), ('slotUnitIDSlot_01', 0, 0);"
rm -f "$save"/*.jsonl*

script=(--press Button_Crate@3 --press Button_Crate@6 --drag 105,560:265,560@9
        --press Panel_NewUnit/Window/Button_Close@11 --press Button_Settings@20
        --press Panel_Settings/Window/Button_Close@21 --press Button_Crate@60)
for run in 1 2; do
    cp -r "$save" "$work/run$run"
    rc=0
    "$bin" --headless --seconds 240 --data-dir "$work/run$run" --seed 11 "${script[@]}" \
        >"$work/run$run.out" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] && pass "run $run exits 0" || { fail "run $run exits $rc"; tail -n 5 "$work/run$run.out"; }
done

for f in tracking-events.jsonl analytics-events.jsonl; do
    for run in 1 2; do
        if [ -s "$work/run$run/$f" ]; then
            jq -c 'del(.time)' "$work/run$run/$f" >"$work/run$run-$f"
        else
            : >"$work/run$run-$f"
        fi
    done
    n=$(wc -l <"$work/run1-$f" | tr -d ' ')
    [ "$n" -gt 0 ] && pass "$f: $n lines" || fail "$f: the first run wrote nothing"
    if cmp -s "$work/run1-$f" "$work/run2-$f"; then
        pass "$f: the same in both runs apart from time"
    else
        fail "$f differs between the runs:"
        diff "$work/run1-$f" "$work/run2-$f" | head -n 10
    fi
done
# The answer came and events followed it.
a="$work/run1-analytics-events.jsonl"
[ "$(jq -r 'select(.call == "checkDependencies") | .status' "$a")" = Available ] &&
    pass "the dependency check answered Available" || fail "no dependency check answered"
events=$(jq -r 'select(.call == "logEvent") | .event' "$a" | wc -l)
[ "$events" -gt 0 ] && pass "$events analytics events after the answer" || fail "no analytics events"

finish "PASS: seeded runs write the same event files"
