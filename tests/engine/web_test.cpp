// The web layer against the loopback studio server: replies, failures with their reasons, the
// size cap, redirects, certificates, and what the frame loop and routines see.
#include "engine/web.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "support/studio_server.h"
#include "support/test_world.h"

namespace {

using testsupport::StudioMode;
using testsupport::StudioServer;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Steps frames until the request is done or `limit` real seconds pass; returns the longest frame.
double drive(TestWorld& tw, const engine::WebRequest& req, double limit = 10) {
    auto& web = tw.world().service<engine::WebClient>();
    auto begin = Clock::now();
    double longest = 0;
    while (!req.done() && secondsSince(begin) < limit) {
        auto f = Clock::now();
        tw.step();
        longest = std::max(longest, secondsSince(f));
        web.waitForActivity(5);
    }
    return longest;
}

engine::WebForm sampleForm() {
    engine::WebForm form;
    form.add("bundle", "com.example.game");
    form.add("platform", "Android");
    form.add("domain", "Durvo");
    return form;
}

struct ServerCase {
    const char* name;
    StudioServer::Tls tls;
    StudioMode mode;
    bool trustCa;
    bool ok;
    const char* reason;  // part of the failure text
};
// A case prints as its name, so test names and failures read the same in every build.
void PrintTo(const ServerCase& c, std::ostream* os) {
    *os << c.name;
}

class WebServerTest : public ::testing::TestWithParam<ServerCase> {};

TEST_P(WebServerTest, ReplyOrFailureWithReason) {
    const ServerCase& c = GetParam();
    StudioServer server(c.tls);
    ASSERT_TRUE(server.listening());
    server.setMode(c.mode);
    TestWorld tw;
    auto& web = tw.world().service<engine::WebClient>();
    if (c.trustCa) web.setTrustedCaPem(StudioServer::caPem());
    engine::WebOptions options;
    options.totalTimeout = 0.5;
    options.maxBytes = 64 * 1024;

    engine::WebRequest req = web.post(server.baseUrl() + "ADN/Seladn.php", sampleForm(), options);
    EXPECT_FALSE(req.done());
    double longest = drive(tw, req);
    ASSERT_TRUE(req.done());
    EXPECT_EQ(req.ok(), c.ok) << req.error();
    if (c.ok) {
        EXPECT_EQ(req.status(), 200);
        EXPECT_EQ(req.text(), StudioServer::sampleReply());
        ASSERT_FALSE(server.hits().empty());
        auto fields = server.hits()[0].fields;
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"bundle", "com.example.game"}));
        EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"platform", "Android"}));
        EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"domain", "Durvo"}));
    } else {
        EXPECT_TRUE(req.text().empty());
        EXPECT_NE(req.error().find(c.reason), std::string::npos) << req.error();
    }
    // Frames keep their pace while the transfer runs: no frame comes near the 0.5 s a blocking
    // transfer would hold one for (the bound leaves room for a loaded machine). The first
    // handshake against the system's authorities loads their bundle inside one poll, so that
    // case is not timed.
    if (c.tls == StudioServer::Tls::None || c.trustCa) {
        EXPECT_LT(longest, 0.2);
    }
    EXPECT_EQ(web.inFlight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Loopback, WebServerTest,
    ::testing::Values(
        ServerCase{"Good", StudioServer::Tls::None, StudioMode::Good, false, true, ""},
        ServerCase{"GoodHttps", StudioServer::Tls::Trusted, StudioMode::Good, true, true, ""},
        ServerCase{"Slow", StudioServer::Tls::None, StudioMode::Slow, false, false, "imeout"},
        ServerCase{"Huge", StudioServer::Tls::None, StudioMode::Huge, false, false,
                   "larger than 65536"},
        ServerCase{"HugeChunked", StudioServer::Tls::None, StudioMode::HugeChunked, false, false,
                   "larger than 65536"},
        ServerCase{"ErrorStatus", StudioServer::Tls::None, StudioMode::ErrorStatus, false, false,
                   "HTTP status 500"},
        ServerCase{"RedirectLoop", StudioServer::Tls::None, StudioMode::RedirectLoop, false, false,
                   "redirect"},
        ServerCase{"RedirectToHttp", StudioServer::Tls::Trusted, StudioMode::RedirectToHttp, true,
                   false, "rotocol"},
        ServerCase{"Reset", StudioServer::Tls::None, StudioMode::Reset, false, false, ""},
        ServerCase{"UntrustedCertificate", StudioServer::Tls::Untrusted, StudioMode::Good, true,
                   false, "certificate"},
        ServerCase{"SystemTrustOnly", StudioServer::Tls::Trusted, StudioMode::Good, false, false,
                   "certificate"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebClient, RedirectsStopAfterThree) {
    StudioServer server;
    server.setMode(StudioMode::RedirectLoop);
    TestWorld tw;
    auto& web = tw.world().service<engine::WebClient>();
    engine::WebRequest req = web.get(server.baseUrl() + "ADN/Seladn.php");
    drive(tw, req);
    EXPECT_FALSE(req.ok());
    EXPECT_EQ(server.hits().size(), 4u);  // the request and three redirects
}

// Plain http keeps to this machine's loopback on every hop: 0.0.0.0 reaches a local server too,
// so a redirect there that got through would show as a second hit.
TEST(WebClient, PlainHttpRedirectsStayOnLoopback) {
    struct Case {
        const char* host;
        bool ok;
        size_t hits;
    };
    for (const Case& c : {Case{"localhost", true, 2}, Case{"0.0.0.0", false, 1},
                          Case{"[::ffff:0.0.0.0]", false, 1}}) {
        StudioServer server;
        server.setMode(StudioMode::Redirect);
        server.setRedirectTarget("http://" + std::string(c.host) + ":" +
                                 std::to_string(server.port()) + "/GSrvrsControl/ADN/Moved.php");
        TestWorld tw;
        auto& web = tw.world().service<engine::WebClient>();
        engine::WebRequest req = web.post(server.baseUrl() + "ADN/Seladn.php", sampleForm());
        drive(tw, req);
        ASSERT_TRUE(req.done()) << c.host;
        EXPECT_EQ(req.ok(), c.ok) << c.host << ": " << req.error();
        if (c.ok) {
            EXPECT_EQ(req.text(), StudioServer::sampleReply());
        } else {
            EXPECT_NE(req.error().find("refused address"), std::string::npos) << req.error();
        }
        EXPECT_EQ(server.hits().size(), c.hits) << c.host;
    }
}

TEST(WebClient, FormFieldsAreEncodedInOrder) {
    engine::WebForm form;
    form.add("b", "x y&z=1");
    form.add("a", "é/+");
    EXPECT_EQ(form.encoded(), "b=x%20y%26z%3D1&a=%C3%A9%2F%2B");

    StudioServer server;
    TestWorld tw;
    auto& web = tw.world().service<engine::WebClient>();
    engine::WebRequest req = web.post(server.baseUrl() + "ADN/Seladn.php", form);
    drive(tw, req);
    ASSERT_TRUE(req.ok()) << req.error();
    auto fields = server.hits().at(0).fields;
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].second, "x y&z=1");
    EXPECT_EQ(fields[1].second, "é/+");
}

