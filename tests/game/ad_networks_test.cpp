// The six ad-network adapters: the stubs' flags and log lines, Vungle's time-outs, AppLovin's
// banner log, and the AdMob adapter over the network's recording fake; the ad content's checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/console.h"
#include "game/ads/AdsContent.h"
#include "game/ads/TKAdColonyImplementation.h"
#include "game/ads/TKAdmobImplementation.h"
#include "game/ads/TKAppLovinImplementation.h"
#include "game/ads/TKChartboostImplementation.h"
#include "game/ads/TKEngineAdsImplementation.h"
#include "game/ads/TKVungleImplementation.h"
#include "game/economy/GamePrefs.h"
#include "game/scene/ads_scene.h"
#include "support/test_world.h"

using namespace Corvantis;

namespace {

// The adapters' kept object, built as the game builds it.
struct Networks {
    TestWorld tw;
    // Stays null when the load leaves no object of that name; get() then answers null too.
    engine::Object* object = nullptr;

    Networks() {
        // The load runs the real builder on the real content file, so the adapters under test
        // carry the game's own ids.
        tw.load([](engine::Scene& s) { buildAdNetworks(s, loadAdsContent()); });
        object = tw.scene().find(kAdNetworksObject);
        // Whatever the build and the adapters' start logged is dropped here, so logLines() holds
        // just what a test causes.
        engine::Console::clearCaptured();
    }
    // Null for a missing object as well as a missing component, so a test can assert on the
    // pointer before it calls anything.
    template <class T>
    T* get() {
        return object ? object->getComponent<T>() : nullptr;
    }
    // The log lines of the adapters, in order.
    static std::vector<std::string> logLines() {
        std::vector<std::string> out;
        // A captured line counts as the adapters' only when it starts with this wrapper. Cutting
        // the head and the last nine characters leaves the bare message, such as "Vungle Video
        // Forced", which the tests compare exactly.
        const std::string head = "<color=yellow>TKINFO - \"";
        for (const auto& l : engine::Console::lines())
            if (l.text.starts_with(head))
                out.push_back(l.text.substr(head.size(), l.text.size() - head.size() - 9));
        return out;
    }
};

// The initialisers are positional: video requested, video loaded, interstitial requested,
// interstitial loaded. {true, false, true, false} therefore means both kinds are requested and
// neither is loaded.
struct Flags {
    bool videoRequested, videoLoaded, interstitialRequested, interstitialLoaded;
    // Comparing all four at once also catches a call that changes a flag of the other kind.
    bool operator==(const Flags&) const = default;
};

// Reads through the base class's getters, so one helper serves every adapter, whatever fields it
// keeps behind them.
Flags flagsOf(BasicAdNetwork* n) {
    return {n->IsVideoAdRequested(), n->IsVideoAdLoaded(), n->IsInterstitialRequested(),
            n->IsInterstitialLoaded()};
}

}  // namespace

