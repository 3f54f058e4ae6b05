#!/usr/bin/env bash
# End-to-end check of one data folder shared by two games: while another game holds it, the game
# says so, exits non-zero and leaves the save alone; once it is free the game plays on it.
#
#   data_folder.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: data_folder.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
command -v flock >/dev/null || { echo "FAIL: the flock command is needed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset CORVANTIS_DATA_DIR
export XDG_DATA_HOME="$work/xdg"

failures=0
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
show() { [ -s "$1" ] && { echo "--- $(basename "$1")"; tail -n 20 "$1"; }; return 0; }

save="$work/save"
if ! "$bin" --headless --seconds 1 --data-dir "$save" --seed 7 >"$work/first.out" 2>"$work/first.err"; then
    show "$work/first.err"
    echo "FAIL: first run on an empty data folder"
    exit 1
fi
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

[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s) failed"; exit 1; }
echo "PASS: data folder end-to-end run"
