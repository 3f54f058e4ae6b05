// The services hub: the consent gate, the background start-up and its waits, one start of the
// ad networks, the sound pause, a duplicate hub, and what a missing child does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio.h"
#include "engine/backend/sdl_window.h"
#include "engine/console.h"
#include "engine/ui.h"
#include "game/ads/AdConfigReply.h"
#include "game/economy/GamePrefs.h"
#include "game/support/hub_fixture.h"
#include "support/studio_server.h"
#include "support/temp_dir.h"

using namespace Corvantis;
using testsupport::StudioServer;

namespace {

// These two messages tell which path started the ad networks, the server's reply or the timer.
// Tests check for one and for the absence of the other to prove a single start.
const std::string kFetched = "ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH";
const std::string kExpired = "ADNETWORK INITIALIZED FROM TIME EXPIRATION";

// Reads the log and not the web fake, and looks for the full address, so it fits just tests that
// keep the fixture's usual server. It stays true until the logs are cleared.
bool requestSent() {
    return HubFixture::logged("URL = https://studio.test/GSrvrsControl/ADN/Seladn.php");
}

// ---- consent gate ------------------------------------------------------------------------------

struct GateCase {
    // One row of the gate's table: which way the game is held, which of the two pop-ups are
    // connected, and the answer already stored.
    UtilitiesOrientation orientation;
    bool portraitSet, landscapeSet;
    int stored;  // -1: absent
};

// Builds a unique name from letters, digits and underscores, which is what GoogleTest accepts.
// Portrait with both pop-ups and no answer gives "Portrait_PL_absent"; landscape without the
// portrait one and a stored 0 gives "Landscape_noPL_stored0". The word "absent" also avoids the
// minus sign of -1.
std::string gateName(const GateCase& c) {
    std::string n = c.orientation == UtilitiesOrientation::portrait ? "Portrait" : "Landscape";
    n += c.portraitSet ? "_P" : "_noP";
    n += c.landscapeSet ? "L" : "noL";
    n += c.stored < 0 ? "_absent" : "_stored" + std::to_string(c.stored);
    return n;
}
// A case prints as its name, so test names and failures read the same in every build.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << gateName(c);
}

class ConsentGate : public ::testing::TestWithParam<GateCase> {};

