// The ad facade over the ad services' recording fakes: rewarded videos and their delivery, the
// two interstitial gates, the banner, the offer wall, the store page and a second facade.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "game/ads/AdsContent.h"
#include "game/ads/AdsControl.h"
#include "game/ads/TKAdmobImplementation.h"
#include "game/scene/ads_scene.h"
#include "game/scene/levels_scene.h"
#include "game/scene/screens_scene.h"
#include "game/scene/tracking_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/Screen.h"
#include "game/tracking/CvextraTrace.h"
#include "game/tracking/FireBaseManager.h"
#include "support/game_fixture.h"

using namespace Corvantis;

namespace {

// A returning player's empty board with the screens, the analytics front end and the ad layer
// as the game builds it.
struct Ads {
    GameFixture g;
    bool withLevels = false;
    LevelsScene levels;
    // Goes up by 1 for a success and by 100 for a callback given false, so a wrong failure report
    // cannot pass for a payment: one of each would give 101.
    int paid = 0;  // calls of the test's reward callback

    Ads() { load(); }
    explicit Ads(bool levels) : withLevels(levels) { load(); }

    void load() {
        g.completeTutorial();
        g.emptyBoard();
        // The hook stays in the fixture, so a later g.load() builds the same scene again, second
        // facade included. It captures this, so the Ads object must stay where it is.
        g.extra = [this](engine::Scene& s, engine::Object* canvas) {
            buildScreens(canvas);
            s.createObject("FireBaseManager")->addComponent<FireBaseManager>();
            buildTracking(s);
            // Built only on request, for the test that needs the current level's number to work
            // out coins.
            if (withLevels) levels = buildLevels(s, canvas, {loadLevelsContent().levels, 3});
            buildAds(s);
        };
        g.load();
        g.tw.step();  // analytics answers its check
    }

    TestWorld& tw() { return g.tw; }
    services::FakeAds& fakes() { return g.tw.ads(); }
    services::FakeRewardedVideo& video() { return fakes().network->video; }
    services::FakeVendorAds& vendor() { return *fakes().vendor; }
    services::AdCallLog& log() { return *fakes().log; }
    AdsControl& ads() { return *AdsControl::Instance(); }
    const AdsFacadeValues& values() { return loadAdsContent().facade; }

    std::function<void(bool)> counter() {
        return [this](bool ok) { paid += ok ? 1 : 100; };
    }
    // A reward is reported in two places, the tracking trace and the analytics events. This counts
    // the first and analytics() the second, so a test can check that both agree with the payment.
    size_t tracked() {
        auto r = g.trackedKeys();
        return static_cast<size_t>(std::count(r.begin(), r.end(), "totol_rewards"));
    }
    size_t analytics() {
        auto l = g.analyticsEvents();
        return static_cast<size_t>(std::count(l.begin(), l.end(), "totol_rewards"));
    }
    size_t videoLoads() { return log().countPrefix("rewarded.load "); }
    ScreenId top() { return GUIManager::Instance()->CURRENTSCREENNAME(); }
    // The loaded event is delivered on a later frame, so without the step the facade would not
    // know of the video yet.
    void makeNetworkVideoReady() {
        video().fireLoaded();
        tw().step();
    }
};

}  // namespace

TEST(AdsControlStart, PreparesEveryFormatOnce) {
    Ads a;
    const auto& v = a.values();
    // The ids compared with this are expected without outer spaces: " x " becomes "x". A string of
    // spaces alone becomes empty, since npos + 1 wraps round to 0.
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    // The order is part of the check: both services are initialised before any ad is made, and the
    // banner is hidden right after its load, so it does not appear by itself.
    const std::vector<std::string> expected = {
        "network.initialize " + trim(v.adMobAppID),
        "vendor.initialize " + v.EngineAppID,
        "network.createInterstitial " + v.interstitalAdMobId,
        "interstitial.load " + v.interstitalAdMobId,
        "network.createBanner " + v.banneraAdUnitId + " 320x50 top",
        "banner.load " + v.banneraAdUnitId,
        "banner.hide " + v.banneraAdUnitId,
        "rewarded.load " + trim(v.videoAdMobId),
        "offerwall.connect",
    };
    // The adapters' object follows with its own start step.
    ASSERT_GE(a.log().calls.size(), expected.size());
    // Only the first calls are compared, as many as are expected. The size assertion above keeps
    // the end iterator within the log.
    EXPECT_EQ(
        std::vector<std::string>(a.log().calls.begin(), a.log().calls.begin() + expected.size()),
        expected);
    EXPECT_EQ(a.video().rewarded.subscriberCount(), 1u);
    EXPECT_FALSE(a.ads().GetRewardAvailable());
}

