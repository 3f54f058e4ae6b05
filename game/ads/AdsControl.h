#pragma once
// The ad facade. Until the ad networks exist it has the banner, reports no rewarded video and
// records interstitial requests. The counters let tests see how often each was asked.
#include <functional>

#include "engine/object.h"

namespace Corvantis {

class AdsControl : public engine::ComponentOf<AdsControl> {
  public:
    AdsControl() { wantsUpdate = false; }

    static inline engine::Handle<AdsControl> _instance;
    // The registered facade, or null; callers check.
    static AdsControl* Instance() { return _instance.get(); }

    void ShowBanner();
    void HideBanner();

    // Rewarded video: the callback runs with true only when a video paid; with no video it is
    // never called.
    bool GetRewardAvailable() const { return rewardAvailable; }
    void PlayDelegateRewardVideo(std::function<void(bool)> callback);
    void ShowInterialAds();
    // The offer wall's placement; recorded until the offer wall exists.
    void ShowTapJoyPlacement() { ++offerWallCalls; }

    bool bannerShown() const { return bannerShown_; }
    // Stand-in switches: tests (and a later ad network) make a video available.
    bool rewardAvailable = false;
    int rewardVideoCalls = 0;
    int interstitialCalls = 0;
    int offerWallCalls = 0;
    int showBannerCalls = 0;
    int hideBannerCalls = 0;

    void onCreate() override;
    void onDestroy() override;

  private:
    bool bannerShown_ = false;
};

}  // namespace Corvantis