// There are three outcomes, tested in this order: the pop-up for the orientation is missing and
// nothing starts, no answer is stored and the game waits, or an answer is stored and the request
// goes out after 1 s.
TEST_P(ConsentGate, ShowsThePopUpOnlyWhenNoAnswerIsStored) {
    const GateCase c = GetParam();
    HubFixture h;
    h.consent(c.stored);
    // The tweak has to be set before load, because the gate is decided during the load. Changing
    // the hub afterwards would come too late.
    h.tweak = [&](TKUtilities& t, engine::Object&) {
        t.orientation = c.orientation;
        if (!c.portraitSet) {
            t.consentPopUpPortrait->destroy();
            // The object is destroyed and the reference is cleared too, so the hub sees a pop-up
            // that was not connected at all.
            t.consentPopUpPortrait.reset();
        }
        if (!c.landscapeSet) {
            t.consentPopUpLandscape->destroy();
            t.consentPopUpLandscape.reset();
        }
    };
    h.load();
    TKUtilities* t = h.hub;
    const bool portrait = c.orientation == UtilitiesOrientation::portrait;
    // Only the pop-up for the current orientation decides. The other may be null in some cases,
    // which is why it is checked before use below.
    const bool popUpSet = portrait ? c.portraitSet : c.landscapeSet;
    engine::Object* chosen =
        portrait ? t->consentPopUpPortrait.get() : t->consentPopUpLandscape.get();
    engine::Object* other =
        portrait ? t->consentPopUpLandscape.get() : t->consentPopUpPortrait.get();

    // A missing pop-up blocks the start even when an answer is stored, so this branch comes before
    // the one that looks at the stored value.
    if (!popUpSet) {
        EXPECT_TRUE(engine::Console::saw(
            engine::LogLevel::Error, portrait ? "Consent Pop Up Portrait Reference Is Null!"
                                              : "Consent Pop Up Landsacape Reference Is Null!"));
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        if (other) {
            EXPECT_FALSE(other->activeSelf());
        }
        // Eight seconds is more than the 1 s wait and the 6 s timer together, so a start that was
        // merely delayed would show up here.
        h.runFor(8);
        EXPECT_FALSE(requestSent());
        EXPECT_FALSE(t->ADNETWORKSTARTED);
        // The failed gate neither writes an answer nor removes one: the key exists afterwards
        // exactly when the case had stored it.
        EXPECT_EQ(h.tw.prefs().hasKey("USERCONSENT"), c.stored >= 0);
        return;
    }
    if (c.stored < 0) {
        // Before the first frame: the pop-up shows and game time stands still.
        EXPECT_TRUE(chosen->activeSelf());
        if (other) {
            EXPECT_FALSE(other->activeSelf());
        }
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        // Ten seconds of frames pass, but at time scale 0 the waits get no game time, so neither
        // the request nor the timer may fire.
        h.runFor(10);
        EXPECT_FALSE(requestSent());
        EXPECT_FALSE(t->ADNETWORKSTARTED);
        EXPECT_TRUE(chosen->activeSelf());
        return;
    }
    EXPECT_FALSE(chosen->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The two runs bracket the 1 s wait: nothing at 0.9 s, sent by 1.1 s.
    h.runFor(0.9f);
    EXPECT_FALSE(requestSent());
    h.runFor(0.2f);
    EXPECT_TRUE(requestSent());
    EXPECT_EQ(h.tw.prefs().getInt("USERCONSENT", -1), c.stored);  // never asked again
}

std::vector<GateCase> gateCases() {
    std::vector<GateCase> out;
    // Two orientations, three pop-up combinations and three stored values make 18 cases. The
    // combination with neither pop-up is left out, as each orientation already has a case without
    // its own.
    for (auto o : {UtilitiesOrientation::portrait, UtilitiesOrientation::landscape})
        for (auto [p, l] : {std::pair{true, true}, {true, false}, {false, true}})
            for (int stored : {-1, 0, 1}) out.push_back({o, p, l, stored});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Hub, ConsentGate, ::testing::ValuesIn(gateCases()),
                         [](const auto& info) { return gateName(info.param); });

TEST(ConsentAnswer, EitherButtonHidesThePopUpStoresTheAnswerAndStartsAtOnce) {
    for (bool accept : {true, false}) {
        // A new fixture for each answer, so the second round starts with no stored answer, a clean
        // click count and networks that have not started.
        HubFixture h;
        h.consent(-1);
        h.load();
        engine::Object* popUp = h.hub->consentPopUpPortrait.get();
        ASSERT_TRUE(popUp->activeSelf());
        // The pop-up covers the game: a tap on the button under it does nothing.
        h.tw.clickObject(h.underButton);
        EXPECT_EQ(h.underClicks, 0);
        EXPECT_FALSE(requestSent());

        h.tw.clickObject(popUp->find(accept ? "Window/Button_Accept" : "Window/Button_Refuse"));
        EXPECT_FALSE(popUp->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(h.tw.prefs().getInt("USERCONSENT", -1), accept ? 1 : 0);
        EXPECT_EQ(h.hub->USERCONSENT(), accept);
        EXPECT_TRUE(requestSent());  // no 1 s wait after an answer
        // A refusal starts the same services: the timer starts the networks 6 s on.
        h.runFor(5.9f);
        EXPECT_FALSE(h.hub->ADNETWORKSTARTED);
        h.runFor(0.2f);
        EXPECT_TRUE(h.hub->ADNETWORKSTARTED);
        EXPECT_TRUE(HubFixture::logged(kExpired));
        h.tw.clickObject(h.underButton);
        EXPECT_EQ(h.underClicks, 1);
    }
}

TEST(ConsentAnswer, IsOnDiskAtOnceSoAKillRightAfterItDoesNotAskAgain) {
    TempDir dir("consent_answer");
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "refuse");
        // Each answer gets its own file, since a second round on the same one would find the first
        // answer stored, and copying onto an existing copy would fail.
        const auto file = dir.path / (accept ? "accept.db" : "refuse.db");
        HubFixture h;
        // The store is opened on a real file before the load, so the answer given later is written
        // to disk and not just kept in memory.
        ASSERT_TRUE(h.tw.prefs().open(file));
        h.consent(-1);
        h.load();
        engine::Object* popUp = h.hub->consentPopUpPortrait.get();
        h.tw.clickObject(popUp->find(accept ? "Window/Button_Accept" : "Window/Button_Refuse"));
        // What a kill now leaves; the game holds the file's lock, so a copy is read.
        const auto copy = file.string() + ".killed";
        std::filesystem::copy_file(file, copy);
        engine::Prefs onDisk;
        ASSERT_TRUE(onDisk.open(copy));
        EXPECT_EQ(onDisk.getInt(TKUtilities::kConsentKey, -1), accept ? 1 : 0);
    }
}

