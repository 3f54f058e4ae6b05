#pragma once
// The adapter that talks to the rewarded-video, interstitial and banner network. Its rewarded
// video is the network's one object, shared with the ad facade.
#include <memory>
#include <string>
#include <vector>

#include "game/ads/BasicAdNetwork.h"
#include "services/ads/ad_network.h"

namespace Corvantis {

class TKAdmobImplementation : public engine::ComponentOf<TKAdmobImplementation, BasicAdNetwork> {
  public:
    std::string appIDAndroid, bannerIDAndroid;
    services::BannerPosition bannerPositionAndroid = services::BannerPosition::Top;
    std::string interstitialIDAndroid, rewardedVideoIDAndroid;
    std::string appIDIOS, bannerIDIOS;
    services::BannerPosition bannerPositionIOS = services::BannerPosition::Top;
    std::string interstitialIDIOS, rewardedVideoIDIOS;

    std::string APPID, BANNERID;
    services::BannerPosition BANNERPOSITION = services::BannerPosition::Top;
    std::string INTERSTITIALID, REWARDEDVIDEOID;

    bool interstitialRequested = false, interstitialLoaded = false, interstitialForced = false;
    bool videoRequested = false, videoLoaded = false;

    std::shared_ptr<services::BannerView> smartBanner;
    std::shared_ptr<services::InterstitialAd> interstitial;
    std::shared_ptr<services::InterstitialAd> forcedInterstitial;
    services::RewardedVideoAd* rewardBasedVideo = nullptr;  // the network's, lives with the world
    // Filled by the hub at ad start; the requests do not use it.
    std::vector<std::string> TEST_DEVICE_IDS;

    void onStart() override;

    void RequestVideoAd() override;
    void RequestInterstitial() override;
    void ShowVideoAd() override;
    void ShowInterstitialAd() override;
    void ShowForcedInterstitial() override;
    void DestroyBanner() override;
    bool IsVideoAdRequested() override { return videoRequested; }
    bool IsVideoAdLoaded() override { return videoLoaded; }
    bool IsInterstitialRequested() override { return interstitialRequested; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }

    void ShowBanner();
    void HideBanner();
    // An empty request: no test devices, no keywords. The network takes none beyond the unit id.
    struct AdRequest {};
    AdRequest CreateAdRequest() const { return {}; }

    void OnInterstitialLoaded();
    void OnInterstitialOpened();
    void OnInterstitialFailedLoading(const std::string& message);
    void OnForcedInterstitialLoaded();
    void OnRewardedVideoLoaded();
    void OnRewardedVideoAdFailedToLoad(const std::string& message);
    // Attached to the rewarded event: the adapter listens to no closed event.
    void OnRewardedVideoAdClosed();

  private:
    bool videoSubscribed_ = false;
};

}  // namespace Corvantis
