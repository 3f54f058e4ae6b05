/*
 * Each request raises its flag and logs once; while the flag is up, further requests of that kind
 * return silently. A forced video shares the video flags, so an ordinary request blocks it and the
 * reverse.
 */
#include "game/ads/TKEngineAdsImplementation.h"

#include "game/board/GameLog.h"

namespace Corvantis {

void TKEngineAdsImplementation::RequestInterstitial() {
    if (interstitialRequested) return;
    GameLog::Log("EngineAds Interstitial Requested");
    interstitialRequested = true;
}

void TKEngineAdsImplementation::RequestVideoAd() {
    if (videoRequested) return;
    GameLog::Log("EngineAds Video Requested");
    videoRequested = true;
}

void TKEngineAdsImplementation::ShowForcedVideoAd() {
    if (videoRequested || videoLoaded) return;
    GameLog::Log("EngineAds Video Forced");
    videoRequested = true;
    videoLoaded = false;
    videoForced = true;
}

}  // namespace Corvantis
