/*
 * Gives the game one object for banners, interstitials, rewarded videos and the offer wall, kept
 * across scene loads. onCreate() starts the services, requests the first ads and subscribes the
 * handlers; after that, events drive the work, and a closed interstitial or network video requests
 * its successor. A reward passes from PlayDelegateRewardVideo() through ShowReward() and a
 * service's result to deliverReward(), which uses up the stored callback. Offer-wall currency
 * moves in a chain: an award asks for the balance, a positive balance is spent, and the answer to
 * the spending adds coins.
 */
#include "game/ads/AdsControl.h"

#include <fmt/format.h>
#include <cstdint>

#include "engine/console.h"
#include "engine/platform.h"
#include "engine/web.h"
#include "engine/world.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/LevelManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/ScreenId.h"
#include "game/tracking/CvextraTrace.h"
#include "game/tracking/FireBaseManager.h"
#include "services/ads/ad_services.h"

namespace Corvantis {

namespace {

services::AdServices& ads(engine::World& world) {
    return world.service<services::AdServices>();
}

std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(ws);
    // Text of white space alone gives an empty string. Past this check a last character is sure to
    // exist, so " ab " yields first 1, last 2 and a length of 2.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

// A handler bound to the facade through its handle: nothing runs once the facade is gone.
template <class... Args>
auto bound(AdsControl* self, void (AdsControl::*method)(Args...)) {
    // The handlers are not unsubscribed in onDestroy(), so the lambda must hold a handle and not
    // the bare pointer, which would dangle.
    engine::Handle<AdsControl> h(self);
    return [h, method](Args... args) {
        if (auto* a = h.get()) (a->*method)(args...);
    };
}

bool adsRemoved() {
    return engine::prefs().getInt("RemoveAds", 0) != 0;
}

}  // namespace

// ---- start ----

void AdsControl::onCreate() {
    // A second instance is already marked for destruction here and must leave before it requests
    // ads or subscribes; otherwise events would be handled twice and currency credited twice.
    if (!engine::claimInstance(_instance, this)) return;
    services::AdServices& s = ads(world());
    s.network().initialize(trimmed(adMobAppID));
    s.vendor().initialize(EngineAppID);
    RequestInterstial();
    RequestBanner();
    RequestRewardAdmob();
    services::OfferWall& wall = s.offerWall();
    if (!wall.isConnected()) {
        wall.connect();
        wall.connectSucceeded.subscribe(bound(this, &AdsControl::HandleTapyjoyConnectSuccess));
    }
    // Earned offer-wall currency is turned into coins.
    wall.balanceResponse.subscribe(bound(this, &AdsControl::HandleGetCurrencyBalanceResponse));
    wall.balanceFailure.subscribe(
        bound(this, &AdsControl::HandleGetCurrencyBalanceResponseFailure));
    wall.spendResponse.subscribe(bound(this, &AdsControl::HandleSpendCurrencyResponse));
    wall.spendFailure.subscribe(bound(this, &AdsControl::HandleSpendCurrencyResponseFailure));
    wall.awardResponse.subscribe(bound(this, &AdsControl::HandleAwardCurrencyResponse));
    wall.awardFailure.subscribe(bound(this, &AdsControl::HandleAwardCurrencyResponseFailure));
    wall.earnedCurrency.subscribe(bound(this, &AdsControl::HandleEarnedCurrency));
    object()->keepOnLoad();
}

void AdsControl::onDestroy() {
    // Clears the handle only if it points to this object, so a destroyed duplicate leaves the
    // first instance in place.
    engine::releaseInstance(_instance, this);
}

void AdsControl::RequestInterstial() {
    interstitial = ads(world()).network().createInterstitial(interstitalAdMobId);
    // Each interstitial is a new object with its own events, so the handler is subscribed on every
    // request, unlike the rewarded video's.
    interstitial->closed.subscribe(bound(this, &AdsControl::HandleInterstialAdClosed));
    interstitial->load();
}

void AdsControl::RequestBanner() {
    bannerView = ads(world()).network().createBanner(banneraAdUnitId, 320, 50,
                                                     services::BannerPosition::Top);
    bannerView->load();
    // Loading starts now, but the banner stays out of sight until ShowBanner().
    bannerView->hide();
}

void AdsControl::RequestRewardAdmob() {
    if (!rewardBasedVideo) rewardBasedVideo = &ads(world()).network().rewardedVideo();
    // The network hands out the same video object each time, and this method runs again after
    // every close. Without the flag each round would add another set of handlers.
    if (!videoHandlersSubscribed_) {
        videoHandlersSubscribed_ = true;
        services::RewardedVideoAd& v = *rewardBasedVideo;
        v.loaded.subscribe(bound(this, &AdsControl::HandleRewardBasedVideoLoaded));
        v.failedToLoad.subscribe(bound(this, &AdsControl::HandleRewardBasedVideoFailedToLoad));
        v.opening.subscribe(bound(this, &AdsControl::HandleRewardBasedVideoOpened));
        v.started.subscribe(bound(this, &AdsControl::HandleRewardBasedVideoStarted));
        v.rewarded.subscribe(bound(this, &AdsControl::HandleRewardBasedVideoRewarded));
        v.closed.subscribe(bound(this, &AdsControl::HandleRewardBasedVideoClosed));
        v.leftApplication.subscribe(
            bound(this, &AdsControl::HandleRewardBasedVideoLeftApplication));
    }
    rewardBasedVideo->load(trimmed(videoAdMobId));
}

// ---- rewarded video ----

void AdsControl::PlayDelegateRewardVideo(std::function<void(bool)> onVideoPlayed) {
    // Stored before showing, so a result that arrives during the call already finds it. A callback
    // still waiting from an earlier request is replaced without being called.
    _callback = std::move(onVideoPlayed);
    ShowReward();
}

void AdsControl::ShowReward() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        // Set before show(), because HandleRewardBasedVideoRewarded() ignores a reward that
        // arrives while the flag is down.
        networkVideoShowing_ = true;
        rewardBasedVideo->show();
        return;
    }
    services::VendorAds& vendor = ads(world()).vendor();
    if (vendor.isReady(EngineZoneID)) {
        // The vendor's result comes with this one call, so no flag is needed. Only a finished
        // video pays; with any other result the callback is not called.
        vendor.show(EngineZoneID, [h = engine::Handle<AdsControl>(this)](services::ShowResult r) {
            AdsControl* self = h.get();
            if (self && r == services::ShowResult::Finished) self->deliverReward();
        });
    }
}

