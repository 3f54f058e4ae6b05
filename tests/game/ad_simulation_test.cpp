// The ad services' local simulations, headless: loads by fill mode, a video that ends by itself
// with its reward, events that never arrive inside the call, one full-screen ad at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ads/ad_services.h"
#include "support/test_world.h"

using services::AdFill;

namespace {

// Swaps the recording fakes for the simulations and writes down the rewarded video's events in the
// order they arrive.
struct Sim {
    TestWorld tw;
    // Refers to a service owned by the world in tw, so tw has to stay declared before it.
    services::AdServices& ads;
    std::vector<std::string> events;

    explicit Sim(AdFill fill) : ads(tw.world().service<services::AdServices>()) {
        // The simulations and the fill mode are chosen before the scene loads and before any
        // handler is attached, so the subscriptions go to the simulated video.
        ads.useSimulations();
        ads.overrideFill(fill);
        tw.load([](engine::Scene&) {});
        auto& v = ads.network().rewardedVideo();
        v.loaded.subscribe([this] { events.push_back("loaded"); });
        // The message is kept in the entry, so a case can tell "failed No fill" from "failed
        // Internal error".
        v.failedToLoad.subscribe([this](std::string m) { events.push_back("failed " + m); });
        v.opening.subscribe([this] { events.push_back("opening"); });
        v.rewarded.subscribe([this](std::string, double) { events.push_back("rewarded"); });
        v.closed.subscribe([this] { events.push_back("closed"); });
    }
};

}  // namespace

TEST(AdSimulation, LoadsByFillMode) {
    struct Case {
        AdFill fill;
        float after;  // seconds until the load's outcome
        std::string outcome;
        bool vendorReady;
    };
    for (const Case& c :
         {Case{AdFill::Fill, 1, "loaded", true}, Case{AdFill::Slow, 30, "loaded", true},
          Case{AdFill::NoFill, 1, "failed No fill", false},
          Case{AdFill::Fail, 1, "failed Internal error", false}}) {
        SCOPED_TRACE(services::adFillName(c.fill));
        Sim s(c.fill);
        // Initialising is enough for the vendor: its placement becomes ready without a load call,
        // whereas the network's video has to be asked for.
        s.ads.vendor().initialize("game");
        s.ads.network().rewardedVideo().load("unit");
        EXPECT_TRUE(s.events.empty()) << "nothing inside the call";
        // The outcome is bracketed by 0.2 s on each side: for a delay of 1 s nothing has come at
        // 0.8 s and it is there at 1.2 s. Slow is checked at 29.8 and 30.2 s.
        s.tw.run(c.after - 0.2f);
        EXPECT_TRUE(s.events.empty());
        s.tw.run(0.4f);
        EXPECT_EQ(s.events, std::vector<std::string>{c.outcome});
        EXPECT_EQ(s.ads.network().rewardedVideo().isLoaded(), c.outcome == "loaded");
        EXPECT_EQ(s.ads.vendor().isReady("rewardedVideo"), c.vendorReady);
    }
}

TEST(AdSimulation, AVideoEndsByItselfRewardedAndOneFullScreenAdAtATime) {
    Sim s(AdFill::Fill);
    auto& video = s.ads.network().rewardedVideo();
    auto inter = s.ads.network().createInterstitial("unit");
    int interOpened = 0;
    inter->opening.subscribe([&] { ++interOpened; });
    video.load("unit");
    inter->load();
    s.ads.vendor().initialize("game");
    // Longer than the 1 s a filled load takes, so all three ads are ready. The "loaded" entry is
    // then cleared to leave only the show's events.
    s.tw.run(1.5f);
    s.events.clear();

    video.show();
    EXPECT_TRUE(s.ads.fullScreenAdShowing());
    inter->show();  // refused: a video is on screen
    std::vector<services::ShowResult> results;
    // The refusal differs by service: the vendor answers its callback with Failed, while the
    // interstitial just never opens.
    s.ads.vendor().show("rewardedVideo", [&](services::ShowResult r) { results.push_back(r); });
    // The video is still running at 4.9 s and has ended at 5.2 s; the reward must come before the
    // close.
    s.tw.run(4.9f);
    EXPECT_EQ(s.events, (std::vector<std::string>{"opening"}));
    s.tw.run(0.3f);
    EXPECT_EQ(s.events, (std::vector<std::string>{"opening", "rewarded", "closed"}));
    EXPECT_FALSE(s.ads.fullScreenAdShowing());
    EXPECT_EQ(interOpened, 0);
    EXPECT_EQ(results, std::vector<services::ShowResult>{services::ShowResult::Failed});
    EXPECT_TRUE(inter->isLoaded()) << "the refused interstitial is still there";

    // The vendor's video reports Finished when it ends.
    s.tw.run(1.5f);
    results.clear();
    s.ads.vendor().show("rewardedVideo", [&](services::ShowResult r) { results.push_back(r); });
    s.tw.run(5.2f);
    EXPECT_EQ(results, std::vector<services::ShowResult>{services::ShowResult::Finished});
}

TEST(AdSimulation, TheOfferWallConnectsUnlessFailingAndHasContentOnlyWhenFilled) {
    for (AdFill fill : {AdFill::Fill, AdFill::NoFill, AdFill::Fail}) {
        SCOPED_TRACE(services::adFillName(fill));
        Sim s(fill);
        auto& wall = s.ads.offerWall();
        int connected = 0;
        wall.connectSucceeded.subscribe([&] { ++connected; });
        wall.connect();
        s.tw.run(1.5f);
        // NoFill still connects. Having no content is a matter for the placement, not for the
        // connection.
        EXPECT_EQ(connected, fill == AdFill::Fail ? 0 : 1);
        auto placement = wall.createPlacement("OfferWall");
        // Without a connection no placement is handed out, so the null must be checked before
        // content is requested.
        ASSERT_EQ(placement != nullptr, fill != AdFill::Fail);
        if (!placement) continue;
        placement->requestContent();
        s.tw.run(1.5f);
        EXPECT_EQ(placement->isContentReady(), fill == AdFill::Fill);
    }
}