// ---- waits and one start -----------------------------------------------------------------------

TEST(HubStartUp, WaitsCountGameTimeAndStandStillAtTimeScaleZero) {
    HubFixture h;
    h.consent(1);
    h.load();
    engine::Time::setTimeScale(0);
    h.runFor(5);
    EXPECT_FALSE(requestSent());
    engine::Time::setTimeScale(1);
    // Passes the 1 s wait and leaves about 0.05 s already counted on the 6 s timer that starts
    // with the request.
    h.runFor(1.05f);
    EXPECT_TRUE(requestSent());
    engine::Time::setTimeScale(0);
    h.runFor(30);
    EXPECT_FALSE(h.hub->ADNETWORKSTARTED);
    engine::Time::setTimeScale(1);
    // With the 0.05 s from before, the timer stands at about 5.95 s, just short of 6. The next 0.1
    // s takes it over, which shows that the 30 s at time scale 0 added nothing.
    h.runFor(5.9f);
    EXPECT_FALSE(h.hub->ADNETWORKSTARTED);
    h.runFor(0.1f);
    EXPECT_TRUE(h.hub->ADNETWORKSTARTED);
    EXPECT_EQ(HubFixture::loggedCount(kExpired), 1u);
}

TEST(HubStartUp, RequestCarriesTheFormInOrder) {
    HubFixture h;
    h.consent(0);
    h.load();
    h.runFor(1.1f);
    ASSERT_EQ(h.web.calls().size(), 1u);
    const auto& call = h.web.calls()[0];
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.url, "https://studio.test/GSrvrsControl/ADN/Seladn.php");
    using F = std::pair<std::string, std::string>;
    // Comparing whole vectors also checks the order and that there are no further fields. A
    // refusal is stored here, and the request is sent all the same.
    EXPECT_EQ(call.form.fields, (std::vector<F>{{"bundle", "com.jorrandel.pellwick"},
                                                {"platform", "Android"},
                                                {"domain", "Durvo"}}));
    EXPECT_DOUBLE_EQ(call.options.totalTimeout, 0.5);
    EXPECT_EQ(call.options.maxBytes, 64u * 1024u);
}

// The patterns use short names, separated by commas and in order of priority. The hub turns
// "TKVungle" into its adapter "TKVungleImplementation", so the lists checked in the tests carry
// the longer names.
const char* kPatternsReply =
    "<AdNetwork><bannerPriorityPattern>TKAdmob</bannerPriorityPattern>"
    "<interstitialRateGameOver>5</interstitialRateGameOver>"
    "<interstitialPriorityPattern>TKVungle,TKAdmob</interstitialPriorityPattern>"
    "<videoPriorityPattern>TKAdColony</videoPriorityPattern>"
    "<showCrossPromo>0</showCrossPromo></AdNetwork>";

TEST(HubStartUp, ReplyBeforeTheTimerStartsOnceFromTheReply) {
    HubFixture h;
    h.consent(1);
    h.load();
    h.runFor(1.1f);
    // Drops the entries of the adapters starting up, so that the journal checked below holds just
    // the requests caused by the reply.
    h.journal.clear();
    ASSERT_TRUE(h.web.reply(0, {200, kPatternsReply, ""}));
    h.tw.step();
    EXPECT_TRUE(h.hub->ADNETWORKSTARTED);
    EXPECT_EQ(h.hub->INTERSTITIALRATE, 5);
    EXPECT_EQ(HubFixture::names(h.hub->interstitialImplementsPrioritized),
              (std::vector<std::string>{"TKVungleImplementation", "TKAdmobImplementation"}));
    EXPECT_EQ(HubFixture::names(h.hub->videoAdImplementsPrioritized),
              (std::vector<std::string>{"TKAdColonyImplementation"}));
    // One request per kind: the banner from its pattern, and for interstitials and videos the
    // first adapter in the list. TKAdmob is second for interstitials, so it is not asked for one.
    EXPECT_EQ(h.journal,
              (std::vector<std::string>{"Admob.RequestBanner", "Vungle.RequestInterstitial",
                                        "AdColony.RequestVideoAd"}));
    // Runs well past the 6 s timer. The journal staying at 3 entries proves that the timer's start
    // found the flag set and did nothing.
    h.runFor(7);
    EXPECT_EQ(HubFixture::loggedCount(kFetched), 1u);
    EXPECT_FALSE(HubFixture::logged(kExpired));  // the timer's call is silent
    EXPECT_EQ(h.journal.size(), 3u);
}