// Runs one request through either source and checks when and how often it pays. A network reward
// waits 0.25 s after its event, while a vendor result counts on the next frame.
TEST(AdsControlReward, DeliveryByPathAndEvent) {
    using services::ShowResult;
    struct Case {
        const char* name;
        bool network;  // else the vendor's placement
        std::function<void(Ads&)> events;
        // Expected number of successful callbacks. The same number is expected of tracking and
        // analytics, so an unpaid video must not be reported either.
        int paid;
        bool atOnce;  // paid on the first frame, no 0.25 s wait
    };
    const std::vector<Case> cases = {
        {"network rewarded then closed", true,
         [](Ads& a) {
             a.video().fireRewarded();
             a.video().fireClosed();
         },
         1, false},
        {"network closed unrewarded", true, [](Ads& a) { a.video().fireClosed(); }, 0, false},
        {"network rewarded twice", true,
         [](Ads& a) {
             a.video().fireRewarded();
             a.video().fireRewarded();
             a.video().fireClosed();
         },
         1, false},
        {"vendor finished", false, [](Ads& a) { a.vendor().finish(ShowResult::Finished); }, 1,
         true},
        {"vendor skipped", false, [](Ads& a) { a.vendor().finish(ShowResult::Skipped); }, 0, true},
        {"vendor failed", false, [](Ads& a) { a.vendor().finish(ShowResult::Failed); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads a;
        if (c.network)
            a.makeNetworkVideoReady();
        else
            a.vendor().ready["rewardedVideo"] = true;
        ASSERT_TRUE(a.ads().GetRewardAvailable());
        // Counted after the start, which already loaded one video, so that only the load made by
        // the close shows as a difference.
        const size_t loads = a.videoLoads();
        a.ads().PlayDelegateRewardVideo(a.counter());
        EXPECT_EQ(a.log().count(c.network ? "rewarded.show" : "vendor.show rewardedVideo"), 1u);
        c.events(a);
        // Delivers the queued events. The runs after it reach about 0.2 s and then 0.3 s, one on
        // each side of the 0.25 s wait.
        a.tw().step();
        EXPECT_EQ(a.paid, c.atOnce ? c.paid : 0);
        a.tw().run(0.2f);
        EXPECT_EQ(a.paid, c.atOnce ? c.paid : 0) << "the network's reward waits 0.25 s";
        a.tw().run(0.1f);
        EXPECT_EQ(a.paid, c.paid);
        // Leaves time for a second payment to show, as in the case where the reward event fires
        // twice for one request.
        a.tw().run(1.0f);
        EXPECT_EQ(a.paid, c.paid) << "paid at most once";
        EXPECT_EQ(a.tracked(), static_cast<size_t>(c.paid));
        EXPECT_EQ(a.analytics(), static_cast<size_t>(c.paid));
        if (c.network) {
            EXPECT_EQ(a.videoLoads(), loads + 1) << "a new load after close";
            EXPECT_EQ(a.video().rewarded.subscriberCount(), 1u) << "handlers subscribed once";
            EXPECT_EQ(a.video().closed.subscriberCount(), 1u);
        }
    }
}

TEST(AdsControlReward, ARewardWithNothingPendingPaysNothing) {
    // The shared video shown by someone else, and a reward after the request was paid.
    Ads a;
    a.makeNetworkVideoReady();
    engine::Object* nets = a.tw().scene().find(kAdNetworksObject);
    // Makes the adapter a second subscriber of the same video object, so from here both it and the
    // facade hear each event.
    nets->getComponent<TKAdmobImplementation>()->RequestVideoAd();
    a.ads().PlayDelegateRewardVideo(a.counter());  // shows it
    a.video().fireRewarded();
    a.video().fireClosed();
    a.tw().run(0.5f);
    ASSERT_EQ(a.paid, 1);

    a.video().fireLoaded();
    a.tw().step();
    // The adapter shows the video without the facade asking. The facade's handler still hears the
    // reward, but its callback was used up above, so neither a payment nor a tracking entry may
    // follow.
    nets->getComponent<TKAdmobImplementation>()->ShowVideoAd();
    a.video().fireRewarded();
    a.video().fireClosed();
    a.tw().run(0.5f);
    EXPECT_EQ(a.paid, 1) << "the adapter's showing pays no facade request";
    EXPECT_EQ(a.tracked(), 1u);

    // Vendor: a Finished report with the request already paid.
    a.vendor().ready["rewardedVideo"] = true;
    // The network is preferred when both are ready, so its video is marked not loaded to send this
    // request to the vendor.
    a.video().loadedState = false;
    a.ads().PlayDelegateRewardVideo(a.counter());
    a.vendor().finish(services::ShowResult::Finished);
    a.tw().step();
    EXPECT_EQ(a.paid, 2);
    // Starts a video without handing over a callback, so the Finished report that follows has
    // nobody to pay.
    a.ads().ShowReward();  // a show with nothing pending
    a.vendor().finish(services::ShowResult::Finished);
    a.tw().step();
    EXPECT_EQ(a.paid, 2);
    EXPECT_EQ(a.tracked(), 2u);
}

TEST(AdsControlReward, TwoRequestsOneRewardPaysTheLaterCallerOnce) {
    Ads a;
    a.makeNetworkVideoReady();
    int first = 0;
    // The second request replaces this callback. It is dropped without any call, not even one with
    // false, hence first stays 0.
    a.ads().PlayDelegateRewardVideo([&](bool) { ++first; });
    a.ads().PlayDelegateRewardVideo(a.counter());
    a.video().fireRewarded();
    a.tw().run(0.5f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(a.paid, 1);
}

// The pending callback must be let go before it is run. If it were cleared afterwards, the request
// made inside it would be wiped out and second would stay 0.
TEST(AdsControlReward, ACallbackThatAsksForAnotherVideoKeepsItsNewRequest) {
    Ads a;
    a.vendor().ready["rewardedVideo"] = true;
    int second = 0;
    a.ads().PlayDelegateRewardVideo([&](bool) {
        // Counts directly instead of through counter(), because this callback also has to ask for
        // the next video.
        ++a.paid;
        a.ads().PlayDelegateRewardVideo([&](bool) { ++second; });
    });
    a.vendor().finish(services::ShowResult::Finished);
    a.tw().step();
    EXPECT_EQ(a.paid, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(a.ads()._callback) << "the new request is still pending";
    // The second result belongs to the inner request: second becomes 1, and the outer callback is
    // not run again.
    a.vendor().finish(services::ShowResult::Finished);
    a.tw().step();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(a.paid, 1);
}

TEST(AdsControlReward, SourcePriorityAndNoneReady) {
    {
        Ads a;
        a.makeNetworkVideoReady();
        a.vendor().ready["rewardedVideo"] = true;
        a.ads().PlayDelegateRewardVideo(a.counter());
        EXPECT_EQ(a.log().count("rewarded.show"), 1u) << "the network first";
        EXPECT_EQ(a.log().count("vendor.show rewardedVideo"), 0u);
    }

    Ads b;
    EXPECT_FALSE(b.ads().GetRewardAvailable());
    // With no source ready the callback must not be kept, or the unrelated video fired below would
    // pay it.
    b.ads().PlayDelegateRewardVideo(b.counter());
    EXPECT_EQ(b.log().count("rewarded.show") + b.log().count("vendor.show rewardedVideo"), 0u);
    // A video that loads and pays later is not this request's.
    b.video().fireLoaded();
    b.video().fireRewarded();
    b.tw().run(1.0f);
    EXPECT_EQ(b.paid, 0);
    EXPECT_EQ(b.tracked(), 0u);
}

TEST(AdsControlReward, FailedLoadIsLoggedAndNotRetried) {
    Ads a;
    const size_t loads = a.videoLoads();
    a.video().fireFailedToLoad("No fill");
    a.tw().run(2.0f);
    EXPECT_TRUE(engine::Console::saw(
        "HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    // The count equals the one from before the failure, so 2 s later no new load has been tried.
    EXPECT_EQ(a.videoLoads(), loads);
    a.vendor().ready["rewardedVideo"] = true;
    EXPECT_TRUE(a.ads().GetRewardAvailable()) << "the vendor is the source left";
}

// The stored counter runs from 0 to 10. Ten calls leave it at 10; the eleventh tries an
// interstitial and sets it back to 0, so 22 calls make two tries.
TEST(AdsControlCounter, ElevenCallsPerInterstitialTry) {
    struct Case {
        const char* name;
        // With 10 already stored, a single call is the eleventh: one show, and the counter ends at
        // 0.
        int stored;  // "AdsCounter" left by an earlier run, -1 for none
        bool removed;
        int calls;
        size_t shows;
        int after;
    };
    const std::vector<Case> cases = {
        {"ten calls count", -1, false, 10, 0, 10},
        {"the eleventh tries", -1, false, 11, 1, 0},
        {"and every eleventh after", -1, false, 22, 2, 0},
        {"ads removed: counts, shows nothing", -1, true, 11, 0, 0},
        {"counter kept across a restart", 10, false, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads a;
        a.vendor().defaultReady = true;
        // Written after the facade has started, so the case works only because showAds() goes by
        // the stored value at the time of the call.
        if (c.stored >= 0) a.tw().prefs().setInt("AdsCounter", c.stored);
        if (c.removed) a.tw().prefs().setInt("RemoveAds", 1);
        for (int i = 0; i < c.calls; ++i) a.ads().showAds();
        EXPECT_EQ(a.log().count("vendor.showDefault"), c.shows);
        // The default of -1 keeps a counter that was never written apart from one that was set
        // back to 0.
        EXPECT_EQ(a.tw().prefs().getInt("AdsCounter", -1), c.after);
        EXPECT_NE(a.top(), ScreenId::ShowAdsTip) << "no notice before this interstitial";
    }
}

TEST(AdsControlInterstitial, NoticeThenTheAdAfterThreeAndAHalfGameSeconds) {
    Ads a;
    a.fakes().network->lastInterstitial()->fireLoaded();
    a.tw().step();
    a.ads().ShowInterialAds();
    EXPECT_EQ(a.top(), ScreenId::ShowAdsTip);
    // Stops game time while the world's frames go on. The wait runs on game time, so 5 s of frames
    // must not bring the ad up.
    engine::Time::setTimeScale(0);
    a.tw().run(5.0f);
    EXPECT_EQ(a.log().countPrefix("interstitial.show"), 0u) << "held while game time stands";
    engine::Time::setTimeScale(1);
    // Counted from when game time resumes: 3.4 s is too early, and 3.6 s is past the 3.5 s wait.
    a.tw().run(3.4f);
    EXPECT_EQ(a.log().countPrefix("interstitial.show"), 0u);
    a.tw().run(0.2f);
    EXPECT_EQ(a.log().countPrefix("interstitial.show"), 1u);

    // Closing destroys it and loads a fresh one.
    const size_t made = a.fakes().network->interstitials.size();
    a.fakes().network->lastInterstitial()->fireClosed();
    a.tw().step();
    EXPECT_TRUE(a.fakes().network->interstitials[made - 1]->destroyed);
    EXPECT_EQ(a.fakes().network->interstitials.size(), made + 1);
}

// Availability and ad removal are looked at twice, before the notice and again when the ad is due.
// A change in between leaves the player with the notice but no ad.
TEST(AdsControlInterstitial, GatesAtTheMomentAndAtShowTime) {
    struct Case {
        const char* name;
        bool removedBefore, ready;
        // Run 1 s into the wait; another 3 s then make 4 s in all, past the moment of the show.
        // Null means nothing changes.
        std::function<void(Ads&)> during;  // within the 3.5 s
        bool notice;
        size_t shows;
    };
    const std::vector<Case> cases = {
        {"ready", false, true, nullptr, true, 1},
        {"ads removed", true, true, nullptr, false, 0},
        {"nothing ready", false, false, nullptr, false, 0},
        {"ready at the notice, gone by the show", false, true,
         [](Ads& a) { a.vendor().defaultReady = false; }, true, 0},
        {"ads bought during the wait", false, true,
         [](Ads& a) { a.tw().prefs().setInt("RemoveAds", 1); }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads a;
        a.vendor().defaultReady = c.ready;
        if (c.removedBefore) a.tw().prefs().setInt("RemoveAds", 1);
        a.ads().ShowInterialAds();
        EXPECT_EQ(a.top() == ScreenId::ShowAdsTip, c.notice);
        a.tw().run(1.0f);
        if (c.during) c.during(a);
        a.tw().run(3.0f);
        EXPECT_EQ(a.log().count("vendor.showDefault"), c.shows);
    }
}

TEST(AdsControlBanner, FollowsTheScreensUnlessAdsAreRemoved) {
    Ads a;
    auto* banner = a.fakes().network->lastBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->visible()) << "hidden at creation";
    GUIManager* gui = GUIManager::Instance();
    // Opening a screen over the board shows the banner and going back hides it; the test itself
    // never calls the banner.
    gui->OpenScreenExplicitly(ScreenId::Settings);
    EXPECT_TRUE(banner->visible());
    gui->Back();
    EXPECT_FALSE(banner->visible());

    // From here the same screen change must leave the banner hidden. Further down the stored
    // "RemoveAds" is set as well, and rewarded videos must still be offered and still pay.
    a.g.gameData().setRemoveAds(1);
    gui->OpenScreenExplicitly(ScreenId::Settings);
    EXPECT_FALSE(banner->visible()) << "never while ads are removed";
    a.vendor().ready["rewardedVideo"] = true;
    a.tw().prefs().setInt("RemoveAds", 1);
    EXPECT_TRUE(a.ads().GetRewardAvailable()) << "rewarded videos are still offered";
    a.ads().PlayDelegateRewardVideo(a.counter());
    a.vendor().finish(services::ShowResult::Finished);
    a.tw().step();
    EXPECT_EQ(a.paid, 1);
}

// The facade outlives a scene load. The one built by the reload must go without replacing the
// instance, adding handlers or touching the counter and the pending callback.
TEST(AdsControlLifetime, ASecondFacadeOnReloadDestroysItself) {
    Ads a;
    AdsControl* first = &a.ads();
    a.vendor().ready["rewardedVideo"] = true;
    // Left pending across the reload on purpose; it is finished only at the end, to show which
    // facade still holds it.
    a.ads().PlayDelegateRewardVideo(a.counter());
    a.ads().showAds();
    a.ads().showAds();
    a.g.load();  // the game scene again, with its own facade
    a.tw().step();
    EXPECT_EQ(AdsControl::Instance(), first);
    EXPECT_EQ(a.tw().scene().findComponents<AdsControl>().size(), 1u);
    EXPECT_EQ(a.tw().prefs().getInt("AdsCounter", 0), 2);
    // Two subscriptions here would mean that the second facade had attached itself before it went.
    EXPECT_EQ(a.video().rewarded.subscriberCount(), 1u);
    a.vendor().finish(services::ShowResult::Finished);
    a.tw().step();
    EXPECT_EQ(a.paid, 1) << "the first facade kept its callback";
}

TEST(AdsControlOfferWall, ContentRequestedOnceAndShownWhenReady) {
    Ads a;
    auto& wall = *a.fakes().offerWall;
    // Called before the wall has connected, when no placement exists yet: it must do nothing.
    a.ads().ShowTapJoyPlacement();
    EXPECT_FALSE(a.ads().IsTapjoyPlacementReady());
    wall.fireConnectSucceeded();
    a.tw().step();
    wall.fireConnectSucceeded();  // a second report creates nothing more
    a.tw().step();
    EXPECT_EQ(a.log().count("offerwall.createPlacement OfferWall"), 1u);
    EXPECT_EQ(a.log().count("placement.requestContent OfferWall"), 1u);
    // Every connect report asks for the currency balance, so two reports give two calls, while the
    // placement and its content are asked for once.
    EXPECT_EQ(a.log().count("offerwall.getCurrencyBalance"), 2u);
    a.ads().ShowTapJoyPlacement();
    EXPECT_EQ(a.log().count("placement.showContent OfferWall"), 0u) << "not ready yet";
    // Readiness is looked at in each call, so the same call that did nothing a moment ago now
    // shows the content.
    wall.placements[0]->contentReady = true;
    a.ads().ShowTapJoyPlacement();
    EXPECT_EQ(a.log().count("placement.showContent OfferWall"), 1u);
}

// The spend report turns the wall's currency into coins: balance times level number, so 7 at level
// 3 gives 21. Zero and negative balances add nothing.
TEST(AdsControlOfferWall, CurrencyBecomesCoinsTimesTheLevelWithoutOverflow) {
    struct Case {
        int balance;
        // A double, because INT_MAX times 3 is 6442450941, which an int cannot hold.
        double coins;
    };
    // Level 3 (index 2): levelNo 3.
    for (const Case c : {Case{0, 0}, Case{-5, 0}, Case{7, 21}, Case{INT_MAX, 3.0 * INT_MAX}}) {
        SCOPED_TRACE(c.balance);
        Ads a(true);
        // The index counts from 0 and the level number from 1, so index 2 multiplies by 3.
        a.g.gameData().setCurrentPlayerLevelIndex(2);
        a.g.gameData().setPlayerCoins(0);
        a.fakes().offerWall->fireSpend("Coins", c.balance);
        a.tw().step();
        EXPECT_DOUBLE_EQ(a.g.gameData().playerCoins(), c.coins);
    }
    // One fixture at a time: the facade's instance is process-wide.
    Ads b;
    // A balance of 12 is spent in full, which in turn leads to the spend report tested above. An
    // earned report only brings up the wall's own notice.
    b.fakes().offerWall->fireBalance("Coins", 12);
    b.fakes().offerWall->fireEarned("Coins", 12);
    b.tw().step();
    EXPECT_EQ(b.log().count("offerwall.spendCurrency 12"), 1u);
    EXPECT_EQ(b.log().count("offerwall.showDefaultEarnedCurrencyAlert"), 1u);
}

TEST(AdsControlStore, RateMyGameOpensTheStoresDetailsPage) {
    Ads a;
    auto& platform = a.tw().world().service<engine::Platform>();
    platform.setApplicationId("com.jorrandel.pellwick");
    a.ads().RateMyGame();
    // Opens the same store page as RateMyGame(), which is why the expected list holds the address
    // twice.
    a.ads().ShowFB();
    const std::string url =
        a.values().storeDetailsHost + "/store/apps/details?id=com.jorrandel.pellwick";
    EXPECT_EQ(platform.openedUrls(), (std::vector<std::string>{url, url}));
    // The id must be percent-encoded: a bare & would start another query parameter. The space
    // becomes %20, & becomes %26 and = becomes %3D.
    platform.setApplicationId("odd id&x=1");
    EXPECT_EQ(a.ads().storePageUrl(),
              a.values().storeDetailsHost + "/store/apps/details?id=odd%20id%26x%3D1");
}

TEST(AdsControlAdapters, TheAdmobAdaptersLoadedVideoIsTheFacades) {
    Ads a;
    auto* admob = a.tw().scene().find(kAdNetworksObject)->getComponent<TKAdmobImplementation>();
    // The facade subscribed at its start and the adapter does so here, which makes the two
    // subscribers counted next.
    admob->RequestVideoAd();
    EXPECT_EQ(a.video().loaded.subscriberCount(), 2u) << "every subscriber of the one object";
    // One event from the shared video must reach both: the adapter's loaded flag and the facade's
    // answer change in the same step.
    a.video().fireLoaded();
    a.tw().step();
    EXPECT_TRUE(admob->videoLoaded);
    EXPECT_TRUE(a.ads().GetRewardAvailable());
}
