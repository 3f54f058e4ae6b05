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
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq
unset CORVANTIS_PURCHASE CORVANTIS_PURCHASE_KILL
save="$work/save"
pending="$save/purchases-pending.json"
writable() {
    if [ "$(id -u)" -eq 0 ]; then
        chattr -i "$save" "$save/prefs.sqlite" 2>/dev/null || true
    else
        chmod u+w "$save" "$save/prefs.sqlite" 2>/dev/null || true
    fi
}
# An immutable file outlives the work folder's removal: writable first.
trap 'writable; e2e_cleanup' EXIT

key() { pref "$save" "$1"; }
coins() { jq -r .coins "$work/status.json"; }
is() { status_is "$work/status.json" "$1"; }
# run NAME ARGS...: three seconds of play; its exit code is left in $rc.
run() {
    local name=$1
    shift
    rm -f "$work/status.json"
    rc=0
    "$bin" --headless --seconds 3 --data-dir "$save" --seed 5 \
        --status-json "$work/status.json" "$@" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
}
run_log() { grep -hv '^\[info\]' "$work/$1.out" "$work/$1.err" || true; }

# A returning player at level 5 (the shop shows) with an empty board and 1,000 coins.
fresh() {
    writable
    rm -rf "$save"
    first_run "$save"
    sql "$save" "UPDATE prefs SET value = 0 WHERE key LIKE 'slotType%';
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
        is '.screens[-1] == "Panel_MessagePanel"'
    check "saves off: the store keeps the payment" \
        test "$(jq -r '.[0].productId' "$pending" 2>/dev/null)" = com.jorrandel.pellwick.instantcoins
    check "saves off: nothing of it on disk" \
        test "$(key playerCoinsCorvantisProgress)" = 1000.0 -a -z "$(key RemoveAds)"
    writable
    run next
    check "next writable start: exits 0 and grants it ($(coins) coins, as in the run)" \
        eval '[ "$rc" -eq 0 ] && [ "$(coins)" = "$bought" ]'
    check "next writable start: the store forgets the payment" test "$(pending_count "$save")" = 0
    check "next writable start: one transaction marked granted" \
        test "$(sql "$save" "SELECT count(*) FROM prefs WHERE key LIKE 'purchaseGranted_%'")" = 1
    run third
    check "the start after grants nothing more ($(coins))" test "$(coins)" = "$bought"

    # --- the data folder read-only as well: the store cannot keep a payment -------------------
    fresh
    read_only "$save/prefs.sqlite" "$save"
    run folder "${buy[@]}"
    check "folder read-only: the run exits 1, no coins, the shop back on top" \
        eval '[ "$rc" -eq 1 ] && [ "$(coins)" = 1000 ] && is ".screens == [\"Panel_MainMenu\", \"Panel_Shop\"]"'
    check "folder read-only: no payment kept" test "$(pending_count "$save")" = 0
    writable
    run folder_next
    check "folder read-only: the next start has 1,000 coins and nothing to deliver" \
        eval '[ "$rc" -eq 0 ] && [ "$(coins)" = 1000 ] && [ "$(pending_count "$save")" = 0 ]'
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
    eval '[ "$rc" -eq 0 ] && [ "$(coins)" = 36001000 ] && [ "$(pending_count "$save")" = 0 ]'
check "20,000 waiting: 20,000 transactions marked granted" \
    test "$(sql "$save" "SELECT count(*) FROM prefs WHERE key LIKE 'purchaseGranted_%'")" = 20000

if [ "$failures" -ne 0 ]; then
    for name in off next folder many; do [ -f "$work/$name.err" ] && run_log "$name"; done
    finish
fi
if [ "$skipped" -eq 1 ]; then
    echo "SKIP: purchases with saves off (see above); the 20,000-payment start passed"
    exit 77
fi
finish "PASS: purchases with saves off"