TEST(HubStartUp, ReplyAfterTheTimerFindsTheDefaultListsAndStartsNothingMore) {
    HubFixture h;
    h.consent(1);
    h.load();
    // 1 s of waiting and 6 s of timer end at 7 s, so at 7.1 s the default start has happened while
    // the reply is still open in the fake.
    h.runFor(7.1f);
    ASSERT_TRUE(h.hub->ADNETWORKSTARTED);
    // All adapters are started before the first request is made. The interstitial and video
    // requests go to the first entries of the default lists checked below.
    EXPECT_EQ(h.journal, (std::vector<std::string>{
                             "Admob.Start", "Engine.Start", "Vungle.Start", "AdColony.Start",
                             "Chartboost.Start", "AppLovin.Start", "AppLovin.RequestBanner",
                             "Engine.RequestInterstitial", "Engine.RequestVideoAd"}));
    h.journal.clear();
    h.clearLogs();
    ASSERT_TRUE(h.web.reply(0, {200, kPatternsReply, ""}));
    h.tw.step();
    EXPECT_EQ(HubFixture::names(h.hub->interstitialImplementsPrioritized),
              (std::vector<std::string>{"TKEngineAdsImplementation", "TKVungleImplementation",
                                        "TKAdColonyImplementation"}));
    EXPECT_EQ(HubFixture::names(h.hub->videoAdImplementsPrioritized),
              (std::vector<std::string>{"TKEngineAdsImplementation", "TKAppLovinImplementation",
                                        "TKVungleImplementation", "TKAdColonyImplementation"}));
    // The rest still applies; no new banner request follows.
    EXPECT_EQ(h.hub->INTERSTITIALRATE, 5);
    // The late reply still changes which network is the banner's, but the empty journal shows that
    // the banner already requested from AppLovin is not replaced.
    EXPECT_EQ(TKUtilities::AdapterName(h.hub->BANNERNETWORK.get()), "TKAdmobImplementation");
    EXPECT_TRUE(h.journal.empty());
    EXPECT_FALSE(HubFixture::logged(kFetched));
    EXPECT_FALSE(HubFixture::logged("LIVE INTERSTITIAL PRIORITIES ARE ---"));
}

TEST(HubStartUp, LogSequenceWithAdsOnAndOff) {
    for (bool adsOn : {true, false}) {
        HubFixture h;
        h.realAdapters = true;
        h.consent(1);
        GamePrefs::Instance().showAds(adsOn);
        h.load();
        h.runFor(7.1f);
        // Collects what comes after the line beginning with "URL = ", not that line itself, so
        // start-up messages from before the request cannot disturb the comparison.
        std::vector<std::string> afterFetch;
        bool seen = false;
        for (const auto& l : HubFixture::logs()) {
            if (l.rfind("URL = ", 0) == 0)
                seen = true;
            else if (seen)
                afterFetch.push_back(l);
        }
        std::vector<std::string> expected;
        // The default lists are logged after they are made; the requests come from them.
        if (adsOn) {
            expected = {"Applovin Banner Requested",
                        "Default Interstitial Template Loaded",
                        "EngineAds Interstitial Requested",
                        "Top Priority Int Requested in the start",
                        "Default Video Ad Template Loaded",
                        "EngineAds Video Requested",
                        "Top Priority Video Requested in the start",
                        kExpired};
        } else {
            // With ads off the banner and interstitial lines are gone, while videos are still set
            // up and requested. The final line is the same, so the networks count as started
            // either way.
            expected = {"Default Video Ad Template Loaded", "EngineAds Video Requested",
                        "Top Priority Video Requested in the start", kExpired};
        }
        EXPECT_EQ(afterFetch, expected) << (adsOn ? "ads on" : "ads off");
        EXPECT_EQ(h.hub->interstitialImplementsPrioritized.has_value(), adsOn);
        EXPECT_EQ(h.hub->ADMOBTESTIDS.has_value(), adsOn);
        EXPECT_EQ(h.adapter<TKAdmobImplementation>()->TEST_DEVICE_IDS.size(), adsOn ? 7u : 0u);
        // The setting lives in a shared instance, so it is put back before anything else runs with
        // it.
        GamePrefs::Instance().showAds(true);
    }
}

