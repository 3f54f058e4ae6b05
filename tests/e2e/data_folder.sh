#!/usr/bin/env bash
# End-to-end check of one data folder shared by two games: while another game holds it, the game
# says so, exits non-zero and leaves the save alone; once it is free the game plays on it.
#
#   data_folder.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: data_folder.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup flock sha256sum

save="$work/save"
first_run "$save" --seed 7
before=$(sha256sum <"$save/prefs.sqlite")

# The lock a running game holds on its folder, taken here by flock(1) in the other game's place.
rc=0
flock -o "$save/prefs.sqlite.lock" \
    "$bin" --headless --seconds 5 --data-dir "$save" --seed 7 >"$work/held.out" 2>"$work/held.err" || rc=$?
if [ "$rc" -ne 0 ]; then
    pass "a second game on a held folder exits $rc"
else
    fail "a second game on a held folder exits 0"
fi
if grep -q "in use by another game" "$work/held.err"; then
    pass "it says the folder is in use"
else
    show "$work/held.err"
    fail "no line says the folder is in use"
fi
if [ "$(sha256sum <"$save/prefs.sqlite")" = "$before" ] &&
    [ -z "$(find "$save" -name 'prefs.sqlite.corrupt-*')" ]; then
    pass "the save is left as it was"
else
    fail "the held save was changed or set aside"
fi

rc=0
"$bin" --headless --seconds 1 --data-dir "$save" --seed 7 >"$work/free.out" 2>"$work/free.err" || rc=$?
if [ "$rc" -eq 0 ]; then
    pass "once free, the folder serves the next game"
else
    show "$work/free.err"
    fail "the game on the freed folder exits $rc"
fi

finish "PASS: data folder end-to-end run"
