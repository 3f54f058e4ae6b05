#pragma once
// Recording fakes of the ad services for tests. Every call that asks a service to do something is
// recorded in order with its arguments in one log shared by the three fakes ("network.initialize
// app-id", "rewarded.load unit-id", "vendor.show rewardedVideo", ...); queries are not recorded.
// Readiness is set by the test, and the test fires every event, which reaches the handlers at the
// next frame's posted work, as the services' own events do.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ads/ad_services.h"

namespace services {

struct AdCallLog {
    std::vector<std::string> calls;
    void add(std::string call) { calls.push_back(std::move(call)); }
    // Calls equal to the text.
    size_t count(std::string_view call) const;
    // Calls that begin with the text.
    size_t countPrefix(std::string_view prefix) const;
    void clear() { calls.clear(); }
};

class FakeInterstitial : public InterstitialAd,
                         public std::enable_shared_from_this<FakeInterstitial> {
  public:
    FakeInterstitial(engine::World& world, std::shared_ptr<AdCallLog> log, std::string unitId);
    const std::string unitId;
    bool loadedState = false;
    bool destroyed = false;

    void load() override;
    bool isLoaded() const override { return loadedState && !destroyed; }
    void show() override;
    void destroy() override;

    // Sets the loaded state, then delivers the event.
    void fireLoaded();
    void fireFailedToLoad(const std::string& message);
    void fireOpening();
    void fireClosed();

  private:
    void emit(std::function<void(FakeInterstitial&)> fn);
    engine::World& world_;
    std::shared_ptr<AdCallLog> log_;
};

class FakeRewardedVideo : public RewardedVideoAd {
  public:
    FakeRewardedVideo(engine::World& world, std::shared_ptr<AdCallLog> log);
    bool loadedState = false;

    void load(const std::string& unitId) override;
    bool isLoaded() const override { return loadedState; }
    void show() override;

    void fireLoaded();
    void fireFailedToLoad(const std::string& message);
    void fireOpening();
    void fireStarted();
    void fireRewarded(const std::string& type = "coins", double amount = 1);
    void fireClosed();
    void fireLeftApplication();

  private:
    void emit(std::function<void(FakeRewardedVideo&)> fn);
    engine::World& world_;
    std::shared_ptr<AdCallLog> log_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class FakeBanner : public BannerView {
  public:
    FakeBanner(std::shared_ptr<AdCallLog> log, std::string unitId);
    const std::string unitId;
    bool shown = false;
    bool destroyed = false;
    void load() override;
    void show() override;
    void hide() override;
    void destroy() override;
    bool visible() const override { return shown && !destroyed; }

  private:
    std::shared_ptr<AdCallLog> log_;
};

class FakeAdNetwork : public AdNetwork {
  public:
    FakeAdNetwork(engine::World& world, std::shared_ptr<AdCallLog> log);
    void initialize(const std::string& appId) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    RewardedVideoAd& rewardedVideo() override { return video; }
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, int width, int height,
                                             BannerPosition position) override;

    FakeRewardedVideo video;
    // Every interstitial and banner made, oldest first.
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    FakeInterstitial* lastInterstitial() const;
    FakeBanner* lastBanner() const;

  private:
    engine::World& world_;
    std::shared_ptr<AdCallLog> log_;
};

class FakeVendorAds : public VendorAds {
  public:
    FakeVendorAds(engine::World& world, std::shared_ptr<AdCallLog> log);
    // Ready placements by name; the default placement has its own switch.
    std::map<std::string, bool> ready;
    bool defaultReady = false;
    // When set, every show with a callback reports this result by itself.
    std::optional<ShowResult> autoResult;

    void initialize(const std::string& gameId) override;
    bool isReady(const std::string& placement) const override;
    bool isReady() const override { return defaultReady; }
    void show(const std::string& placement, std::function<void(ShowResult)> onResult) override;
    void show() override;

    // Reports the result of the oldest show that has none yet; false when none waits.
    bool finish(ShowResult result);

  private:
    engine::World& world_;
    std::shared_ptr<AdCallLog> log_;
    std::vector<std::function<void(ShowResult)>> pending_;
};

class FakeOfferWallPlacement : public OfferWallPlacement {
  public:
    FakeOfferWallPlacement(std::shared_ptr<AdCallLog> log, std::string name);
    const std::string name;
    bool contentReady = false;
    void requestContent() override;
    bool isContentReady() const override { return contentReady; }
    void showContent() override;

  private:
    std::shared_ptr<AdCallLog> log_;
};

class FakeOfferWall : public OfferWall {
  public:
    FakeOfferWall(engine::World& world, std::shared_ptr<AdCallLog> log);
    bool connected = false;
    // When false, createPlacement gives nothing.
    bool hasPlacements = true;
    std::vector<std::shared_ptr<FakeOfferWallPlacement>> placements;

    bool isConnected() const override { return connected; }
    void connect() override;
    std::shared_ptr<OfferWallPlacement> createPlacement(const std::string& name) override;
    void getCurrencyBalance() override;
    void spendCurrency(int amount) override;
    void showDefaultEarnedCurrencyAlert() override;

    // Sets connected, then delivers the event.
    void fireConnectSucceeded();
    void fireBalance(const std::string& currency, int balance);
    void fireSpend(const std::string& currency, int balance);
    void fireAward(const std::string& currency, int balance);
    void fireEarned(const std::string& currency, int amount);

  private:
    void emit(std::function<void(FakeOfferWall&)> fn);
    engine::World& world_;
    std::shared_ptr<AdCallLog> log_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The three fakes installed into a world's AdServices; owned by it.
struct FakeAds {
    std::shared_ptr<AdCallLog> log;
    FakeAdNetwork* network = nullptr;
    FakeVendorAds* vendor = nullptr;
    FakeOfferWall* offerWall = nullptr;
    static FakeAds installInto(engine::World& world);
};

}  // namespace services