bool AdsControl::GetRewardAvailable() const {
    if (ads(world()).vendor().isReady(EngineZoneID)) return true;
    return rewardBasedVideo && rewardBasedVideo->isLoaded();
}

void AdsControl::deliverReward() {
    // The callback is taken out before it runs, so it pays once, and one that itself asks for
    // another video can store a new callback without losing it. The explicit null is needed
    // because a moved-from std::function may still hold something.
    std::function<void(bool)> callback = std::move(_callback);
    _callback = nullptr;
    if (!callback) return;
    callback(true);
    CvextraTrace::RecordEvent("totol_rewards", false);
    FireBaseManager::LogScreen("totol_rewards");
}

engine::Routine AdsControl::StartReward() {
    // The wait sits between the reward event and the payment. The video may close meanwhile; that
    // clears the showing flag but does not stop this routine.
    co_await engine::WaitSeconds(kRewardDelay);
    deliverReward();
}

void AdsControl::HandleRewardBasedVideoRewarded(const std::string&, double) {
    // Only the video this facade showed pays, and only once: a second reward event, or the
    // shared video shown by someone else, pays nothing.
    if (!networkVideoShowing_) return;
    networkVideoShowing_ = false;
    startRoutine(StartReward());
}

void AdsControl::HandleRewardBasedVideoClosed() {
    // Clears the flag for a video closed without a reward, so that a later showing by someone else
    // cannot pay. A reward event arriving after the close is ignored too.
    networkVideoShowing_ = false;
    RequestRewardAdmob();
}

void AdsControl::HandleRewardBasedVideoLoaded() {
    engine::Console::info("HandleRewardBasedVideoLoaded event received");
}

void AdsControl::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    engine::Console::info("HandleRewardBasedVideoFailedToLoad event received with message: " +
                          message);
}

void AdsControl::HandleRewardBasedVideoOpened() {
    engine::Console::info("HandleRewardBasedVideoOpened event received");
}

void AdsControl::HandleRewardBasedVideoStarted() {
    engine::Console::info("HandleRewardBasedVideoStarted event received");
}

void AdsControl::HandleRewardBasedVideoLeftApplication() {
    engine::Console::info("HandleRewardBasedVideoLeftApplication event received");
}

// ---- interstitials ----

bool AdsControl::isInterilaAdsReady() const {
    if (interstitial && interstitial->isLoaded()) return true;
    return ads(world()).vendor().isReady();
}

void AdsControl::showInterstitialNow() {
    // Readiness is checked again because time may have passed since the caller looked. The
    // network's interstitial goes first, the vendor's ad is the substitute, and with neither ready
    // nothing happens.
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        return;
    }
    services::VendorAds& vendor = ads(world()).vendor();
    if (vendor.isReady()) vendor.show();
}

void AdsControl::ShowInterialAds() {
    if (adsRemoved()) return;
    // Checked before the tip screen opens, so the player is not told of an ad when there is none
    // to show.
    if (!isInterilaAdsReady()) return;
    if (GUIManager* gui = GUIManager::Instance()) gui->OpenScreenExplicitly(ScreenId::ShowAdsTip);
    startRoutine(DelayToShowInterialAds());
}

engine::Routine AdsControl::DelayToShowInterialAds() {
    co_await engine::WaitSeconds(kInterstitialDelay);
    // Ads bought away during the wait show nothing.
    if (adsRemoved()) co_return;
    showInterstitialNow();
}

