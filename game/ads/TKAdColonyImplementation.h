/*
 * Answers the base's four state queries from its own flags, which the two time-outs clear when no
 * ad has loaded.
 */
#pragma once
// AdColony: flags only; its requests do nothing.
#include <string>
#include <vector>

#include "engine/routine.h"
#include "game/ads/BasicAdNetwork.h"

namespace Corvantis {

class TKAdColonyImplementation
    : public engine::ComponentOf<TKAdColonyImplementation, BasicAdNetwork> {
  public:
    std::string ANDROID_APP_ID, ANDROID_INT_ZONE_ID, ANDROID_REWARDED_ZONE_ID;
    std::string IOS_APP_ID, IOS_INT_ZONE_ID, IOS_REWARDED_ZONE_ID;
    bool TEST_MODE_ENABLED = false;
    // All four flags start false, so a poll before anything sets them finds no ad requested or
    // loaded.
    bool videoRequested = false, videoLoaded = false;
    bool interstitialRequested = false, interstitialLoaded = false;
    std::string INT_ZONE_ID, REWARDED_ZONE_ID, APP_ID;
    std::vector<std::string> zoneIds;

    bool IsVideoAdRequested() override { return videoRequested; }
    bool IsVideoAdLoaded() override { return videoLoaded; }
    bool IsInterstitialRequested() override { return interstitialRequested; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }
    // Time-outs the empty requests never start.
    engine::Routine VideoTimeOut();
    // Clears the interstitial pair only; the video flags have their own time-out.
    engine::Routine InterstitialTimeOut();
};

}  // namespace Corvantis
