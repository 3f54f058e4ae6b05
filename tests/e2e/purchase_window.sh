#!/usr/bin/env bash
# The shop and its purchases in the window under a virtual display, driven by scripted input: the
# shop screen at level 8, the VIP offer the fortieth crate tap brings, and the simulated store's
# purchase window over the shop, where Cancel changes nothing and Buy pays.
#
#   purchase_window.sh PATH/TO/corvantis [SHOT_DIR]
# Screenshots go to SHOT_DIR (default: a temporary folder removed at the end).
set -euo pipefail

bin=${1:?usage: purchase_window.sh PATH/TO/corvantis [SHOT_DIR]}
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup sqlite3 jq
needs_display
unset CORVANTIS_PURCHASE CORVANTIS_PURCHASE_KILL
shots=${2:-$work/shots}
mkdir -p "$shots"

key() { pref "$work/$1" "$2"; }
# One windowed run on a copy of the save, ending with its screenshot: play NAME SHOT AT ARGS...
play() {
    local name=$1 shot=$2 at=$3
    shift 3
    rm -rf "$work/$name"
    cp -a "$work/save" "$work/$name"
    window_run "$name" "$work/$name" --seed 7 --screenshot "$shots/$shot" --at "$at" "$@" || return 1
    [ -s "$shots/$shot" ] || fail "$name: no $shots/$shot"
}
is() { status_is "$work/$1.json" "$2"; }
# The store keeps no payment for the run's folder.
no_payment() { [ "$(pending_count "$work/$1")" = 0 ]; }

# A returning player at level 8 with 1,000 coins and an empty board (no income), the land-fill
# tutorial and the starter pack's first showing behind them.
mkdir -p "$work/save"
first_run "$work/save"
sql "$work/save" "
    UPDATE prefs SET value = 0 WHERE key LIKE 'slotType%';
    INSERT OR REPLACE INTO prefs(key, kind, value) VALUES
        ('TUT_1_COMPLETE', 0, 1), ('TUT_2_COMPLETE', 0, 1), ('USERCONSENT', 0, 1),
        ('playerCoinsCorvantisProgress', 1, 1000.0),
        ('currentPlayerLevelIndexCorvantisProgress', 0, 7), ('AutoFillTutorialShown', 0, 1),
        ('firstTime_StarterPackSHOWN', 0, 1);"

if play shop shop.png 2 --press Button_Shop@1; then
    is shop '.screens == ["Panel_MainMenu", "Panel_Shop"]' && pass "the shop screen" ||
        fail "the shop is not on top: $(cat "$work/shop.json")"
fi

taps=()
for i in $(seq 0 39); do taps+=(--press "Button_Crate@$(awk -v i="$i" 'BEGIN { print 1 + i * 0.05 }')"); done
if play vip vip.png 3.5 "${taps[@]}"; then
    is vip '.screens[-1] == "Panel_VipMember"' && pass "the fortieth crate tap offers VIP" ||
        fail "no VIP offer: $(cat "$work/vip.json")"
fi

buy=(--press Button_Shop@1 --press Panel_Shop/Offer_InstantCoins/Button_BuyInstantCoins@1.5)
if play overlay overlay.png 2.2 "${buy[@]}"; then
    is overlay '.screens[-1] == "Panel_Loader"' && pass "the wait screen under the store's window" ||
        fail "no wait screen: $(cat "$work/overlay.json")"
fi
if play cancel cancelled.png 3.5 "${buy[@]}" --press Button_PurchaseCancel@2.5; then
    if is cancel '.coins == 1000 and .screens == ["Panel_MainMenu", "Panel_Shop"]' &&
        [ -z "$(key cancel RemoveAds)" ] && no_payment cancel; then
        pass "Cancel changes nothing and closes the wait screen"
    else
        fail "after Cancel: $(cat "$work/cancel.json"), RemoveAds '$(key cancel RemoveAds)'"
    fi
fi
if play buy bought.png 3.5 "${buy[@]}" --press Button_PurchaseBuy@2.5; then
    if is buy '.coins > 1000 and .screens == ["Panel_MainMenu", "Panel_Shop"]' &&
        [ "$(key buy RemoveAds)" = 1 ]; then
        pass "Buy pays the coins ($(jq .coins "$work/buy.json")), removes ads and closes the wait screen"
    else
        fail "after Buy: $(cat "$work/buy.json"), RemoveAds '$(key buy RemoveAds)'"
    fi
fi

finish "all purchase window checks passed"
