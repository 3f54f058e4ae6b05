#pragma once
// The ad facade: every rewarded video, interstitial, the banner and the offer wall the player
// sees goes through it. It prepares every format at creation, survives scene loads, and a later
// copy destroys itself.
//
// A caller that wants a rewarded video asks first and holds its target by handle:
//     AdsControl* ads = AdsControl::Instance();
//     if (ads && ads->GetRewardAvailable()) {
//         engine::Handle<Box> self(this);
//         ads->PlayDelegateRewardVideo([self](bool ok) { if (auto* b = self.get(); b && ok) ...;
//         });
//     }
// The callback runs with true once the video paid, never with false.
#include <functional>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "services/ads/ad_network.h"
#include "services/ads/offer_wall.h"
#include "services/ads/vendor_ads.h"

namespace Corvantis {

class AdsControl : public engine::ComponentOf<AdsControl> {
  public:
    AdsControl() { setWantsUpdate(false); }

    static constexpr float kInterstitialDelay = 3.5f;  // after the ad-tip notice opens
    static constexpr float kRewardDelay = 0.25f;       // after the network's reward
    static constexpr int kAdsCounterLimit = 10;

    static inline engine::Handle<AdsControl> _instance;
    // The registered facade, or null; callers check.
    static AdsControl* Instance() { return _instance.get(); }

    // Designer values (content/ads.json).
    std::string adMobAppID;          // trimmed before use
    std::string videoAdMobId;        // trimmed before use
    std::string interstitalAdMobId;  // used as stored
    std::string banneraAdUnitId;     // used as stored
    std::string EngineAppID;
    std::string EngineZoneID = "rewardedVideo";
    std::string OfferWallPlacementID = "OfferWall";
    // The store's web address for app pages ("https://host").
    std::string storeDetailsHost;

    std::shared_ptr<services::InterstitialAd> interstitial;
    services::RewardedVideoAd* rewardBasedVideo = nullptr;  // the network's, lives with the world
    std::shared_ptr<services::BannerView> bannerView;
    std::shared_ptr<services::OfferWallPlacement> OfferWallPlacement;
    // The reward callback of the last request; taken out when a reward pays it.
    std::function<void(bool)> _callback;

    // ---- what the game calls ----
    void PlayDelegateRewardVideo(std::function<void(bool)> onVideoPlayed);
    bool GetRewardAvailable() const;
    void ShowInterialAds();
    bool isInterilaAdsReady() const;
    void showAds();
    void ShowBanner();
    void HideBanner();
    void ShowTapJoyPlacement();
    bool IsTapjoyPlacementReady() const;
    void RateMyGame();
    void ShowFB() { RateMyGame(); }
    // The store page RateMyGame opens.
    std::string storePageUrl() const;

    // ---- internal steps, public for the services' handlers and tests ----
    void ShowReward();
    void RequestInterstial();
    void RequestBanner();
    void RequestRewardAdmob();
    engine::Routine DelayToShowInterialAds();
    engine::Routine StartReward();

    void HandleInterstialAdClosed();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();
    void HandleTapyjoyConnectSuccess();

    void HandleGetCurrencyBalanceResponse(const std::string& currencyName, int balance);
    void HandleGetCurrencyBalanceResponseFailure(const std::string& error);
    void HandleSpendCurrencyResponse(const std::string& currencyName, int balance);
    void HandleSpendCurrencyResponseFailure(const std::string& error);
    void HandleAwardCurrencyResponse(const std::string& currencyName, int balance);
    void HandleAwardCurrencyResponseFailure(const std::string& error);
    void HandleEarnedCurrency(const std::string& currencyName, int amount);

    void onCreate() override;
    void onDestroy() override;

  private:
    // Pays the pending request, if any: the callback is taken out first, so a callback that asks
    // for another video keeps its new one, and a request is paid at most once.
    void deliverReward();
    void showInterstitialNow();
    // Set while a rewarded video this facade showed is on screen: only its reward pays.
    bool networkVideoShowing_ = false;
    bool videoHandlersSubscribed_ = false;
};

}  // namespace Corvantis
