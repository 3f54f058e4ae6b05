#!/usr/bin/env bash
# End-to-end check of purchases on the real executable, bought through the game's own buttons by
# scripted input with the simulated store approving: "remove ads", the VIP membership and the
# starter pack are still in force at the next start; a game killed by SIGKILL once a payment is
# taken, or once it is granted but before the store hears it is done, loses nothing paid for and
# grants it exactly once at the next start.
#
#   purchases.sh PATH/TO/corvantis
set -euo pipefail

bin=${1:?usage: purchases.sh PATH/TO/corvantis}
[ -x "$bin" ] || { echo "FAIL: no game executable at $bin"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq
unset CORVANTIS_PURCHASE CORVANTIS_PURCHASE_KILL
save="$work/save"
pending="$save/purchases-pending.json"

key() { pref "$save" "$1"; }
is() { status_is "$work/status.json" "$1"; }
coins() { jq -r .coins "$work/status.json"; }
# The run's own lines, for a run that went wrong.
run_log() { cat "$work/$1.out" "$work/$1.err" | grep -v '^\[info\]' || true; }
# run NAME ARGS...: three seconds of play (or $play); stops the script when the game fails.
run() {
    local name=$1
    shift
    rm -f "$work/status.json"
    if ! "$bin" --headless --seconds "${play:-3}" --data-dir "$save" --seed 5 \
        --status-json "$work/status.json" "$@" >"$work/$name.out" 2>"$work/$name.err"; then
        run_log "$name"
        abort "the $name run exits non-zero"
    fi
}
# refused NAME TEXT ARGS...: a run that must stop with exit 1 and say TEXT (a press on a hidden
# button, for instance).
refused() {
    local name=$1 text=$2 rc=0
    shift 2
    "$bin" --headless --seconds 3 --data-dir "$save" --seed 5 "$@" \
        >"$work/$name.out" 2>"$work/$name.err" || rc=$?
    [ "$rc" -eq 1 ] && grep -qF "$text" "$work/$name.err"
}
# killed NAME ARGS...: a run the simulated store kills; stops the script unless it died by SIGKILL.
killed() {
    local name=$1 rc=0
    shift
    # The subshell keeps the shell's "Killed" note out of the log: it is expected here.
    ("$bin" --headless --seconds 3 --data-dir "$save" --seed 5 "$@" \
        >"$work/$name.out" 2>"$work/$name.err") 2>/dev/null || rc=$?
    if [ "$rc" -ne 137 ]; then
        run_log "$name"
        abort "the $name run exits $rc, expected 137 (SIGKILL)"
    fi
}

# A returning player with an empty board (no income, so coins move only by purchases), 1,000
# coins, the consent answered; more keys per case.
fresh() {
    rm -rf "$save"
    first_run "$save"
    sql "$save" "UPDATE prefs SET value = 0 WHERE key LIKE 'slotType%';
         INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
            ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
            ('playerCoinsCorvantisProgress', 1, 1000.0) $1;"
}

# --- Remove ads: the main screen's button, its question, the store ---------------------------
fresh ", ('firstAdImprssionsShown', 0, 1)"
run removeads --press Button_RemoveAds@1 --press Panel_MessagePanel/Window/Button_Text@1.5
check "remove ads: granted (\"RemoveAds\" 1, removeAds 1, showAds 0)" \
    test "$(key RemoveAds)/$(key removeAdsCorvantisProgress)/$(key showAds)" = 1/1/0
check "remove ads: the question and the wait screen closed" is '.screens == ["Panel_MainMenu"]'
check "remove ads: the store forgot the payment" test "$(pending_count "$save")" = 0
check "remove ads: after a restart the button stays hidden" \
    refused removeads_again "Button_RemoveAds is inactive" --press Button_RemoveAds@1
check "remove ads: and ads stay removed" test "$(key RemoveAds)/$(key showAds)" = 1/0

# --- VIP: the fortieth crate tap offers it ----------------------------------------------------
taps=()
for i in $(seq 0 39); do taps+=(--press "Button_Crate@$(awk -v i="$i" 'BEGIN { print 1 + i * 0.05 }')"); done
fresh ""
play=4 run vip "${taps[@]}" --press Panel_VipMember/Window/Button_VipTrail@3.5
now=$(date +%s)
expiry=$(awk -v t="$(key LasthuiyuanTime)" 'BEGIN { printf "%d", t / 1e7 - 11644473600 }')
check "vip: a member, expiring 4 days ahead ($((expiry - now)) s)" \
    test "$(key IsVipMember)" = 1 -a "$((expiry - now))" -gt 345480 -a "$((expiry - now))" -le 345600
check "vip: more mystery, crate level 1, no ads" \
    test "$(key giftProbMultiplierCorvantisProgress)/$(key currentBoxLevelCorvantisProgress)/$(key RemoveAds)" = 2/1/1
check "vip: the offer closed" is '.screens == ["Panel_MainMenu"]'
run vip_again "${taps[@]}"
check "vip: after a restart the fortieth tap offers nothing" is '.screens == ["Panel_MainMenu"]'
check "vip: still a member" test "$(key IsVipMember)" = 1

# --- Starter pack at level 6 (its first showing is behind the player) -------------------------
fresh ", ('currentPlayerLevelIndexCorvantisProgress', 0, 5), ('firstTime_StarterPackSHOWN', 0, 1)"
run starter --press Button_StarterPack@1 \
    --press Panel_StarterPack/Window/StarterPackView/Button_BuyStarterPackView@1.5
check "starter pack: coins tripled ($(coins))" is '.coins == 3000'
check "starter pack: bought, crate level 2, no ads" \
    test "$(key starterPackBought)/$(key currentBoxLevelCorvantisProgress)/$(key RemoveAds)" = 1/2/1
check "starter pack: the offer closed" is '.screens == ["Panel_MainMenu"]'
check "starter pack: after a restart its button stays hidden" \
    refused starter_again "Button_StarterPack is inactive" --press Button_StarterPack@1
check "starter pack: and the coins stay" \
    test "$(key playerCoinsCorvantisProgress)" = 3000.0 -o "$(key playerCoinsCorvantisProgress)" = 3000

# --- Killed once the payment is taken ---------------------------------------------------------
buy=(--press Button_Shop@1 --press Panel_Shop/Offer_InstantCoins/Button_BuyInstantCoins@1.5)
level5=", ('currentPlayerLevelIndexCorvantisProgress', 0, 4)"
fresh "$level5"
killed paid --services purchasekill=payment "${buy[@]}"
check "killed after payment: nothing granted yet" \
    test "$(key playerCoinsCorvantisProgress)" = 1000.0 -a -z "$(key RemoveAds)"
check "killed after payment: the payment is kept" \
    test "$(jq -r '.[0].productId' "$pending" 2>/dev/null)" = com.jorrandel.pellwick.instantcoins
run paid_next
paid=$(coins)
check "killed after payment: the next start grants it ($paid coins)" \
    awk -v c="$paid" 'BEGIN { exit !(c > 1000) }'
check "killed after payment: and the store forgets it" test "$(pending_count "$save")" = 0
run paid_third
check "killed after payment: the start after grants nothing more" \
    test "$(coins)" = "$paid"

# --- Killed once granted, before the store hears it is done -----------------------------------
fresh "$level5"
killed granted --services purchasekill=grant "${buy[@]}"
granted=$(key playerCoinsCorvantisProgress)
check "killed after the grant: the grant is on disk ($granted coins, as the other run's)" \
    awk -v a="$granted" -v b="$paid" 'BEGIN { exit !(a == b) }'
check "killed after the grant: the store still holds the payment" test "$(pending_count "$save")" = 1
check "killed after the grant: the transaction is marked granted" \
    test "$(sql "$save" "SELECT count(*) FROM prefs WHERE key LIKE 'purchaseGranted_%'")" = 1
run granted_next
check "killed after the grant: the next start pays nothing twice ($(coins))" \
    awk -v a="$(coins)" -v b="$paid" 'BEGIN { exit !(a == b) }'
check "killed after the grant: and the store forgets it" test "$(pending_count "$save")" = 0

finish "PASS: purchases"
