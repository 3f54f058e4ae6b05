#!/usr/bin/env bash
# End-to-end check of purchases in a run whose saves are off, on the real executable, bought
# through the shop's button with the simulated store approving:
#  - with prefs.sqlite read-only the purchase shows, the player is told it will be completed
#    later, the store keeps the payment, and the next start that can save grants it exactly once;
#  - with the data folder read-only as well the store cannot keep the payment and takes none;
#  - a start with 20,000 payments waiting draws its first frame at once and grants each once.
# Read-only is a chmod for an ordinary user; root writes through modes, so as root the file (or
# folder) is made immutable with chattr, and the first two parts are skipped where that fails.
#
#   purchases_saves_off.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: purchases_saves_off.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
for tool in sqlite3 jq; do
    command -v "$tool" >/dev/null || { echo "FAIL: the $tool command is needed"; exit 1; }
done

work=$(mktemp -d)
save="$work/save"
pending="$save/purchases-pending.json"
writable() {
    if [ "$(id -u)" -eq 0 ]; then
        chattr -i "$save" "$save/prefs.sqlite" 2>/dev/null || true
    else
        chmod u+w "$save" "$save/prefs.sqlite" 2>/dev/null || true
    fi
}
trap 'writable; rm -rf "$work"' EXIT
unset CORVANTIS_DATA_DIR CORVANTIS_PURCHASE CORVANTIS_PURCHASE_KILL
export XDG_DATA_HOME="$work/xdg"

sql() { sqlite3 -batch -noheader "$save/prefs.sqlite" "$1"; }
key() { sql "SELECT value FROM prefs WHERE key = '$1'"; }
pending_count() { if [ -f "$pending" ]; then jq length "$pending"; else echo 0; fi; }
coins() { jq -r .coins "$work/status.json"; }
status_is() { jq -e "$1" "$work/status.json" >/dev/null; }

failures=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
# run NAME ARGS...: three seconds of play; its exit code is left in $rc.
run() {
    local name=$1
    shift
    rm -f "$work/status.json"
    rc=0
    "$bin" --headless --seconds 3 --data-dir "$save" --seed 5 \
        --status-json "$work/status.json" "$@" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
}
show() { grep -hv '^\[info\]' "$work/$1.out" "$work/$1.err" || true; }

# A returning player at level 5 (the shop shows) with an empty board and 1,000 coins.
fresh() {
    writable
    rm -rf "$save"
    "$bin" --headless --seconds 1 --data-dir "$save" >/dev/null 2>&1
    sql "UPDATE prefs SET value = 0 WHERE key LIKE 'slotType%';
         INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
            ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
            ('playerCoinsCorvantisProgress', 1, 1000.0),
            ('currentPlayerLevelIndexCorvantisProgress', 0, 4);"
}
# read_only PATH...: true once each path refuses writes from this process.
read_only() {
    if [ "$(id -u)" -eq 0 ]; then
        chattr +i "$@" 2>/dev/null
    else
        chmod a-w "$@"
    fi
}
buy=(--press Button_Shop@1 --press Panel_Shop/Offer_InstantCoins/Button_BuyInstantCoins@1.5)

fresh
if ! read_only "$save/prefs.sqlite"; then
    echo "SKIP: running as root and chattr cannot make $save/prefs.sqlite immutable here;" \
        "a read-only mode does not stop root, so the saves-off parts cannot be set up"
    skipped=1
else
    skipped=0
    # --- prefs.sqlite read-only ---------------------------------------------------------------
    run off "${buy[@]}"
    bought=$(coins)
    check "saves off: the run exits 1 and says saves are off" \
        eval '[ "$rc" -eq 1 ] && grep -q "saves are off" "$work/off.err"'
    check "saves off: the grant shows in the run ($bought coins)" \
        awk -v c="$bought" 'BEGIN { exit !(c > 1000) }'
    check "saves off: the player is told the purchase will be completed later" \
        status_is '.screens[-1] == "Panel_MessagePanel"'
    check "saves off: the store keeps the payment" \
        test "$(jq -r '.[0].productId' "$pending" 2>/dev/null)" = com.jorrandel.pellwick.instantcoins
    check "saves off: nothing of it on disk" \
        test "$(key playerCoinsCorvantisProgress)" = 1000.0 -a -z "$(key RemoveAds)"
    writable
    run next
    check "next writable start: exits 0 and grants it ($(coins) coins, as in the run)" \
        eval '[ "$rc" -eq 0 ] && [ "$(coins)" = "$bought" ]'
    check "next writable start: the store forgets the payment" test "$(pending_count)" = 0
    check "next writable start: one transaction marked granted" \
        test "$(sql "SELECT count(*) FROM prefs WHERE key LIKE 'purchaseGranted_%'")" = 1
    run third
    check "the start after grants nothing more ($(coins))" test "$(coins)" = "$bought"

    # --- the data folder read-only as well: the store cannot keep a payment -------------------
    fresh
    read_only "$save/prefs.sqlite" "$save"
    run folder "${buy[@]}"
    check "folder read-only: the run exits 1, no coins, the shop back on top" \
        eval '[ "$rc" -eq 1 ] && [ "$(coins)" = 1000 ] && status_is ".screens == [\"Panel_MainMenu\", \"Panel_Shop\"]"'
    check "folder read-only: no payment kept" test "$(pending_count)" = 0
    writable
    run folder_next
    check "folder read-only: the next start has 1,000 coins and nothing to deliver" \
        eval '[ "$rc" -eq 0 ] && [ "$(coins)" = 1000 ] && [ "$(pending_count)" = 0 ]'
fi

# --- 20,000 payments waiting at a start ------------------------------------------------------
fresh
jq -n '[range(20000) | {productId: "com.jorrandel.pellwick.instantcoins",
                        transactionId: "tx-\(.)"}]' >"$pending"
start=$(date +%s%N)
rc=0
"$bin" --headless --data-dir "$save" --screenshot "$work/first.png" --at 0.02 \
    >"$work/many.out" 2>"$work/many.err" || rc=$?
took=$((($(date +%s%N) - start) / 1000000))
check "20,000 waiting: the first frame is drawn within 5 s ($took ms)" \
    eval '[ "$rc" -eq 0 ] && [ -s "$work/first.png" ] && [ "$took" -lt 5000 ]'
run many
check "20,000 waiting: each granted once ($(coins) coins) and none left" \
    eval '[ "$rc" -eq 0 ] && [ "$(coins)" = 36001000 ] && [ "$(pending_count)" = 0 ]'
check "20,000 waiting: 20,000 transactions marked granted" \
    test "$(sql "SELECT count(*) FROM prefs WHERE key LIKE 'purchaseGranted_%'")" = 20000

if [ "$failures" -ne 0 ]; then
    for name in off next folder many; do [ -f "$work/$name.err" ] && show "$name"; done
    echo "FAIL: $failures check(s) failed"
    exit 1
fi
if [ "$skipped" -eq 1 ]; then
    echo "SKIP: purchases with saves off (see above); the 20,000-payment start passed"
    exit 77
fi
echo "PASS: purchases with saves off"