TEST(HubStartUp, AReplyReadyAtOnceStillLandsAfterTheTemplateIsSet) {
    HubFixture h;
    h.consent(1);
    // The fake answers within the sending call itself. Were the reply handled there and then, the
    // default template set afterwards would overwrite the one from the reply.
    h.web.responder = [](const engine::WebFake::Call&) {
        return std::optional<engine::WebFake::Reply>(
            {200,
             "<AdNetwork><interstitialRateGameOver>3</interstitialRateGameOver>"
             "<forcedVideoAdTemplate>2</forcedVideoAdTemplate>"
             "<showCrossPromo>0</showCrossPromo></AdNetwork>",
             ""});
    };
    h.load();
    h.runFor(1.1f);
    // This is 1.1 s in, far from the end of the timer, so the start can only come from the reply.
    EXPECT_TRUE(h.hub->ADNETWORKSTARTED);
    EXPECT_EQ(TKUtilities::AdapterName(h.hub->FORCEDVIDEOADTEMPLATE.get()),
              "TKEngineAdsImplementation");
}

// A reply carrying a 60,000-character name is logged by its start only: the log window draws
// every entry, and the whole of it would be one enormous text.
TEST(HubStartUp, ALongReplyIsLoggedByItsStart) {
    HubFixture h;
    h.consent(1);
    const std::string reply =
        StudioServer::promoReply("Video", true, "banner.png", "promo.mp4", std::string(60000, 'y'));
    // The POST for the configuration gets the long reply, and any other request, such as one for
    // the promo's files, gets a 404, so nothing else has to be provided.
    h.web.responder = [&](const engine::WebFake::Call& c) {
        return std::optional<engine::WebFake::Reply>(c.method == "POST"
                                                         ? engine::WebFake::Reply{200, reply, ""}
                                                         : engine::WebFake::Reply{404, "", ""});
    };
    h.load();
    h.runFor(1.1f);
    ASSERT_TRUE(h.hub->Games);
    EXPECT_EQ(h.hub->Games->front().Name.size(), 60000u) << "the name itself is kept";
    size_t longest = 0;
    // Takes the longest matching line, so a single entry logged in full would fail the test. The
    // check for more than 0 makes sure that such a line exists at all.
    for (const auto& line : engine::Console::lines())
        if (line.text.find("Xml Text = ") != std::string::npos)
            longest = std::max(longest, line.text.size());
    EXPECT_GT(longest, 0u);
    // The extra 100 leaves room for the "Xml Text = " prefix and the ellipsis without tying the
    // test to their exact length.
    EXPECT_LT(longest, kLoggedReplyChars + 100);
    // The limit is inclusive: three characters at a limit of 3 stay as they are, while four are
    // cut to three and get an ellipsis, which is three bytes in UTF-8.
    EXPECT_EQ(AdConfigReply::shortened("abc", 3), "abc");
    EXPECT_EQ(AdConfigReply::shortened("abcd", 3), "abc\xE2\x80\xA6");
}

TEST(HubStartUp, NoStudioServerFailsAtOnceAndTheTimerStarts) {
    HubFixture h;
    h.settings.baseUrl = "";
    // Uses the engine's own web client in place of the fake, so the failure and the in-flight
    // count below come from the real code path.
    h.useNetwork = true;
    h.consent(1);
    h.load();
    h.runFor(1.1f);
    EXPECT_TRUE(HubFixture::logged("URL = ADN/Seladn.php"));
    // The reply text is logged after a failed request too, so this line shows that the hub has
    // already handled the failure.
    EXPECT_TRUE(HubFixture::logged("Xml Text = "));
    EXPECT_EQ(h.tw.world().service<engine::WebClient>().inFlight(), 0u);
    h.runFor(6);
    EXPECT_TRUE(HubFixture::logged(kExpired));
}