TEST(AdNetworks, StubRequestsSetFlagsAndLogOnce) {
    // One adapter and one call on it. The adapter is picked by a function because each case builds
    // its own Networks, so no pointer exists yet when the table is made.
    struct Case {
        const char* name;
        std::function<BasicAdNetwork*(Networks&)> adapter;
        std::function<void(BasicAdNetwork*)> call;
        // The state after the call has been made twice; log below holds the lines of both calls
        // together.
        Flags after;
        std::vector<std::string> log;
        // Set for the two Vungle requests whose flag is cleared within the 6 s run, which leaves
        // them out of the last check.
        bool timesOut = false;
    };
    auto video = [](BasicAdNetwork* n) { n->RequestVideoAd(); };
    auto inter = [](BasicAdNetwork* n) { n->RequestInterstitial(); };
    // The forced call is the third kind: on the engine and Vungle adapters it sets the video
    // request flag but logs a line of its own.
    auto forced = [](BasicAdNetwork* n) { n->ShowForcedVideoAd(); };
    auto engineAds = [](Networks& n) { return n.get<TKEngineAdsImplementation>(); };
    auto vungle = [](Networks& n) { return n.get<TKVungleImplementation>(); };
    auto adcolony = [](Networks& n) { return n.get<TKAdColonyImplementation>(); };
    auto chartboost = [](Networks& n) { return n.get<TKChartboostImplementation>(); };
    auto applovin = [](Networks& n) { return n.get<TKAppLovinImplementation>(); };
    // Empty log lists are expectations too: the AdColony and Chartboost requests, and AppLovin's
    // forced video, must leave no flag and no line behind.
    const std::vector<Case> cases = {
        {"engine video",
         engineAds,
         video,
         {true, false, false, false},
         {"EngineAds Video Requested"}},
        {"engine interstitial",
         engineAds,
         inter,
         {false, false, true, false},
         {"EngineAds Interstitial Requested"}},
        {"engine forced",
         engineAds,
         forced,
         {true, false, false, false},
         {"EngineAds Video Forced"}},
        {"vungle video",
         vungle,
         video,
         {true, false, false, false},
         {"Vungle Video Requested"},
         true},
        {"vungle interstitial",
         vungle,
         inter,
         {false, false, true, false},
         {"Vungle Interstitial Requested"},
         true},
        {"vungle forced", vungle, forced, {true, false, false, false}, {"Vungle Video Forced"}},
        {"adcolony video", adcolony, video, {false, false, false, false}, {}},
        {"adcolony interstitial", adcolony, inter, {false, false, false, false}, {}},
        {"chartboost video", chartboost, video, {false, false, false, false}, {}},
        {"chartboost interstitial", chartboost, inter, {false, false, false, false}, {}},
        // One flag serves both kinds.
        {"applovin video",
         applovin,
         video,
         {true, false, true, false},
         {"AppLovin Interstitial Requested"}},
        {"applovin interstitial",
         applovin,
         inter,
         {true, false, true, false},
         {"AppLovin Interstitial Requested"}},
        {"applovin forced", applovin, forced, {false, false, false, false}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case keeps one adapter's flags and log lines out of the next.
        Networks n;
        BasicAdNetwork* a = c.adapter(n);
        ASSERT_NE(a, nullptr);
        c.call(a);
        c.call(a);  // a second request while one is under way does nothing
        EXPECT_EQ(flagsOf(a), c.after);
        // The flags look the same after one call or two, so it is the single log line that shows
        // the second call was ignored.
        EXPECT_EQ(Networks::logLines(), c.log);
        // Only Vungle's time-outs clear a flag; nothing here ever loads.
        n.tw.run(6.0f);
        // The forced Vungle video is checked here as well: it must still be requested, because
        // only the plain requests start a time-out.
        if (!c.timesOut) {
            EXPECT_EQ(flagsOf(a), c.after) << "still requested after 6 s";
        }
    }
}

// Both requests start together and run out separately, the interstitial first, so the test can see
// that each time-out clears its own flag and leaves the other alone.
TEST(AdNetworks, VungleTimeOutsClearTheirRequest) {
    Networks n;
    auto* v = n.get<TKVungleImplementation>();
    v->RequestVideoAd();
    v->RequestInterstitial();
    // The steps bracket the limits: 2.4 s is just short of 2.5, and the next 0.2 s brings the
    // total to 2.6.
    n.tw.run(2.4f);
    EXPECT_TRUE(v->interstitialRequested);
    n.tw.run(0.2f);
    EXPECT_FALSE(v->interstitialRequested) << "the interstitial times out after 2.5 s";
    EXPECT_TRUE(v->videoRequested);
    // 2.4 + 0.2 + 1.5 = 4.1 s in total, just past the video's 4 s.
    n.tw.run(1.5f);
    EXPECT_FALSE(v->videoRequested) << "the video times out after 4 s";
    EXPECT_EQ(Networks::logLines(),
              (std::vector<std::string>{"Vungle Video Requested", "Vungle Interstitial Requested",
                                        "Vungle Interstitial Failed Timed Out",
                                        "Vungle VideoAd Failed Timed Out"}));
    // A time-out has to leave the adapter able to ask again; a flag left standing would block
    // every later request.
    v->RequestVideoAd();
    EXPECT_TRUE(v->videoRequested) << "idle again: a new request is taken";

    // A forced video starts no time-out.
    Networks m;
    auto* w = m.get<TKVungleImplementation>();
    w->ShowForcedVideoAd();
    // 6 s is longer than either time-out, so a timer started by mistake would have cleared the
    // flag by now.
    m.tw.run(6.0f);
    EXPECT_TRUE(w->videoRequested);
    EXPECT_TRUE(w->videoForced);
}

TEST(AdNetworks, VunglePlacementsAndPlayableReports) {
    Networks n;
    auto* v = n.get<TKVungleImplementation>();
    const AdsContent& c = loadAdsContent();
    EXPECT_EQ(v->INT_PLCMT_ID, c.vungle.ANDROID_INT_PLCMT_ID);
    // The order matters to this comparison: interstitial placement first, rewarded second.
    EXPECT_EQ(v->array, (std::vector<std::string>{c.vungle.ANDROID_INT_PLCMT_ID,
                                                  c.vungle.ANDROID_REWARDED_PLCMT_ID}));
    v->RequestInterstitial();
    // The report is matched by placement id. For the interstitial it turns requested into loaded,
    // so the flag moves from the third place to the fourth.
    v->OnAdPlayableEvent(v->INT_PLCMT_ID, true);
    EXPECT_EQ(flagsOf(v), (Flags{false, false, false, true}));
    v->ShowForcedVideoAd();
    // With a force pending, the playable report for the rewarded placement plays the video at
    // once, as the last log line below shows, and still leaves the loaded flag set.
    v->OnAdPlayableEvent(v->REWARDED_PLCMT_ID, true);
    // An id that is neither of the adapter's placements must change nothing, even when it reports
    // not playable.
    v->OnAdPlayableEvent("someone-else", false);
    EXPECT_EQ(flagsOf(v), (Flags{false, true, false, true}));
    // The interstitial's 2.5 s would run out in this stretch. The report came first, so the
    // time-out must neither clear the loaded flag nor log a failure.
    n.tw.run(5.0f);
    EXPECT_TRUE(v->interstitialLoaded) << "a loaded placement is not timed out";
    EXPECT_EQ(
        Networks::logLines(),
        (std::vector<std::string>{"Vungle Interstitial Requested", "Vungle Interstitial Loaded",
                                  "Vungle Video Forced", "Vungle Forced Video Played"}));
}

TEST(AdNetworks, AppLovinBannerLogsOnlyWithAdsOn) {
    for (bool adsOn : {true, false}) {
        SCOPED_TRACE(adsOn);
        Networks n;
        // Set in each pass, so the second does not depend on what the first left in the
        // preferences.
        GamePrefs::Instance().showAds(adsOn);
        n.get<TKAppLovinImplementation>()->RequestBanner();
        EXPECT_EQ(Networks::logLines().size(), adsOn ? 1u : 0u);
        if (adsOn) {
            EXPECT_EQ(Networks::logLines()[0], "Applovin Banner Requested");
        }
    }
}

// Follows one interstitial through request, load, show and opening, then a second through a failed
// load. The fake fires each event by hand, and the adapter sees it only after the next step.
TEST(AdNetworks, AdmobInterstitialOverTheNetwork) {
    Networks n;
    auto& fake = *n.tw.ads().network;
    auto* a = n.get<TKAdmobImplementation>();
    const AdsContent& c = loadAdsContent();
    // The network was initialised while the fixture loaded, once and with the Android app id,
    // before any request.
    EXPECT_EQ(n.tw.ads().log->count("network.initialize " + c.admob.appIDAndroid), 1u);

    a->RequestInterstitial();
    a->RequestInterstitial();
    ASSERT_EQ(fake.interstitials.size(), 1u) << "one request at a time";
    EXPECT_EQ(fake.lastInterstitial()->unitId, c.admob.interstitialIDAndroid);
    EXPECT_EQ(flagsOf(a), (Flags{false, false, true, false}));
    fake.lastInterstitial()->fireLoaded();
    EXPECT_FALSE(a->interstitialLoaded) << "events arrive on a later frame";
    n.tw.step();
    EXPECT_EQ(flagsOf(a), (Flags{false, false, false, true}));
    // Showing is what reaches the service; the flags are looked at again only after the opening
    // event has been delivered.
    a->ShowInterstitialAd();
    EXPECT_EQ(n.tw.ads().log->count("interstitial.show " + c.admob.interstitialIDAndroid), 1u);
    fake.lastInterstitial()->fireOpening();
    n.tw.step();
    // Once the ad has opened nothing counts as loaded, so a used interstitial is not offered
    // again.
    EXPECT_EQ(flagsOf(a), (Flags{false, false, false, false}));

    // With all flags clear a new request is accepted. Its failure must clear the request flag
    // again, or the adapter would wait for ever.
    a->RequestInterstitial();
    fake.lastInterstitial()->fireFailedToLoad("No fill");
    n.tw.step();
    EXPECT_EQ(flagsOf(a), (Flags{false, false, false, false}));
    EXPECT_EQ(Networks::logLines(),
              (std::vector<std::string>{"Admob Interstitial Requested", "Admob Interstitial Loaded",
                                        "Admob Interstitial Show", "Admob Interstitial Requested",
                                        "Admob Interstitial Failed"}));
}

// A forced interstitial needs no second call: the force is remembered, the loaded event triggers
// the show, and the opening event ends the force.
TEST(AdNetworks, AdmobForcedInterstitialShowsOnLoad) {
    Networks n;
    auto& fake = *n.tw.ads().network;
    auto* a = n.get<TKAdmobImplementation>();
    a->ShowForcedInterstitial();
    ASSERT_NE(fake.lastInterstitial(), nullptr);
    EXPECT_TRUE(a->interstitialForced);
    EXPECT_FALSE(a->interstitialRequested) << "a force sets no request flag";
    // Nothing may be shown yet, because the ad has only been asked for and not loaded.
    EXPECT_EQ(n.tw.ads().log->countPrefix("interstitial.show"), 0u);
    fake.lastInterstitial()->fireLoaded();
    n.tw.step();
    EXPECT_EQ(n.tw.ads().log->countPrefix("interstitial.show"), 1u) << "shown as soon as it loads";
    fake.lastInterstitial()->fireOpening();
    n.tw.step();
    EXPECT_FALSE(a->interstitialForced);
    EXPECT_EQ(flagsOf(a), (Flags{false, false, false, false}));
}

TEST(AdNetworks, AdmobVideoSubscribesOnceAndClearsOnReward) {
    Networks n;
    // The rewarded video is one object shared by the whole network, unlike interstitials, which
    // are created per request. That is why the handlers must not be attached a second time.
    auto& video = n.tw.ads().network->video;
    auto* a = n.get<TKAdmobImplementation>();
    a->ShowVideoAd();
    EXPECT_EQ(n.tw.ads().log->count("rewarded.show"), 0u) << "no request yet: nothing to show";

    a->RequestVideoAd();
    EXPECT_EQ(video.loaded.subscriberCount(), 1u);
    video.fireFailedToLoad("No fill");
    n.tw.step();
    // The failure clears the request flag, which is what lets the next RequestVideoAd through.
    EXPECT_EQ(flagsOf(a), (Flags{false, false, false, false}));
    a->RequestVideoAd();
    EXPECT_EQ(video.loaded.subscriberCount(), 1u) << "handlers attach on the first request only";
    EXPECT_EQ(video.rewarded.subscriberCount(), 1u);
    // Two loads against one subscription: the repeat request asks for a video again without adding
    // handlers, which would otherwise handle every event twice.
    EXPECT_EQ(
        n.tw.ads().log->count("rewarded.load " + loadAdsContent().admob.rewardedVideoIDAndroid),
        2u);
    video.fireLoaded();
    n.tw.step();
    EXPECT_EQ(flagsOf(a), (Flags{false, true, false, false}));

    // Closed before the reward: only the reward clears the flags.
    a->ShowVideoAd();
    video.fireClosed();
    n.tw.step();
    EXPECT_EQ(flagsOf(a), (Flags{false, true, false, false}));
    video.fireRewarded();
    n.tw.step();
    EXPECT_EQ(flagsOf(a), (Flags{false, false, false, false}));
}

// RequestBanner creates no banner in this setup, so the pointer stays null and the three calls
// after it have to cope with that without reaching the network.
TEST(AdNetworks, AdmobBannerOnlyWhenOneExists) {
    Networks n;
    auto* a = n.get<TKAdmobImplementation>();
    a->RequestBanner();
    a->ShowBanner();
    a->HideBanner();
    a->DestroyBanner();
    EXPECT_EQ(a->smartBanner, nullptr);
    EXPECT_EQ(n.tw.ads().log->countPrefix("banner."), 0u);
}

TEST(AdNetworks, AdaptersObjectIsKeptOnceAcrossLoads) {
    TestWorld tw;
    auto build = [](engine::Scene& s) { buildAdNetworks(s, loadAdsContent()); };
    tw.load(build);
    auto* first = tw.scene().find(kAdNetworksObject)->getComponent<TKVungleImplementation>();
    first->RequestVideoAd();
    // The second load runs the same builder again. The object from the first load must survive and
    // the newly built one must not remain beside it.
    tw.load(build, "Again");
    EXPECT_EQ(tw.scene().findComponents<TKVungleImplementation>().size(), 1u);
    EXPECT_EQ(tw.scene().findComponent<TKVungleImplementation>(), first);
    // The same pointer with its flag still set shows that the kept adapter was not reset by the
    // load.
    EXPECT_TRUE(first->videoRequested);
}

TEST(AdsContentCheck, RejectsBadValues) {
    // The shipped document has to pass unchanged first; only then can a rejection below be put
    // down to the edit.
    const nlohmann::json good = engine::loadContentJson(kAdsFile);
    EXPECT_NO_THROW(parseAdsContent(good));
    // One edit that spoils a good document, and the dotted path the parser must name when it
    // refuses it.
    struct Case {
        const char* field;
        std::function<void(nlohmann::json&)> edit;
    };
    const std::vector<Case> cases = {
        {"adapters.vungle.ANDROID_REWARDED_PLCMT_ID",
         [](auto& d) {
             // Makes both placements share one id. Playable reports carry only the id, so equal
             // ids could not be told apart.
             d["adapters"]["vungle"]["ANDROID_REWARDED_PLCMT_ID"] =
                 d["adapters"]["vungle"]["ANDROID_INT_PLCMT_ID"];
         }},
        {"adapters.applovin.bannerAdPosition",
         [](auto& d) { d["adapters"]["applovin"]["bannerAdPosition"] = 2; }},
        {"facade.EngineZoneID", [](auto& d) { d["facade"]["EngineZoneID"] = ""; }},
        {"facade.OfferWallPlacementID", [](auto& d) { d["facade"]["OfferWallPlacementID"] = ""; }},
        {"simulation.fill", [](auto& d) { d["simulation"]["fill"] = "sometimes"; }},
        {"simulation.videoSeconds", [](auto& d) { d["simulation"]["videoSeconds"] = 0; }},
        {"facade.storeDetailsHost", [](auto& d) { d["facade"]["storeDetailsHost"] = "file:///x"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // A copy for each case, so that edits do not add up and the error can only name this
        // field.
        nlohmann::json doc = good;
        c.edit(doc);
        try {
            parseAdsContent(doc);
            // Reached only when the parser let the bad value through without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            EXPECT_EQ(e.file, "content/ads.json");
            EXPECT_EQ(e.field, c.field);
        }
    }
    nlohmann::json perService = good;
    // A mode given for one service overrides the common fill for that service alone: the vendor
    // gets NoFill while the network keeps Fill.
    perService["simulation"]["vendor"] = "nofill";
    const AdsContent c = parseAdsContent(perService);
    EXPECT_EQ(c.simulation.network, services::AdFill::Fill);
    EXPECT_EQ(c.simulation.vendor, services::AdFill::NoFill);
}
