/*
 * Two timeouts, one per ad kind: each waits five seconds and, unless its ad has loaded by then,
 * logs the failure and clears that kind's flags, so the hub sees the network as idle again.
 */
#include "game/ads/TKChartboostImplementation.h"

#include "game/board/GameLog.h"

namespace Corvantis {

engine::Routine TKChartboostImplementation::InterstitialTimeOut() {
    co_await engine::WaitSeconds(5.0f);
    if (!interstitialLoaded) {
        GameLog::Log("Chartboost Interstitial Failed Timed Out");
        interstitialRequested = interstitialLoaded = false;
    }
}

engine::Routine TKChartboostImplementation::VideoTimeOut() {
    co_await engine::WaitSeconds(5.0f);
    if (!videoLoaded) {
        GameLog::Log("Chartboost VideoAd Failed Timed Out");
        videoRequested = videoLoaded = false;
    }
}

}  // namespace Corvantis