TEST(WebClient, AddressesOtherThanHttpFailWithoutTraffic) {
    TestWorld tw;
    auto& web = tw.world().service<engine::WebClient>();
    for (const char* url : {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "http://", "http:///x",
                            "http://exa mple.com/", "gopher://127.0.0.1:70/"}) {
        engine::WebRequest req = web.get(url);
        EXPECT_FALSE(req.done()) << url;  // never inside the call
        tw.step();
        EXPECT_TRUE(req.done()) << url;
        EXPECT_FALSE(req.ok()) << url;
        EXPECT_FALSE(req.error().empty()) << url;
    }
    EXPECT_TRUE(engine::WebClient::isWebUrl("HTTPS://Example.com/a"));
}

TEST(WebClient, FakeAnswersAreSeenOnTheNextFrame) {
    TestWorld tw;
    auto& web = tw.world().service<engine::WebClient>();
    engine::WebFake fake;
    fake.responder = [](const engine::WebFake::Call&) {
        return std::optional<engine::WebFake::Reply>({200, "hello", ""});
    };
    web.setFake(&fake);
    engine::WebRequest now = web.post("https://studio.example/x", sampleForm());
    EXPECT_FALSE(now.done());
    tw.step();
    EXPECT_TRUE(now.ok());
    EXPECT_EQ(now.text(), "hello");

    fake.responder = nullptr;
    engine::WebRequest later = web.get("https://studio.example/y");
    tw.step(3);
    EXPECT_FALSE(later.done());
    ASSERT_EQ(fake.calls().size(), 2u);
    EXPECT_EQ(fake.calls()[0].form.fields.size(), 3u);
    EXPECT_TRUE(fake.reply(1, {404, "gone", ""}));
    EXPECT_FALSE(later.done());
    tw.step();
    EXPECT_TRUE(later.done());
    EXPECT_FALSE(later.ok());
    EXPECT_EQ(later.status(), 404);
    EXPECT_TRUE(later.text().empty());
    EXPECT_FALSE(fake.reply(1, {200, "again", ""}));  // answered once only
    // A fake reply past the cap is refused like a real one.
    engine::WebOptions small;
    small.maxBytes = 3;
    engine::WebRequest big = web.get("https://studio.example/z", small);
    fake.reply(2, {200, "four", ""});
    tw.step();
    EXPECT_FALSE(big.ok());
    web.setFake(nullptr);
}

