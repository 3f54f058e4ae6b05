// The services hub against the loopback studio server: the good reply is applied and starts the
// networks; every misbehaviour applies nothing, the timer starts them, and frames keep their pace.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "game/support/hub_fixture.h"
#include "support/studio_server.h"

using namespace Corvantis;
using testsupport::StudioMode;
using testsupport::StudioServer;

namespace {

struct LoopbackCase {
    const char* name;
    StudioMode mode;
    StudioServer::Tls tls;
};
// A case prints as its name, so test names and failures read the same in every build.
void PrintTo(const LoopbackCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case runs as its own test with a fresh server and hub, so nothing applied in one case can
// reach another.
class HubLoopback : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(HubLoopback, GoodReplyAppliesAndMisbehaviourFallsBackToTheTimer) {
    const LoopbackCase& c = GetParam();
    // Built before the fixture and therefore destroyed after it, so the server outlives the hub
    // that talks to it.
    StudioServer server(c.tls);
    ASSERT_TRUE(server.listening());
    server.setMode(c.mode);
    HubFixture h;
    h.useNetwork = true;
    h.settings.baseUrl = server.baseUrl();
    // The CA is installed for the Untrusted case as well, so having no CA configured cannot be
    // what makes that case fail.
    if (c.tls != StudioServer::Tls::None)
        h.tw.world().service<engine::WebClient>().setTrustedCaPem(StudioServer::caPem());
    h.consent(1);
    h.load();
    // The hub sends its request at 1 s of game time, so 1.1 s is just enough for the URL to be
    // logged.
    h.runFor(1.1f);
    ASSERT_TRUE(HubFixture::logged("URL = " + server.baseUrl() + "ADN/Seladn.php"));
    const double longest = h.settleTransfers();
    // Together with the 1.1 s above this makes 7.2 s, past the 7 s timer, so the networks have
    // started whether or not the reply was usable.
    h.runFor(6.1f);
    TKUtilities& t = *h.hub;
    ASSERT_TRUE(t.ADNETWORKSTARTED);
    // An untrusted certificate ends the talk before any request is made.
    ASSERT_EQ(server.hits().empty(), c.tls == StudioServer::Tls::Untrusted);
    using F = std::pair<std::string, std::string>;
    // The untrusted case has no hit to index. Wherever a request did arrive, its form fields must
    // match in content and in order.
    if (!server.hits().empty()) {
        EXPECT_EQ(server.hits()[0].fields, (std::vector<F>{{"bundle", "com.jorrandel.pellwick"},
                                                           {"platform", "Android"},
                                                           {"domain", "Durvo"}}));
    }
    // The untrusted case also runs in Good mode, so the mode alone does not tell whether the reply
    // could be applied.
    const bool good = c.mode == StudioMode::Good && c.tls != StudioServer::Tls::Untrusted;
    if (good) {
        EXPECT_EQ(t.INTERSTITIALRATE, 4);
        EXPECT_EQ(TKUtilities::AdapterName(t.FORCEDVIDEOADTEMPLATE.get()),
                  "TKEngineAdsImplementation");
        EXPECT_EQ(
            HubFixture::names(t.videoAdImplementsPrioritized),
            (std::vector<std::string>{"TKAdColonyImplementation", "TKEngineAdsImplementation"}));
        EXPECT_TRUE(HubFixture::logged("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));
        EXPECT_FALSE(HubFixture::logged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"));
    } else {
        // These are the values the hub holds when no reply was applied: a rate of 3 instead of 4,
        // and four video networks instead of two.
        EXPECT_EQ(t.INTERSTITIALRATE, 3);
        EXPECT_EQ(TKUtilities::AdapterName(t.FORCEDVIDEOADTEMPLATE.get()),
                  "TKVungleImplementation");
        EXPECT_EQ(HubFixture::names(t.videoAdImplementsPrioritized),
                  (std::vector<std::string>{"TKEngineAdsImplementation", "TKAppLovinImplementation",
                                            "TKVungleImplementation", "TKAdColonyImplementation"}));
        EXPECT_FALSE(t.ADMOBTESTIDS && t.ADMOBTESTIDS->size() == 1);
        EXPECT_FALSE(HubFixture::logged("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));
        EXPECT_TRUE(HubFixture::logged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"));
    }
    // Far below the 0.5 s time-out a blocking request would hold a frame for.
    EXPECT_LT(longest, 0.2);
}

// The last argument names each test after its case, so case names must be unique and hold only
// letters, digits or underscores. RedirectToHttp needs the trusted TLS server, since a step down
// to plain HTTP has to begin on HTTPS.
INSTANTIATE_TEST_SUITE_P(
    Server, HubLoopback,
    ::testing::Values(
        LoopbackCase{"Good", StudioMode::Good, StudioServer::Tls::None},
        LoopbackCase{"GoodHttps", StudioMode::Good, StudioServer::Tls::Trusted},
        LoopbackCase{"Slow", StudioMode::Slow, StudioServer::Tls::None},
        LoopbackCase{"Huge", StudioMode::Huge, StudioServer::Tls::None},
        LoopbackCase{"HugeChunked", StudioMode::HugeChunked, StudioServer::Tls::None},
        LoopbackCase{"Malformed", StudioMode::Malformed, StudioServer::Tls::None},
        LoopbackCase{"Html", StudioMode::Html, StudioServer::Tls::None},
        LoopbackCase{"ErrorStatus", StudioMode::ErrorStatus, StudioServer::Tls::None},
        LoopbackCase{"RedirectLoop", StudioMode::RedirectLoop, StudioServer::Tls::None},
        LoopbackCase{"RedirectToHttp", StudioMode::RedirectToHttp, StudioServer::Tls::Trusted},
        LoopbackCase{"Reset", StudioMode::Reset, StudioServer::Tls::None},
        LoopbackCase{"UntrustedCertificate", StudioMode::Good, StudioServer::Tls::Untrusted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HubLoopbackQuit, QuittingWithTheRequestInFlightEndsAtOnce) {
    StudioServer server;
    server.setMode(StudioMode::Slow);
    // Held in an optional so that the fixture can be destroyed by reset() inside the measured
    // span.
    std::optional<HubFixture> h(std::in_place);
    h->useNetwork = true;
    h->settings.baseUrl = server.baseUrl();
    // Far longer than the 0.5 s allowed below, so a shutdown that waited for the time-out would
    // fail the test.
    h->settings.requestTimeout = 60;
    h->consent(1);
    h->load();
    h->runFor(1.1f);
    auto& web = h->tw.world().service<engine::WebClient>();
    auto wait = std::chrono::steady_clock::now();
    // Waits up to 5 s of real time for the request to reach the server. The frames advance by 0 s,
    // so the game clock stays at about 1.1 s and the 7 s timer cannot fire meanwhile.
    while (server.hits().empty() &&
           std::chrono::steady_clock::now() - wait < std::chrono::seconds(5)) {
        h->tw.step(1, 0.0f);
        web.waitForActivity(5);
    }
    // Without a transfer still open, the timing below would prove nothing about quitting during
    // one.
    ASSERT_EQ(web.inFlight(), 1u);
    auto begin = std::chrono::steady_clock::now();
    h->tw.world().quit();
    h.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 0.5);
}

}  // namespace
