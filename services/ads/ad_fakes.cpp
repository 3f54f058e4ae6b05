/*
 * Implements ad services that do no advertising work: a request appends a line of text to the
 * shared log and returns, without changing readiness. A test then plays the service's side through
 * the fire methods, which update state at once where there is any and pass the event to emit. From
 * there the event goes through AdServices::deliver, and a lifetime check runs just before the
 * handlers are called. installInto builds the set, gives ownership to the world's AdServices and
 * keeps plain pointers for the test.
 */
#include "services/ads/ad_fakes.h"

#include <algorithm>

#include "engine/world.h"

namespace services {

size_t AdCallLog::count(std::string_view call) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

// Beware of names that begin alike: with "vendor.show a" and "vendor.showDefault" in the log, the
// prefix "vendor.show" counts 2, while "vendor.show " with its trailing blank counts 1. An empty
// prefix counts every line.
size_t AdCallLog::countPrefix(std::string_view prefix) const {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return std::string_view(c).starts_with(prefix);
    }));
}

// ---- interstitial ----

FakeInterstitial::FakeInterstitial(engine::World& world, std::shared_ptr<AdCallLog> log,
                                   std::string unit)
    : unitId(std::move(unit)), world_(world), log_(std::move(log)) {}

// Records the request and leaves loadedState alone; the test decides the outcome with fireLoaded
// or fireFailedToLoad.
void FakeInterstitial::load() {
    log_->add("interstitial.load " + unitId);
}
void FakeInterstitial::show() {
    log_->add("interstitial.show " + unitId);
}
void FakeInterstitial::destroy() {
    log_->add("interstitial.destroy " + unitId);
    // From here isLoaded is false, and events still waiting for delivery are dropped.
    destroyed = true;
}

// Needs the object to be owned by a shared_ptr, as createInterstitial arranges; otherwise the weak
// pointer is empty and the event is lost.
void FakeInterstitial::emit(std::function<void(FakeInterstitial&)> fn) {
    std::weak_ptr<FakeInterstitial> weak = weak_from_this();
    AdServices::deliver(world_, [weak, fn] {
        // Checked at delivery and not when queued, so an event fired before destroy() but
        // delivered after it is dropped. The locked pointer keeps the object alive while the
        // handlers run.
        if (auto self = weak.lock(); self && !self->destroyed) fn(*self);
    });
}

void FakeInterstitial::fireLoaded() {
    // Set at once, so isLoaded is already true before the event arrives.
    loadedState = true;
    emit([](FakeInterstitial& s) { s.loaded.fire(); });
}
void FakeInterstitial::fireFailedToLoad(const std::string& message) {
    // The text is captured by value because the caller's string may be gone when the event is
    // delivered.
    emit([message](FakeInterstitial& s) { s.failedToLoad.fire(message); });
}
void FakeInterstitial::fireOpening() {
    emit([](FakeInterstitial& s) { s.opening.fire(); });
}
void FakeInterstitial::fireClosed() {
    emit([](FakeInterstitial& s) { s.closed.fire(); });
}

// ---- rewarded video ----

FakeRewardedVideo::FakeRewardedVideo(engine::World& world, std::shared_ptr<AdCallLog> log)
    : world_(world), log_(std::move(log)) {}

// One video object serves every unit, so the unit id is an argument here and appears in the log
// line, not in the object.
void FakeRewardedVideo::load(const std::string& unitId) {
    log_->add("rewarded.load " + unitId);
}
void FakeRewardedVideo::show() {
    log_->add("rewarded.show");
}

// This object is a plain member of the network and not owned by a shared_ptr, so it cannot lock
// itself. The alive_ token dies with it, and an expired token tells the queued call not to touch
// this.
void FakeRewardedVideo::emit(std::function<void(FakeRewardedVideo&)> fn) {
    std::weak_ptr<int> weak = alive_;
    AdServices::deliver(world_, [this, weak, fn] {
        if (!weak.expired()) fn(*this);
    });
}

