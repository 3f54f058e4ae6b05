/*
 * Tracks, for one interstitial and one rewarded video placement, whether an ad is requested or
 * loaded. A request raises the requested flag and starts a timer; OnAdPlayableEvent then settles
 * the flags, or the timer clears them if nothing has loaded. onStart must run before events
 * arrive, since they are matched against the placement ids it sets.
 */
#include "game/ads/TKVungleImplementation.h"

#include "game/board/GameLog.h"

namespace Corvantis {

void TKVungleImplementation::onStart() {
    APP_ID = ANDROID_APP_ID;
    INT_PLCMT_ID = ANDROID_INT_PLCMT_ID;
    REWARDED_PLCMT_ID = ANDROID_REWARDED_PLCMT_ID;
    placements.clear();
    array.clear();
    // emplace reports false for an id already present, so two equal placement ids leave a single
    // entry in the array.
    for (const std::string& id : {INT_PLCMT_ID, REWARDED_PLCMT_ID}) {
        if (placements.emplace(id, false).second) array.push_back(id);
    }
}

void TKVungleImplementation::RequestVideoAd() {
    if (videoRequested) return;
    GameLog::Log("Vungle Video Requested");
    videoRequested = true;
    videoLoaded = false;
    startRoutine(VideoTimeOut());
}

void TKVungleImplementation::RequestInterstitial() {
    if (interstitialRequested) return;
    GameLog::Log("Vungle Interstitial Requested");
    interstitialRequested = true;
    interstitialLoaded = false;
    startRoutine(InterstitialTimeOut());
}

void TKVungleImplementation::ShowForcedVideoAd() {
    // Unlike RequestVideoAd, this also declines when a video is already loaded.
    if (videoRequested || videoLoaded) return;
    GameLog::Log("Vungle Video Forced");
    videoRequested = true;
    videoLoaded = false;
    videoForced = true;
}

engine::Routine TKVungleImplementation::VideoTimeOut() {
    co_await engine::WaitSeconds(kVideoTimeOut);
    // The timer is not cancelled by a load; it runs out and finds nothing to do. Clearing the
    // requested flag lets a new request through.
    if (!videoLoaded) {
        GameLog::Log("Vungle VideoAd Failed Timed Out");
        videoRequested = videoLoaded = false;
    }
}

engine::Routine TKVungleImplementation::InterstitialTimeOut() {
    co_await engine::WaitSeconds(kInterstitialTimeOut);
    if (!interstitialLoaded) {
        GameLog::Log("Vungle Interstitial Failed Timed Out");
        interstitialRequested = interstitialLoaded = false;
    }
}

// An event for an unknown placement changes nothing.
void TKVungleImplementation::OnAdPlayableEvent(const std::string& placementId, bool adPlayable) {
    if (placementId == INT_PLCMT_ID) {
        if (adPlayable) {
            GameLog::Log("Vungle Interstitial Loaded");
            interstitialRequested = false;
            interstitialLoaded = true;
        } else {
            GameLog::Log("Vungle Interstitial Failed");
            interstitialRequested = interstitialLoaded = false;
        }
    } else if (placementId == REWARDED_PLCMT_ID) {
        if (adPlayable) {
            GameLog::Log(videoForced ? "Vungle Forced Video Played" : "Vungle Video Loaded");
            videoRequested = false;
            videoLoaded = true;
        } else {
            GameLog::Log("Vungle Video Failed");
            videoRequested = videoLoaded = false;
            videoForced = false;
        }
    }
}

}  // namespace Corvantis
