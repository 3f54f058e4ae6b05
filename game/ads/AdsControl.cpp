#include "game/ads/AdsControl.h"

#include "engine/world.h"

namespace Corvantis {

void AdsControl::onCreate() {
    if (!engine::claimInstance(_instance, this)) return;
    object()->keepOnLoad();
}

void AdsControl::onDestroy() {
    engine::releaseInstance(_instance, this);
}

void AdsControl::ShowBanner() {
    ++showBannerCalls;
    bannerShown_ = true;
}

void AdsControl::PlayDelegateRewardVideo(std::function<void(bool)> callback) {
    ++rewardVideoCalls;
    if (rewardAvailable && callback) callback(true);
}

void AdsControl::ShowInterialAds() {
    ++interstitialCalls;
}

void AdsControl::HideBanner() {
    ++hideBannerCalls;
    bannerShown_ = false;
}

}  // namespace Corvantis