void FakeRewardedVideo::fireLoaded() {
    loadedState = true;
    emit([](FakeRewardedVideo& s) { s.loaded.fire(); });
}
void FakeRewardedVideo::fireFailedToLoad(const std::string& message) {
    emit([message](FakeRewardedVideo& s) { s.failedToLoad.fire(message); });
}
void FakeRewardedVideo::fireOpening() {
    emit([](FakeRewardedVideo& s) { s.opening.fire(); });
}
void FakeRewardedVideo::fireStarted() {
    emit([](FakeRewardedVideo& s) { s.started.fire(); });
}
void FakeRewardedVideo::fireRewarded(const std::string& type, double amount) {
    emit([type, amount](FakeRewardedVideo& s) { s.rewarded.fire(type, amount); });
}
// Closing leaves loadedState as it was; a test that wants the video to be unready afterwards must
// reset it.
void FakeRewardedVideo::fireClosed() {
    emit([](FakeRewardedVideo& s) { s.closed.fire(); });
}
void FakeRewardedVideo::fireLeftApplication() {
    emit([](FakeRewardedVideo& s) { s.leftApplication.fire(); });
}

// ---- banner ----

FakeBanner::FakeBanner(std::shared_ptr<AdCallLog> log, std::string unit)
    : unitId(std::move(unit)), log_(std::move(log)) {}

void FakeBanner::load() {
    log_->add("banner.load " + unitId);
}
void FakeBanner::show() {
    log_->add("banner.show " + unitId);
    // The flag changes at once, without any event. visible() also requires that the banner is not
    // destroyed.
    shown = true;
}
void FakeBanner::hide() {
    log_->add("banner.hide " + unitId);
    shown = false;
}
void FakeBanner::destroy() {
    log_->add("banner.destroy " + unitId);
    destroyed = true;
}

// ---- network ----

FakeAdNetwork::FakeAdNetwork(engine::World& world, std::shared_ptr<AdCallLog> log)
    : video(world, log), world_(world), log_(std::move(log)) {}

void FakeAdNetwork::initialize(const std::string& appId) {
    log_->add("network.initialize " + appId);
}

std::shared_ptr<InterstitialAd> FakeAdNetwork::createInterstitial(const std::string& unitId) {
    log_->add("network.createInterstitial " + unitId);
    // The list shares ownership, so a test can still inspect an ad, or fire its events, after the
    // code under test has let it go.
    interstitials.push_back(std::make_shared<FakeInterstitial>(world_, log_, unitId));
    return interstitials.back();
}

std::shared_ptr<BannerView> FakeAdNetwork::createBanner(const std::string& unitId, int width,
                                                        int height, BannerPosition position) {
    // The line reads, for example, "network.createBanner b1 320x50 bottom". Any position other
    // than Top is written as bottom.
    log_->add("network.createBanner " + unitId + " " + std::to_string(width) + "x" +
              std::to_string(height) + (position == BannerPosition::Top ? " top" : " bottom"));
    banners.push_back(std::make_shared<FakeBanner>(log_, unitId));
    return banners.back();
}

// Null before the first one is made. The plain pointer stays valid as long as the list holds the
// ad.
FakeInterstitial* FakeAdNetwork::lastInterstitial() const {
    return interstitials.empty() ? nullptr : interstitials.back().get();
}
FakeBanner* FakeAdNetwork::lastBanner() const {
    return banners.empty() ? nullptr : banners.back().get();
}

// ---- vendor ----

FakeVendorAds::FakeVendorAds(engine::World& world, std::shared_ptr<AdCallLog> log)
    : world_(world), log_(std::move(log)) {}

void FakeVendorAds::initialize(const std::string& gameId) {
    log_->add("vendor.initialize " + gameId);
}

bool FakeVendorAds::isReady(const std::string& placement) const {
    // find is used because operator[] cannot be called on a const map and would add entries; an
    // unknown placement counts as not ready.
    auto it = ready.find(placement);
    return it != ready.end() && it->second;
}

void FakeVendorAds::show(const std::string& placement, std::function<void(ShowResult)> onResult) {
    log_->add("vendor.show " + placement);
    // A show without a callback is logged but does not enter the queue, so finish will not count
    // it.
    if (!onResult) return;
    pending_.push_back(std::move(onResult));
    // Goes through finish like a manual result, so the callback still runs later and not inside
    // show.
    if (autoResult) finish(*autoResult);
}

void FakeVendorAds::show() {
    log_->add("vendor.showDefault");
}