TEST(HubStartUp, AnAddressOutsideTheRulesIsNeverContacted) {
    for (const char* url : {"http://studio.example/GSrvrsControl/", "https://studio.example/x/"}) {
        HubFixture h;
        h.consent(1);
        // Sets the address on the hub directly, so the check has to happen in the hub's own
        // start-up and not where the settings are read.
        h.tweak = [&](TKUtilities& t, engine::Object&) { t.baseUrl = url; };
        h.load();
        h.runFor(1.1f);
        // The fake records each call it is given, so an empty list means that the address was
        // refused before a request was made.
        EXPECT_TRUE(h.web.calls().empty()) << url;
        EXPECT_TRUE(engine::Console::saw(engine::LogLevel::Error, "studio server address refused"));
        // A refused address counts as a failed request and does not stop the timer, so the
        // networks start from it at about 7 s.
        h.runFor(6);
        EXPECT_TRUE(HubFixture::logged(kExpired));
    }
}

TEST(HubStartUp, EmptyBundleStartsNeitherRequestNorTimer) {
    HubFixture h;
    h.consent(1);
    h.tweak = [](TKUtilities& t, engine::Object&) { t.gameBundle_Android = ""; };
    h.load();
    h.runFor(10);
    EXPECT_FALSE(requestSent());
    EXPECT_FALSE(h.hub->ADNETWORKSTARTED);
    // The default video template is still in place, so that step of the start-up does not depend
    // on the request or the timer.
    EXPECT_EQ(TKUtilities::AdapterName(h.hub->FORCEDVIDEOADTEMPLATE.get()),
              "TKVungleImplementation");
}

// ---- missing required children -----------------------------------------------------------------

TEST(HubStartUp, AMissingRequiredChildReadsAsNoneWithAnErrorAndTheStartGoesOn) {
    for (const char* missing : {"TKCrossPromoBannerCanvas", "TKCrossPromoVideoCanvas",
                                "TKCrossPromoVideoCanvas/CrossPromoVideoHolder",
                                "TKCrossPromoVideoCanvas/CrossPromoVideoPlayer"}) {
        HubFixture h;
        h.consent(1);
        // The child is removed before the hub looks its children up. Destroying the video canvas
        // takes its holder and player along with it.
        h.tweak = [&](TKUtilities&, engine::Object& o) { o.find(missing)->destroy(); };
        h.load();
        h.runFor(1.1f);
        EXPECT_TRUE(engine::Console::saw(engine::LogLevel::Error,
                                         std::string("required child \"") + missing + "\""))
            << missing;
        EXPECT_TRUE(requestSent()) << missing;
        const std::string m = missing;
        EXPECT_EQ(h.hub->bannerCanvas.get() == nullptr, m == "TKCrossPromoBannerCanvas");
        // The holder is lost when it or the whole video canvas is missing. For
        // "TKCrossPromoVideoCanvas" neither exception applies, so null is expected; a path with
        // "Player" in it leaves the holder in place, as does the banner canvas.
        EXPECT_EQ(h.hub->crossPromoVideoHolder.get() == nullptr,
                  m.find("Player") == std::string::npos && m != "TKCrossPromoBannerCanvas");
        h.runFor(6);
        EXPECT_TRUE(h.hub->ADNETWORKSTARTED) << missing;
        // Also called in the case where the banner canvas is null, to show that clean-up copes
        // with it.
        h.hub->DestroyBannerAd();
    }
}

// ---- sound pause -------------------------------------------------------------------------------

TEST(HubSound, ApplicationPauseSilencesAtOnceAndResumeBringsItBack) {
    HubFixture h;
    h.consent(1);
    h.load();
    h.tw.step();
    EXPECT_FALSE(engine::Audio::paused());
    h.tw.pause();
    EXPECT_TRUE(engine::Audio::paused());  // no frame runs while minimised
    h.tw.resume();
    EXPECT_FALSE(engine::Audio::paused());
    // Pause and resume in one frame end unpaused, also with an ad's delayed pause pending.
    h.hub->interstitialQueue.emplace_back(h.adapter<TKVungleImplementation>());
    // Showing the ad schedules a sound pause for a moment later. The resume has to win over it, or
    // the frames that follow would silence the game again.
    h.hub->ShowInterstitialAd(false);
    h.tw.pause();
    h.tw.resume();
    h.tw.step(3);
    EXPECT_FALSE(engine::Audio::paused());
    // Under the consent pop-up game time stands still; sound still comes back.
    HubFixture first;
    first.consent(-1);
    first.load();
    first.tw.pause();
    first.tw.resume();
    first.tw.step();
    EXPECT_FALSE(engine::Audio::paused());
}

