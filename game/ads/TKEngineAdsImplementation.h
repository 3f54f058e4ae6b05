/*
 * Holds one pair of flags per ad kind, which the overrides report unchanged to the hub. The hub
 * passes over an adapter that reports requested or loaded, so a raised request flag keeps this one
 * out of further requests of that kind until something clears it; no method of this class does.
 */
#pragma once
// The engine vendor's ad service as the hub sees it: request flags and log lines; nothing loads.
#include <string>

#include "game/ads/BasicAdNetwork.h"

namespace Corvantis {

class TKEngineAdsImplementation
    : public engine::ComponentOf<TKEngineAdsImplementation, BasicAdNetwork> {
  public:
    std::string ANDROIDID, IOSID;
    std::string rewardedVideoPlacementString = "rewardedVideo";
    std::string videoPlacementString = "video";
    bool videoRequested = false, videoLoaded = false;
    bool interstitialRequested = false, interstitialLoaded = false;
    bool videoForced = false;
    bool TEST_MODE = false;
    float timeOut = 4, timeOutInterstitial = 2.5f;

    void RequestVideoAd() override;
    void RequestInterstitial() override;
    void ShowForcedVideoAd() override;
    bool IsVideoAdRequested() override { return videoRequested; }
    bool IsVideoAdLoaded() override { return videoLoaded; }
    bool IsInterstitialRequested() override { return interstitialRequested; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }
};

}  // namespace Corvantis
