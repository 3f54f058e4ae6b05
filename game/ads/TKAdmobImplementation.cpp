/*
 * Requests ads from the network, follows their events and answers the hub's polls through the
 * requested and loaded flags. onStart must run before a request, because it fills in the unit ids
 * and initialises the network. A request raises the requested flag, the loaded event swaps it for
 * the loaded one, and a failure clears both. An interstitial also clears them when it opens, a
 * video when its reward arrives.
 */
#include "game/ads/TKAdmobImplementation.h"

#include "engine/world.h"
#include "game/board/GameLog.h"
#include "services/ads/ad_services.h"

namespace Corvantis {

namespace {

services::AdNetwork& network(engine::World& world) {
    return world.service<services::AdServices>().network();
}

// A handler bound to the adapter through its handle: nothing runs once the adapter is gone.
template <class... Args>
auto bound(TKAdmobImplementation* self, void (TKAdmobImplementation::*method)(Args...)) {
    // The argument types come from the method: OnInterstitialLoaded yields a handler without
    // arguments, OnInterstitialFailedLoading one that takes the message.
    engine::Handle<TKAdmobImplementation> h(self);
    return [h, method](Args... args) {
        if (auto* a = h.get()) (a->*method)(args...);
    };
}

}  // namespace

void TKAdmobImplementation::onStart() {
    // The requests read only these active fields, so a later change to an Android value has no
    // effect on them.
    APPID = appIDAndroid;
    BANNERID = bannerIDAndroid;
    BANNERPOSITION = bannerPositionAndroid;
    INTERSTITIALID = interstitialIDAndroid;
    REWARDEDVIDEOID = rewardedVideoIDAndroid;
    network(world()).initialize(APPID);
}

void TKAdmobImplementation::RequestInterstitial() {
    // Only a pending request blocks a new one. With an ad already loaded, a new object replaces it
    // and the loaded flag falls back to false.
    if (interstitialRequested) return;
    GameLog::Log("Admob Interstitial Requested");
    interstitial = network(world()).createInterstitial(INTERSTITIALID);
    // Handlers are attached before load() so that no result can arrive unheard.
    interstitial->loaded.subscribe(bound(this, &TKAdmobImplementation::OnInterstitialLoaded));
    interstitial->opening.subscribe(bound(this, &TKAdmobImplementation::OnInterstitialOpened));
    interstitial->failedToLoad.subscribe(
        bound(this, &TKAdmobImplementation::OnInterstitialFailedLoading));
    CreateAdRequest();
    interstitial->load();
    interstitialRequested = true;
    interstitialLoaded = false;
}

void TKAdmobImplementation::OnInterstitialLoaded() {
    GameLog::Log("Admob Interstitial Loaded");
    interstitialRequested = false;
    interstitialLoaded = true;
}

void TKAdmobImplementation::OnInterstitialOpened() {
    // Shared by the normal and the forced interstitial. Opening uses the ad up, so the flags fall
    // and the next request can go out.
    interstitialRequested = interstitialLoaded = false;
    interstitialForced = false;
}

void TKAdmobImplementation::OnInterstitialFailedLoading(const std::string&) {
    GameLog::Log("Admob Interstitial Failed");
    interstitialRequested = interstitialLoaded = false;
}

void TKAdmobImplementation::ShowInterstitialAd() {
    GameLog::Log("Admob Interstitial Show");
    if (interstitial) interstitial->show();
}

void TKAdmobImplementation::ShowForcedInterstitial() {
    // A forced interstitial starts only when no normal one is pending or loaded.
    if (interstitialRequested || interstitialLoaded) return;
    GameLog::Log("Admob Interstitial Forced");
    // Kept in its own pointer, so `interstitial` is left as it was.
    forcedInterstitial = network(world()).createInterstitial(INTERSTITIALID);
    forcedInterstitial->loaded.subscribe(
        bound(this, &TKAdmobImplementation::OnForcedInterstitialLoaded));
    forcedInterstitial->opening.subscribe(
        bound(this, &TKAdmobImplementation::OnInterstitialOpened));
    CreateAdRequest();
    forcedInterstitial->load();
    interstitialForced = true;
}

void TKAdmobImplementation::OnForcedInterstitialLoaded() {
    // Shown as soon as it loads, without raising interstitialLoaded, so the hub's poll does not
    // report it as an ad waiting to be shown.
    if (forcedInterstitial) forcedInterstitial->show();
}

void TKAdmobImplementation::RequestVideoAd() {
    if (videoRequested) return;
    GameLog::Log("Admob Video Requested");
    rewardBasedVideo = &network(world()).rewardedVideo();
    // Every request gets the same network object, so the handlers are attached once. Otherwise a
    // third request would leave three copies of each, all running on one event.
    if (!videoSubscribed_) {
        videoSubscribed_ = true;
        rewardBasedVideo->loaded.subscribe(
            bound(this, &TKAdmobImplementation::OnRewardedVideoLoaded));
        rewardBasedVideo->failedToLoad.subscribe(
            bound(this, &TKAdmobImplementation::OnRewardedVideoAdFailedToLoad));
        engine::Handle<TKAdmobImplementation> h(this);
        // Written out instead of using bound() because the event passes a type and an amount,
        // which the method does not take.
        rewardBasedVideo->rewarded.subscribe([h](const std::string&, double) {
            if (auto* a = h.get()) a->OnRewardedVideoAdClosed();
        });
    }
    CreateAdRequest();
    rewardBasedVideo->load(REWARDEDVIDEOID);
    videoRequested = true;
    videoLoaded = false;
}

void TKAdmobImplementation::OnRewardedVideoLoaded() {
    GameLog::Log("Admob Video Loaded");
    videoRequested = false;
    videoLoaded = true;
}

void TKAdmobImplementation::OnRewardedVideoAdFailedToLoad(const std::string&) {
    GameLog::Log("Admob Video Failed");
    videoRequested = videoLoaded = false;
}

void TKAdmobImplementation::OnRewardedVideoAdClosed() {
    // Clearing both flags lets RequestVideoAd load the next video.
    videoRequested = videoLoaded = false;
}

void TKAdmobImplementation::ShowVideoAd() {
    GameLog::Log("Admob Video Show");
    // Null until the first RequestVideoAd, so an earlier show does nothing but log.
    if (rewardBasedVideo) rewardBasedVideo->show();
}

void TKAdmobImplementation::ShowBanner() {
    if (smartBanner) smartBanner->show();
}

void TKAdmobImplementation::HideBanner() {
    if (smartBanner) smartBanner->hide();
}

void TKAdmobImplementation::DestroyBanner() {
    // Makes a repeated call harmless: the first one resets the pointer, and the next returns here.
    if (!smartBanner) return;
    smartBanner->hide();
    smartBanner->destroy();
    smartBanner.reset();
}

}  // namespace Corvantis
