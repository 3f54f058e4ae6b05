// Mediation over recording adapters: rate-controlled interstitials, the ready queues' order, the
// walk down a priority list after a failure, and the four ways a video request ends.
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio.h"
#include "engine/console.h"
#include "game/economy/GamePrefs.h"
#include "game/support/hub_fixture.h"

using namespace Corvantis;

namespace {

using Journal = std::vector<std::string>;

// Drives the hub directly: a test sets the lists, queues and adapter flags, calls the hub, then
// compares the journal the adapters wrote. Each test gets a new fixture, so counters and queues
// start afresh.
class Mediation : public ::testing::Test {
  protected:
    void SetUp() override {
        h.consent(1);
        h.load();
        h.tw.step();
        t = h.hub;
        admob = h.adapter<RecAdmob>();
        engineAds = h.adapter<RecEngine>();
        vungle = h.adapter<RecVungle>();
        adcolony = h.adapter<RecAdColony>();
        chartboost = h.adapter<RecChartboost>();
        applovin = h.adapter<RecAppLovin>();
        // Start-up may already have journalled and logged, so both are emptied last. The exact
        // journal comparisons in the tests depend on this.
        h.journal.clear();
        h.clearLogs();
    }
    // Counts journal entries from any adapter, such as Vungle.ShowInterstitialAd. Requests are not
    // counted.
    size_t shows() const {
        size_t n = 0;
        for (auto& j : h.journal) n += j.find(".ShowInterstitialAd") != std::string::npos;
        return n;
    }

