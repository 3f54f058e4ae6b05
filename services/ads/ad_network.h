#pragma once
// The rewarded-video, interstitial and banner network. One rewarded-video object per application,
// shared by everyone who asks for it; interstitials and banners are made per request.
#include <memory>
#include <string>

#include "services/ads/ad_event.h"

namespace services {

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    AdEvent<> loaded;
    AdEvent<std::string> failedToLoad;
    AdEvent<> opening;
    AdEvent<> closed;
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    // No event is delivered after this.
    virtual void destroy() = 0;
};

class RewardedVideoAd {
  public:
    virtual ~RewardedVideoAd() = default;
    AdEvent<> loaded;
    AdEvent<std::string> failedToLoad;
    AdEvent<> opening;
    AdEvent<> started;
    AdEvent<std::string, double> rewarded;  // reward type and amount
    AdEvent<> closed;
    AdEvent<> leftApplication;
    virtual void load(const std::string& unitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

enum class BannerPosition { Top, Bottom };

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    virtual bool visible() const = 0;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    virtual RewardedVideoAd& rewardedVideo() = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, int width,
                                                     int height, BannerPosition position) = 0;
};

}  // namespace services
