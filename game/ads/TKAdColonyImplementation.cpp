/*
 * Gives up on an ad that has not loaded in time, 4 seconds for a video and 2.5 for an
 * interstitial.
 */
#include "game/ads/TKAdColonyImplementation.h"

#include "game/board/GameLog.h"

namespace Corvantis {

engine::Routine TKAdColonyImplementation::VideoTimeOut() {
    co_await engine::WaitSeconds(4.0f);
    // Tested after the wait, so an ad that loaded meanwhile keeps its flags.
    if (!videoLoaded) {
        GameLog::Log("AdColony VideoAd Failed Timed Out");
        videoRequested = videoLoaded = false;
    }
}

engine::Routine TKAdColonyImplementation::InterstitialTimeOut() {
    co_await engine::WaitSeconds(2.5f);
    if (!interstitialLoaded) {
        GameLog::Log("AdColony Interstitial Failed Timed Out");
        interstitialRequested = interstitialLoaded = false;
    }
}

}  // namespace Corvantis
