#include "game/ads/TKAppLovinImplementation.h"

#include "game/board/GameLog.h"
#include "game/economy/GamePrefs.h"

namespace Corvantis {

void TKAppLovinImplementation::RequestBanner() {
    if (GamePrefs::Instance().showAds()) GameLog::Log("Applovin Banner Requested");
}

void TKAppLovinImplementation::RequestInterstitial() {
    if (interstitialRequested) return;
    GameLog::Log("AppLovin Interstitial Requested");
    interstitialRequested = true;
    interstitialLoaded = false;
    startRoutine(RequestWait());
}

engine::Routine TKAppLovinImplementation::RequestWait() {
    // Nothing in this game ends the request: the wait changes nothing.
    co_await engine::WaitSeconds(kRequestWait);
}

}  // namespace Corvantis