    HubFixture h;
    // The hub and adapter pointers are borrowed from h and are not freed here.
    TKUtilities* t = nullptr;
    RecAdmob* admob = nullptr;
    RecEngine* engineAds = nullptr;
    RecVungle* vungle = nullptr;
    RecAdColony* adcolony = nullptr;
    RecChartboost* chartboost = nullptr;
    RecAppLovin* applovin = nullptr;
};

// With the rate at 3, only calls passing true are counted. Counts 1 and 2 are held back and 3
// shows; 4 and 5 are held back and 6 shows. The uncounted call in between also shows, making three
// shows in all.
TEST_F(Mediation, RateThreeShowsEveryThirdRateControlledCall) {
    t->interstitialImplementsPrioritized = TKUtilities::AdList{engineAds};
    engineAds->interstitialRequestedFlag = true;  // the top network is busy: no new requests
    for (int i = 0; i < 4; ++i) t->interstitialQueue.emplace_back(vungle);
    t->ShowInterstitialAd(true);
    t->ShowInterstitialAd(true);
    EXPECT_EQ(shows(), 0u);
    EXPECT_EQ(HubFixture::loggedCount("Rate Controlled But Dont Show"), 2u);
    t->ShowInterstitialAd(false);  // not counted, shows
    EXPECT_EQ(shows(), 1u);
    t->ShowInterstitialAd(true);
    EXPECT_EQ(shows(), 2u);
    EXPECT_EQ(HubFixture::loggedCount("Rate Controlled And Show"), 1u);
    t->ShowInterstitialAd(true);
    t->ShowInterstitialAd(true);
    EXPECT_EQ(shows(), 2u);
    t->ShowInterstitialAd(true);  // the sixth
    EXPECT_EQ(shows(), 3u);
    EXPECT_EQ(t->INTERSTITALCOUNTER, 6);
    // Four ads were queued and three shown, so each show takes one entry off the queue and a
    // held-back call takes none.
    EXPECT_EQ(t->interstitialQueue.size(), 1u);
}

TEST_F(Mediation, RateZeroNeverShowsARateControlledCall) {
    // A rate of 0 cannot be used as a divisor, so it has to mean that no counted call shows.
    // Uncounted calls ignore the rate.
    t->INTERSTITIALRATE = 0;
    t->interstitialQueue.emplace_back(vungle);
    for (int i = 0; i < 10; ++i) t->ShowInterstitialAd(true);
    EXPECT_EQ(shows(), 0u);
    EXPECT_EQ(HubFixture::loggedCount("Rate Controlled But Dont Show"), 10u);
    t->ShowInterstitialAd(false);
    EXPECT_EQ(shows(), 1u);
    // A rate of -1 divides every count, the lowest one included.
    t->INTERSTITIALRATE = -1;
    // The next count wraps from 2147483647 to -2147483648. Dividing that by -1 overflows 32 bits,
    // so both the increment and the remainder need care in the hub; the call must still show.
    t->INTERSTITALCOUNTER = std::numeric_limits<std::int32_t>::max();
    t->interstitialQueue.emplace_back(vungle);
    t->ShowInterstitialAd(true);
    EXPECT_EQ(t->INTERSTITALCOUNTER, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(shows(), 2u);
}

TEST_F(Mediation, AnEmptyQueueStillAsksTheTopNetworkAndPausesNoSound) {
    t->interstitialImplementsPrioritized = TKUtilities::AdList{adcolony, vungle};
    t->ShowInterstitialAd(false);
    EXPECT_TRUE(engine::Console::saw("SHOW INTERSTITIAL"));
    // Only the first entry of the list is asked. Vungle, second in the list, stays silent.
    EXPECT_EQ(h.journal, (Journal{"AdColony.RequestInterstitial"}));
    // Pausing shows up on a later frame, so a few frames run before checking that no pause was
    // left pending.
    h.tw.step(3);
    EXPECT_FALSE(engine::Audio::paused());
    // With ads removed nothing is counted, logged or asked.
    GamePrefs::Instance().showAds(false);
    h.journal.clear();
    h.clearLogs();
    // Marks the top network as idle again, so the empty journal below must come from the removed
    // ads and not from a busy network.
    adcolony->interstitialRequestedFlag = false;
    t->ShowInterstitialAd(true);
    EXPECT_EQ(t->INTERSTITALCOUNTER, 0);
    EXPECT_TRUE(h.journal.empty());
    EXPECT_TRUE(engine::Console::lines().empty());
    GamePrefs::Instance().showAds(true);
}

TEST_F(Mediation, TheTopNetworksAdGoesFirstAndOthersQueueInOrder) {
    t->interstitialImplementsPrioritized = TKUtilities::AdList{vungle, admob, adcolony};
    vungle->interstitialRequestedFlag = true;
    // Admob and AdColony are not first in the list, so they join the back in order of arrival.
    // Vungle is first in the list and goes to the front though it loads third; the two later
    // AdColony loads then follow at the back.
    t->InterstitialLoadSuccess(admob);
    t->InterstitialLoadSuccess(adcolony);
    t->InterstitialLoadSuccess(vungle);
    t->InterstitialLoadSuccess(adcolony);
    t->InterstitialLoadSuccess(adcolony);  // the same network twice stands twice
    EXPECT_EQ(
        HubFixture::names(t->interstitialQueue),
        (Journal{"TKVungleImplementation", "TKAdmobImplementation", "TKAdColonyImplementation",
                 "TKAdColonyImplementation", "TKAdColonyImplementation"}));
    t->videoAdImplementsPrioritized = TKUtilities::AdList{applovin};
    applovin->videoRequestedFlag = true;
    t->VideoAdLoadSuccess(engineAds);
    // The video queue follows the same rule: AppLovin arrives second but heads the list, so it
    // overtakes the engine's ad.
    t->VideoAdLoadSuccess(applovin);
    EXPECT_EQ(HubFixture::names(t->videoAdQueue),
              (Journal{"TKAppLovinImplementation", "TKEngineAdsImplementation"}));
    // With no list at all a success goes to the back.
    t->videoAdImplementsPrioritized.reset();
    t->VideoAdLoadSuccess(vungle);
    EXPECT_EQ(HubFixture::names(t->videoAdQueue).back(), "TKVungleImplementation");
}

TEST_F(Mediation, AFailureAsksTheNextIdleNetworkBelowIt) {
    t->interstitialImplementsPrioritized = TKUtilities::AdList{vungle, admob, adcolony};
    // A network with a request pending is passed over, so the walk down from Vungle skips Admob
    // and reaches AdColony.
    admob->interstitialRequestedFlag = true;
    t->InterstitialLoadFailed(vungle);
    EXPECT_EQ(h.journal, (Journal{"AdColony.RequestInterstitial"}));
    h.journal.clear();
    // Makes AdColony idle again, so a walk that wrapped round or asked the failed network itself
    // would show up in the journal.
    adcolony->interstitialRequestedFlag = false;
    t->InterstitialLoadFailed(adcolony);  // the last: the walk never wraps round
    EXPECT_TRUE(h.journal.empty());
    t->InterstitialLoadFailed(chartboost);  // not in the list: from the first entry
    EXPECT_EQ(h.journal, (Journal{"Vungle.RequestInterstitial"}));

    h.journal.clear();
    t->videoAdImplementsPrioritized = TKUtilities::AdList{engineAds, applovin, vungle};
    // A network that already holds a loaded video is skipped just like one with a request pending,
    // so the walk goes on to Vungle.
    applovin->videoLoadedFlag = true;
    t->VideoAdLoadFailed(engineAds);
    EXPECT_EQ(h.journal, (Journal{"Vungle.RequestVideoAd"}));
    t->videoAdImplementsPrioritized.reset();
    t->VideoAdLoadFailed(engineAds);  // no list: nothing
    // The single entry is the earlier Vungle request; the call without a list added nothing.
    EXPECT_EQ(h.journal.size(), 1u);
}

// Counts how often each callback runs. The callbacks capture this, so the object must stay alive
// and in place for as long as the hub may call them.
struct Calls {
    int complete = 0, notAvailable = 0;
    RewardedVideoAction onComplete() {
        return [this] { ++complete; };
    }
    RewardedVideoAction onNotAvailable() {
        return [this] { ++notAvailable; };
    }
};

TEST_F(Mediation, AVideoFromTheQueueShowsAndCompletesLater) {
    Calls calls;
    t->videoAdImplementsPrioritized = TKUtilities::AdList{engineAds, vungle};
    t->videoAdQueue = {vungle, admob};
    t->ENABLE_EDITOR_TESTING = true;  // never in the editor: no effect
    t->ShowVideoAd(calls.onComplete(), calls.onNotAvailable());
    // The front of the queue is shown first, then the top network of the list is asked for a
    // replacement, although the shown ad came from another network.
    EXPECT_EQ(h.journal, (Journal{"Vungle.ShowVideoAd", "Engine.RequestVideoAd"}));
    EXPECT_EQ(HubFixture::names(t->videoAdQueue), (Journal{"TKAdmobImplementation"}));
    EXPECT_EQ(calls.complete, 0);
    // The callback waits for the completion report, but the sound is already paused by the next
    // frame.
    h.tw.step(1, 0.02f);
    EXPECT_TRUE(engine::Audio::paused());
    t->VideoAdCompleted(vungle);
    // A second report runs the callback again, so the hub keeps it stored after the first
    // completion.
    t->VideoAdCompleted(vungle);
    EXPECT_EQ(calls.complete, 2);
    EXPECT_EQ(calls.notAvailable, 0);
    h.tw.step(1, 0.02f);
    EXPECT_FALSE(engine::Audio::paused());
}

// When forcing is on, the template chooses the network and the list decides whether it may be
// used. A Vungle template missing from the list still logs the message but shows nothing, while an
// Admob template or none forces nothing.
TEST_F(Mediation, AnEmptyQueueForcesTheTemplatesNetworkWithoutCallbacks) {
    struct Case {
        const char* name;
        BasicAdNetwork* tmpl;
        TKUtilities::AdList list;
        Journal journal;
        const char* log;
    };
    const std::vector<Case> cases{
        {"Vungle",
         vungle,
         {engineAds, vungle},
         {"Vungle.ShowForcedVideoAd"},
         "VideoAd Queue Empty, Forcing Vungle Now"},
        {"VungleNotInList",
         vungle,
         {engineAds, applovin},
         {},
         "VideoAd Queue Empty, Forcing Vungle Now"},
        {"Engine",
         engineAds,
         {vungle, engineAds},
         {"Engine.ShowForcedVideoAd"},
         "VideoAd Queue Empty, Forcing Engine Now"},
        {"OtherTemplate", admob, {vungle, admob}, {}, nullptr},
        {"NoTemplate", nullptr, {vungle}, {}, nullptr},
    };
    for (const Case& c : cases) {
        Calls calls;
        h.journal.clear();
        h.clearLogs();
        t->FORCEDVIDEOADTEMPLATE = c.tmpl;
        t->videoAdImplementsPrioritized = c.list;
        t->ShowVideoAd(calls.onComplete(), calls.onNotAvailable());
        // The exact match also proves that the forced path requests no replacement: in the Vungle
        // case the idle engine network heads the list and is not asked.
        EXPECT_EQ(h.journal, c.journal) << c.name;
        if (c.log) {
            EXPECT_TRUE(HubFixture::logged(c.log)) << c.name;
        }
        // Both counters only grow, so a sum of 0 means that neither callback ran, even where no ad
        // was shown.
        EXPECT_EQ(calls.complete + calls.notAvailable, 0) << c.name;
        h.tw.step(1, 0.02f);
        EXPECT_FALSE(engine::Audio::paused()) << c.name;
    }
}

TEST_F(Mediation, WithoutForcingAnEmptyQueueReportsNoVideo) {
    Calls calls;
    // With forcing off, an empty queue takes another path: the top network is asked for a video
    // and the caller is told at once that none is available.
    t->forceRewardedVideo = false;
    t->videoAdImplementsPrioritized = TKUtilities::AdList{adcolony};
    t->ShowVideoAd(calls.onComplete(), calls.onNotAvailable());
    EXPECT_EQ(h.journal, (Journal{"AdColony.RequestVideoAd"}));
    EXPECT_EQ(calls.notAvailable, 1);
    EXPECT_EQ(calls.complete, 0);
    // A callback that asks again replaces the stored ones safely.
    t->ShowVideoAd(nullptr, [&] { t->ShowVideoAd(nullptr, calls.onNotAvailable()); });
    // The outer callback does not count itself; it only makes the inner call, whose callback adds
    // one. With the one from before, that makes 2.
    EXPECT_EQ(calls.notAvailable, 2);
}

TEST_F(Mediation, OpenedInterstitialAndBanner) {
    t->interstitialImplementsPrioritized = TKUtilities::AdList{chartboost};
    // Opening an interstitial makes the hub ask the top network for the next one, without waiting
    // for it to close.
    t->InterstitialOpened();
    EXPECT_EQ(h.journal, (Journal{"Chartboost.RequestInterstitial"}));
    t->DestroyBannerAd();  // no banner network yet
    t->BANNERNETWORK = admob;
    // The call is passed on to whichever adapter is set as the banner network at that moment.
    t->DestroyBannerAd();
    EXPECT_EQ(h.journal.back(), "Admob.DestroyBanner");
}

}  // namespace
