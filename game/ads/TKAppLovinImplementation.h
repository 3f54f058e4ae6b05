/*
 * Answers the hub's questions about both ad kinds from a single pair of flags, so a rewarded video
 * request also makes the interstitial count as requested, and a second request of either kind
 * returns early. Showing only records which kind was asked for last.
 */
#pragma once
// AppLovin: one request flag for interstitials and rewarded videos, which it serves alike.
#include <string>

#include "engine/routine.h"
#include "game/ads/BasicAdNetwork.h"

namespace Corvantis {

enum class AppLovinBannerPosition { TOP = 0, BOTTOM = 1 };

class TKAppLovinImplementation
    : public engine::ComponentOf<TKAppLovinImplementation, BasicAdNetwork> {
  public:
    // RequestWait passes this to WaitSeconds; no flag depends on it, so changing it alone alters
    // no reported state.
    static constexpr float kRequestWait = 5.0f;

    // RequestInterstitial raises the first and clears the second before it starts the wait.
    bool interstitialRequested = false, interstitialLoaded = false;
    std::string SDKKEY;
    AppLovinBannerPosition bannerAdPosition = AppLovinBannerPosition::TOP;
    bool currentIsRewardedVideo = false;

    // AppLovin serves rewarded videos with its interstitial.
    void RequestVideoAd() override { RequestInterstitial(); }
    void RequestBanner() override;
    void RequestInterstitial() override;
    void ShowVideoAd() override { currentIsRewardedVideo = true; }
    void ShowInterstitialAd() override { currentIsRewardedVideo = false; }
    bool IsVideoAdRequested() override { return interstitialRequested; }
    bool IsVideoAdLoaded() override { return interstitialLoaded; }
    bool IsInterstitialRequested() override { return interstitialRequested; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }

  private:
    engine::Routine RequestWait();
};

}  // namespace Corvantis