void AdsControl::showAds() {
    engine::Prefs& p = engine::prefs();
    // The counter lives in the preferences and so carries over between runs. With a limit of 3,
    // three calls only count up, and the fourth shows an ad and starts again from 0. The reset
    // happens even if ads are removed or none is ready.
    const int counter = p.getInt("AdsCounter", 0);
    if (counter < kAdsCounterLimit) {
        p.setInt("AdsCounter", counter + 1);
        return;
    }
    if (!adsRemoved()) showInterstitialNow();
    p.setInt("AdsCounter", 0);
}

void AdsControl::HandleInterstialAdClosed() {
    // The closed ad is given up and a fresh one requested, so isInterilaAdsReady() relies on the
    // vendor until the new one has loaded.
    if (interstitial) interstitial->destroy();
    interstitial.reset();
    RequestInterstial();
}

// ---- banner ----

void AdsControl::ShowBanner() {
    GameData* data = DataProvider::data();
    // The banner asks the game data, not the RemoveAds preference that the interstitials use.
    // Without game data it is shown.
    if (data && data->removeAds() != 0) return;
    if (bannerView) bannerView->show();
}

void AdsControl::HideBanner() {
    if (bannerView) bannerView->hide();
}

// ---- offer wall ----

void AdsControl::HandleTapyjoyConnectSuccess() {
    services::OfferWall& wall = ads(world()).offerWall();
    // The placement is created and its content requested once, while the balance is asked for on
    // every successful connect, which picks up currency earned earlier.
    if (!OfferWallPlacement) {
        OfferWallPlacement = wall.createPlacement(OfferWallPlacementID);
        if (OfferWallPlacement) OfferWallPlacement->requestContent();
    }
    wall.getCurrencyBalance();
}

bool AdsControl::IsTapjoyPlacementReady() const {
    // False until the connection has succeeded, since the placement does not exist before then.
    return OfferWallPlacement && OfferWallPlacement->isContentReady();
}

void AdsControl::ShowTapJoyPlacement() {
    if (IsTapjoyPlacementReady()) OfferWallPlacement->showContent();
}

void AdsControl::HandleGetCurrencyBalanceResponse(const std::string& currencyName, int balance) {
    engine::Console::info(fmt::format(
        "HandleGetCurrencyBalanceResponse: currencyName: {}, balance: {}", currencyName, balance));
    // Spends the whole balance at once. A balance of zero ends the chain here.
    if (balance > 0) ads(world()).offerWall().spendCurrency(balance);
}

void AdsControl::HandleGetCurrencyBalanceResponseFailure(const std::string& error) {
    engine::Console::info("HandleGetCurrencyBalanceResponseFailure: " + error);
}

void AdsControl::HandleSpendCurrencyResponse(const std::string& currencyName, int balance) {
    engine::Console::info(fmt::format("HandleSpendCurrencyResponse: currencyName: {}, balance: {}",
                                      currencyName, balance));
    if (balance <= 0) return;
    GameData* data = DataProvider::data();
    if (!data) return;
    LevelManager* levels = LevelManager::instance.get();
    // Coins are the reported number times the current level: 30 at level 4 adds 120. Without a
    // level manager the factor is 1.
    const int levelNo = levels ? levels->currentLevel().levelNo : 1;
    // Both factors fit 32 bits, so their product fits 64: no overflow.
    const std::int64_t earned = static_cast<std::int64_t>(balance) * levelNo;
    data->setPlayerCoins(data->playerCoins() + static_cast<double>(earned));
}

void AdsControl::HandleSpendCurrencyResponseFailure(const std::string& error) {
    engine::Console::info("HandleSpendCurrencyResponseFailure: " + error);
}

void AdsControl::HandleAwardCurrencyResponse(const std::string& currencyName, int balance) {
    engine::Console::info(fmt::format("HandleAwardCurrencyResponse: currencyName: {}, balance: {}",
                                      currencyName, balance));
    // The award itself adds no coins; asking for the balance leads to the spending, whose answer
    // does. Crediting here as well would pay twice.
    ads(world()).offerWall().getCurrencyBalance();
}

void AdsControl::HandleAwardCurrencyResponseFailure(const std::string& error) {
    engine::Console::info("HandleAwardCurrencyResponseFailure: " + error);
}

void AdsControl::HandleEarnedCurrency(const std::string& currencyName, int amount) {
    engine::Console::info(
        fmt::format("HandleEarnedCurrency: currencyName: {}, amount: {}", currencyName, amount));
    ads(world()).offerWall().showDefaultEarnedCurrencyAlert();
}

// ---- store page ----

std::string AdsControl::storePageUrl() const {
    const std::string& id = world().service<engine::Platform>().applicationId();
    // The path brings its own slash, so the host should end without one. The id is encoded so that
    // a reserved character in it cannot break the query.
    return storeDetailsHost + "/store/apps/details?id=" + engine::percentEncoded(id);
}

void AdsControl::RateMyGame() {
    world().service<engine::Platform>().openUrl(storePageUrl());
}

}  // namespace Corvantis