// Works as a queue: after shows A and B, the first call answers A, the second answers B, and a
// third returns false.
bool FakeVendorAds::finish(ShowResult result) {
    if (pending_.empty()) return false;
    auto cb = std::move(pending_.front());
    // Removed before delivery, so each callback gets one result. The queued lambda holds the
    // callback itself and does not need this object.
    pending_.erase(pending_.begin());
    AdServices::deliver(world_, [cb, result] { cb(result); });
    return true;
}

// ---- offer wall ----

FakeOfferWallPlacement::FakeOfferWallPlacement(std::shared_ptr<AdCallLog> log, std::string n)
    : name(std::move(n)), log_(std::move(log)) {}

// Does not make content ready; the test sets contentReady itself.
void FakeOfferWallPlacement::requestContent() {
    log_->add("placement.requestContent " + name);
}
void FakeOfferWallPlacement::showContent() {
    log_->add("placement.showContent " + name);
}

FakeOfferWall::FakeOfferWall(engine::World& world, std::shared_ptr<AdCallLog> log)
    : world_(world), log_(std::move(log)) {}

void FakeOfferWall::connect() {
    log_->add("offerwall.connect");
}

std::shared_ptr<OfferWallPlacement> FakeOfferWall::createPlacement(const std::string& name) {
    log_->add("offerwall.createPlacement " + name);
    // The attempt is logged before this check, so a refused placement still shows in the log.
    if (!hasPlacements) return nullptr;
    placements.push_back(std::make_shared<FakeOfferWallPlacement>(log_, name));
    return placements.back();
}

void FakeOfferWall::getCurrencyBalance() {
    log_->add("offerwall.getCurrencyBalance");
}
// No balance is kept here; the test supplies the answer through fireSpend.
void FakeOfferWall::spendCurrency(int amount) {
    log_->add("offerwall.spendCurrency " + std::to_string(amount));
}
void FakeOfferWall::showDefaultEarnedCurrencyAlert() {
    log_->add("offerwall.showDefaultEarnedCurrencyAlert");
}

// Guards the raw this with the alive_ token, as the rewarded video does: an event still queued
// when the wall is destroyed is skipped.
void FakeOfferWall::emit(std::function<void(FakeOfferWall&)> fn) {
    std::weak_ptr<int> weak = alive_;
    AdServices::deliver(world_, [this, weak, fn] {
        if (!weak.expired()) fn(*this);
    });
}

void FakeOfferWall::fireConnectSucceeded() {
    // isConnected answers true from this point, ahead of the handlers.
    connected = true;
    emit([](FakeOfferWall& s) { s.connectSucceeded.fire(); });
}
void FakeOfferWall::fireBalance(const std::string& currency, int balance) {
    emit([currency, balance](FakeOfferWall& s) { s.balanceResponse.fire(currency, balance); });
}
void FakeOfferWall::fireSpend(const std::string& currency, int balance) {
    emit([currency, balance](FakeOfferWall& s) { s.spendResponse.fire(currency, balance); });
}
void FakeOfferWall::fireAward(const std::string& currency, int balance) {
    emit([currency, balance](FakeOfferWall& s) { s.awardResponse.fire(currency, balance); });
}
// Carries the amount earned, while the three events above carry a balance.
void FakeOfferWall::fireEarned(const std::string& currency, int amount) {
    emit([currency, amount](FakeOfferWall& s) { s.earnedCurrency.fire(currency, amount); });
}

// ---- bundle ----

FakeAds FakeAds::installInto(engine::World& world) {
    FakeAds f;
    f.log = std::make_shared<AdCallLog>();
    auto network = std::make_unique<FakeAdNetwork>(world, f.log);
    auto vendor = std::make_unique<FakeVendorAds>(world, f.log);
    auto wall = std::make_unique<FakeOfferWall>(world, f.log);
    // The plain pointers are taken before the moves below empty the unique_ptrs. Moving ownership
    // does not move the objects, so they stay valid while AdServices keeps the fakes.
    f.network = network.get();
    f.vendor = vendor.get();
    f.offerWall = wall.get();
    auto& ads = world.service<AdServices>();
    ads.install(std::move(network));
    ads.install(std::unique_ptr<VendorAds>(std::move(vendor)));
    ads.install(std::unique_ptr<OfferWall>(std::move(wall)));
    return f;
}

}  // namespace services