// The window on SDL's dummy drivers: minimising reports a pause and no frame runs until the
// window comes back, so the silence has to start inside the report.
TEST(HubSound, MinimisingTheWindowSilencesSoundAndRestoringBringsItBack) {
    // SDL reads these when its subsystems start, so they have to be set before the window is
    // opened.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HubFixture h;
    h.consent(1);
    std::string why;
    auto win = engine::SdlWindow::open(h.tw.world(), {}, &why);
    ASSERT_TRUE(win) << why;
    h.load();
    h.tw.step();
    // Pushes an event as the system would and lets the window's own pump deliver it. The window id
    // must match, and no world step is run here, so the effect has to come from the event handling
    // alone.
    auto windowEvent = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = SDL_GetWindowID(win->window());
        SDL_PushEvent(&e);
        ASSERT_TRUE(win->pumpEvents());
    };
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(engine::Audio::paused());
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(engine::Audio::paused());
    // The window was opened on the fixture's world, so it is closed while that world still exists,
    // and before the driver settings are removed.
    win.reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

TEST(HubSound, AnAdPausesSoundAHundredthOfASecondLater) {
    HubFixture h;
    h.consent(1);
    h.load();
    h.tw.step();
    h.hub->videoAdQueue.emplace_back(h.adapter<TKAppLovinImplementation>());
    h.hub->ShowVideoAd(nullptr, nullptr);
    EXPECT_FALSE(engine::Audio::paused());
    // One frame of 0.02 s is longer than the 0.01 s delay, so a single step is enough to see the
    // pause take effect.
    h.tw.step(1, 0.02f);
    EXPECT_TRUE(engine::Audio::paused());
    h.hub->VideoAdCompleted(nullptr);
    // The end of the ad is delayed in the same way: the sound is still paused right after the call
    // and comes back with the next frame.
    EXPECT_TRUE(engine::Audio::paused());
    h.tw.step(1, 0.02f);
    EXPECT_FALSE(engine::Audio::paused());
}

// ---- duplicate hub -----------------------------------------------------------------------------

TEST(HubReload, ASecondHubRemovesItselfAndTheFirstKeepsItsState) {
    HubFixture h;
    h.consent(1);
    h.load();
    h.runFor(7.1f);
    // Kept apart from h.hub because the second load builds another hub, while the checks below are
    // about this one.
    TKUtilities* first = h.hub;
    ASSERT_TRUE(first->ADNETWORKSTARTED);
    // Marks the first hub with state that a new one would not have, so the checks below can tell
    // whether it was kept, reset or replaced.
    first->INTERSTITALCOUNTER = 41;
    first->videoAdQueue.emplace_back(h.adapter<TKVungleImplementation>());
    h.journal.clear();

    h.load();  // the scene again, with a new hub object
    h.tw.step();
    ASSERT_TRUE(TKUtilities::Instance);
    EXPECT_EQ(TKUtilities::Instance.get(), first);
    // Counts what is left after one frame, so the second hub must be gone from the scene and not
    // merely switched off.
    EXPECT_EQ(h.tw.scene().findComponents<TKUtilities>(true).size(), 1u);
    EXPECT_EQ(first->INTERSTITALCOUNTER, 41);
    EXPECT_EQ(first->videoAdQueue.size(), 1u);
    EXPECT_TRUE(first->ADNETWORKSTARTED);
    // The newcomer's adapters never started.
    EXPECT_TRUE(h.journal.empty());
    // Long enough for the 1 s wait and the 6 s timer of a second hub, had it begun its start-up.
    // The one call counted is the first hub's.
    h.runFor(8);
    EXPECT_EQ(h.web.calls().size(), 1u);  // no second request
}

}  // namespace