// A routine's wait for a request: not scaled, and ending the routine ends the request.
class Fetcher : public engine::ComponentOf<Fetcher> {
  public:
    std::string url;
    bool finished = false;
    bool ok = false;
    bool* resumed = nullptr;  // outlives the component
    void onStart() override { startRoutine(fetch()); }
    engine::Routine fetch() {
        engine::WebRequest req = engine::WebClient::current().get(url);
        co_await engine::WaitWebRequest(req);
        finished = true;
        ok = req.ok();
        if (resumed) *resumed = true;
    }
};

TEST(WebClient, RoutineWaitIgnoresTimeScaleAndEndingItCancels) {
    StudioServer server;
    TestWorld tw;
    auto& web = tw.world().service<engine::WebClient>();
    Fetcher* f = nullptr;
    tw.load([&](engine::Scene& s) {
        f = s.createObject("Fetcher")->addComponent<Fetcher>();
        f->url = server.baseUrl() + "ADN/Seladn.php";
    });
    engine::Time::setTimeScale(0);
    auto begin = Clock::now();
    while (!f->finished && secondsSince(begin) < 10) {
        tw.step();
        web.waitForActivity(5);
    }
    EXPECT_TRUE(f->finished);
    EXPECT_FALSE(f->ok);  // GET of the script is answered 404

    server.setMode(StudioMode::Slow);
    Fetcher* slow = nullptr;
    bool slowResumed = false;
    tw.load([&](engine::Scene& s) {
        slow = s.createObject("Fetcher")->addComponent<Fetcher>();
        slow->url = server.baseUrl() + "ADN/Seladn.php";
        slow->resumed = &slowResumed;
    });
    tw.step(2);
    EXPECT_EQ(web.inFlight(), 1u);
    slow->object()->destroy();
    tw.step();
    EXPECT_EQ(web.inFlight(), 0u);
    EXPECT_FALSE(slowResumed);
}

TEST(WebClient, EndingTheWorldWithTransfersInFlightIsImmediate) {
    StudioServer server;
    server.setMode(StudioMode::Slow);
    std::optional<TestWorld> tw(std::in_place);
    auto& web = tw->world().service<engine::WebClient>();
    engine::WebOptions patient;
    patient.totalTimeout = 60;
    engine::WebRequest first = web.post(server.baseUrl() + "ADN/Seladn.php", sampleForm(), patient);
    engine::WebRequest second =
        web.post(server.baseUrl() + "ADN/Seladn.php", sampleForm(), patient);
    auto wait = Clock::now();
    while (server.hits().size() < 2 && secondsSince(wait) < 5) {
        tw->step();
        web.waitForActivity(5);
    }
    ASSERT_EQ(server.hits().size(), 2u);
    auto begin = Clock::now();
    tw->world().quit();
    tw.reset();
    EXPECT_LT(secondsSince(begin), 0.5);
    EXPECT_TRUE(first.done());
    EXPECT_EQ(first.error(), "cancelled");
    EXPECT_EQ(second.error(), "cancelled");
}

}  // namespace
