/*
 * Holds the request and load state of one ad network as plain flags, one set for video and one for
 * interstitial. The four inline overrides return these flags unchanged, so requested and loaded
 * are separate answers and a caller has to ask for each.
 */
#pragma once
// Vungle: request flags, log lines and the two time-outs that clear a request nothing loads.
#include <map>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "game/ads/BasicAdNetwork.h"

namespace Corvantis {

class TKVungleImplementation : public engine::ComponentOf<TKVungleImplementation, BasicAdNetwork> {
  public:
    static constexpr float kVideoTimeOut = 4.0f;
    static constexpr float kInterstitialTimeOut = 2.5f;

    // The Android and iOS sets have the same three parts as the unprefixed APP_ID, INT_PLCMT_ID
    // and REWARDED_PLCMT_ID below.
    std::string ANDROID_APP_ID, ANDROID_INT_PLCMT_ID, ANDROID_REWARDED_PLCMT_ID;
    std::string IOS_APP_ID, IOS_INT_PLCMT_ID, IOS_REWARDED_PLCMT_ID;
    // These and the interstitial pair start false, so neither kind reports a request or a load
    // until a flag is set.
    bool videoRequested = false, videoLoaded = false, videoForced = false;
    bool interstitialRequested = false, interstitialLoaded = false;
    std::string INT_PLCMT_ID, REWARDED_PLCMT_ID, APP_ID;
    std::map<std::string, bool> placements;
    std::vector<std::string> array;

    void onStart() override;
    void RequestVideoAd() override;
    void RequestInterstitial() override;
    void ShowForcedVideoAd() override;
    bool IsVideoAdRequested() override { return videoRequested; }
    bool IsVideoAdLoaded() override { return videoLoaded; }
    bool IsInterstitialRequested() override { return interstitialRequested; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }
    // The network's placement-ready report; nothing in the game attaches it.
    void OnAdPlayableEvent(const std::string& placementId, bool adPlayable);

  private:
    engine::Routine VideoTimeOut();
    engine::Routine InterstitialTimeOut();
};

}  // namespace Corvantis
