// The hub's small services: the privacy page per studio label, the rate prompt's count, the share
// text, the message pop-up, the pre-loader, and the consent pop-up's link and entrance.
#include <gtest/gtest.h>

#include <climits>

#include "engine/platform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/Content.h"
#include "game/economy/GamePrefs.h"
#include "game/scene/game_scene.h"
#include "game/screens/TKMessagePanel.h"
#include "game/support/hub_fixture.h"
#include "services/sharing.h"

using namespace Corvantis;

namespace {

// The three addresses differ from one another, so the URL found in the opened list tells which
// label's branch ran.
const std::string kDurvo = "http://durvo.test/privacypolicy/";
const std::string kTalvesk = "http://talvesk.test/privacy-policy/";
const std::string kKelmora = "https://kelmora.test/privacy-policy/";
const std::string kDownload = "https://games.test/DownloadGame?gameID=";
// The package id at the end is also written out in the share test's expected texts, so the two
// must change together.
const std::string kStorePage = "market://details?id=com.jorrandel.pellwick";

// A hub whose start-up has run (consent stored), with test pages.
struct Services {
    // The settings are filled in before anything loads, because the hub takes its pages from them
    // during the load. Nothing is loaded here, so a test can still set a tweak or install a fake
    // service first. The value 1 stores a given consent; the tests that pass -1 get the question
    // itself.
    explicit Services(int consent = 1) {
        h.settings.privacyPageDurvo = kDurvo;
        h.settings.privacyPageTalvesk = kTalvesk;
        h.settings.privacyPageKelmora = kKelmora;
        h.settings.downloadPage = kDownload;
        h.consent(consent);
    }
    // The extra 1.1 seconds of game time let the hub's delayed start-up finish. Right after the
    // load the pre-loader canvas, for one, is not yet known to the hub. Tests about the open
    // consent question call h.load() alone.
    void start() {
        h.load();
        h.runFor(1.1f);
    }
    // This is a reference to the platform's growing list, not a snapshot: a test that wants to
    // compare before and after a call has to copy the size first.
    const std::vector<std::string>& opened() {
        return h.tw.world().service<engine::Platform>().openedUrls();
    }
    HubFixture h;
};

TEST(HubPrivacy, OpensThePageOfTheExactStudioLabel) {
    struct Case {
        const char* domain;
        const std::string* page;  // null: nothing opens
    };
    // The last three labels differ from a known one by case, by a trailing space or by being
    // empty. They must open nothing, which shows that the label is neither trimmed nor folded to
    // one case.
    for (const Case& c :
         {Case{"Durvo", &kDurvo}, Case{"Talvesk", &kTalvesk}, Case{"Kelmora", &kKelmora},
          Case{"talvesk", nullptr}, Case{"Talvesk ", nullptr}, Case{"", nullptr}}) {
        Services s;
        s.start();
        // The label is changed after the start-up, so the click has to read the current value and
        // not one resolved earlier.
        s.h.hub->domain = c.domain;
        s.h.hub->Button_PrivacyPolicyLinkClicked();
        EXPECT_EQ(s.opened(),
                  c.page ? std::vector<std::string>{*c.page} : std::vector<std::string>{})
            << '"' << c.domain << '"';
    }
}

TEST(HubPrivacy, TheConsentLinkOpensThePageAndLeavesTheQuestionOpen) {
    for (auto orientation : {UtilitiesOrientation::portrait, UtilitiesOrientation::landscape}) {
        Services s(-1);
        // The lambda holds the loop's variable by reference, which works because the load that
        // runs it happens within the same pass. The orientation has to be set this early since it
        // decides which of the two pop-ups is shown.
        s.h.tweak = [&](TKUtilities& t, engine::Object&) {
            t.orientation = orientation;
            t.domain = "Kelmora";
        };
        s.h.load();
        engine::Object* popUp = orientation == UtilitiesOrientation::portrait
                                    ? s.h.hub->consentPopUpPortrait.get()
                                    : s.h.hub->consentPopUpLandscape.get();
        ASSERT_TRUE(popUp->activeSelf());
        s.h.tw.step(30);  // the entrance has played though game time stands still
        s.h.tw.clickObject(popUp->find("Window/Button_PrivacyPolicy"));
        EXPECT_EQ(s.opened(), std::vector<std::string>{kKelmora});
        EXPECT_TRUE(popUp->activeSelf());
        // Following the link is no answer: no consent is stored and the game stays frozen at time
        // scale 0 until a button of the question itself is used.
        EXPECT_FALSE(s.h.tw.prefs().hasKey("USERCONSENT"));
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        // The tap on the link must not also reach the game's button beneath the pop-up.
        EXPECT_EQ(s.h.underClicks, 0);
    }
}

TEST(HubPopUps, EntrancesPlayOnRealTimeEachTimeTheyShow) {
    Services s(-1);
    s.h.load();
    engine::Object* popUp = s.h.hub->consentPopUpPortrait.get();
    auto* fade = popUp->getComponent<engine::FadeGroup>();
    engine::Object* window = popUp->findChild("Window");
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->alpha, 0.01f);  // starts clear, at time scale 0
    s.h.tw.step(30);
    EXPECT_FLOAT_EQ(fade->alpha, 1);
    EXPECT_FLOAT_EQ(window->rect().localScale.x, 1);

    // Accepting ends the consent question, so the second half can look at the message pop-up by
    // itself.
    s.h.tw.clickObject(popUp->find("Window/Button_Accept"));
    s.h.runFor(1);
    engine::Object* panel = s.h.hub->tkMessagePanel.get();
    // Two rounds are needed: the first leaves the fade at 1, so only the second shows that the
    // entrance starts again from clear at each showing.
    for (int shown = 0; shown < 2; ++shown) {
        s.h.hub->ShowMessagePopUp("T", "M");
        EXPECT_LT(panel->getComponent<engine::FadeGroup>()->alpha, 0.01f);
        s.h.tw.step(30);
        EXPECT_FLOAT_EQ(panel->getComponent<engine::FadeGroup>()->alpha, 1);
        s.h.hub->HideMessagePopUp();
    }
}

TEST(HubRate, OpensTheStorePageEveryTenthControlledCallUnlessRated) {
    struct Case {
        bool rated;
        std::vector<int> opensAt;  // controlled call numbers that open the page
    };
    for (const Case& c : {Case{false, {10, 20, 30}}, Case{true, {}}}) {
        Services s;
        s.start();
        GamePrefs::Instance().rateClicked(c.rated);
        // The call numbers in the table and the remainder checked below are worked out for a rate
        // of 10, so a changed default stops the test here.
        ASSERT_EQ(s.h.hub->RATERATE, 10);
        std::vector<int> opensAt;
        for (int call = 1; call <= 30; ++call) {
            // The size is copied before the call. Comparing it afterwards ties each opened page to
            // the exact call that opened it.
            const size_t before = s.opened().size();
            s.h.hub->RateGame(true);
            if (s.opened().size() > before) opensAt.push_back(call);
            // Call 9 leaves 9, call 10 leaves 0 and call 11 leaves 1.
            EXPECT_EQ(s.h.hub->RATECOUNTER, call % 10) << call;  // restarts even when rated
        }
        EXPECT_EQ(opensAt, c.opensAt) << "rated " << c.rated;
        for (const std::string& url : s.opened()) EXPECT_EQ(url, kStorePage);
    }
}

TEST(HubRate, AnUncontrolledCallOpensAtOnceAndLeavesTheCountAlone) {
    Services s;
    s.start();
    // With the rated flag set, the two uncontrolled calls below must still open the page: the flag
    // holds back controlled calls only.
    GamePrefs::Instance().rateClicked(true);
    for (int i = 0; i < 4; ++i) s.h.hub->RateGame(true);
    s.h.hub->RateGame(false);
    s.h.hub->RateGame(false);
    EXPECT_EQ(s.opened(), (std::vector<std::string>{kStorePage, kStorePage}));
    EXPECT_EQ(s.h.hub->RATECOUNTER, 4);
    GamePrefs::Instance().rateClicked(false);
    // The four controlled calls made earlier still count, so these six bring the total to ten and
    // the page opens once more, after the two uncontrolled openings.
    for (int i = 0; i < 6; ++i) s.h.hub->RateGame(true);
    EXPECT_EQ(s.opened().size(), 3u);  // the tenth controlled call

    // A rate that is never reached wraps the count instead of overflowing.
    s.h.hub->RATERATE = 0;
    // One more call takes the largest int to the smallest. That value does not meet the rate of 0
    // either, so the number of opened pages stays at 3.
    s.h.hub->RATECOUNTER = INT_MAX;
    s.h.hub->RateGame(true);
    EXPECT_EQ(s.h.hub->RATECOUNTER, INT_MIN);
    EXPECT_EQ(s.opened().size(), 3u);
}

TEST(HubShare, AppendsTheDownloadLinkAndHandsTheShareOn) {
    struct Case {
        const char* message;
        std::string text;
    };
    // The separating space is added even to an empty message, so the second text begins with a
    // space.
    for (const Case& c : {Case{"Come merge with me!",
                               "Come merge with me! " + kDownload + "com.jorrandel.pellwick"},
                          Case{"", " " + kDownload + "com.jorrandel.pellwick"}}) {
        Services s;
        // The test keeps its own share of the fake, so it can read the requests and answer them
        // after the slot has taken it.
        auto fake = std::make_shared<services::ShareFake>();
        s.h.tw.world().service<services::SharingSlot>().install(fake);
        s.start();
        // A count rather than a flag, so a callback that ran twice would show as 2.
        int succeeded = 0;
        s.h.hub->ShareOnSocialPlatform([&] { ++succeeded; }, "Title", c.message,
                                       ShareTarget::WATSAPP);
        ASSERT_EQ(fake->requests.size(), 1u);
        EXPECT_EQ(fake->requests[0].title, "Title");
        EXPECT_EQ(fake->requests[0].message, c.text);
        EXPECT_EQ(fake->requests[0].target, static_cast<int>(ShareTarget::WATSAPP));
        EXPECT_TRUE(HubFixture::logged(c.text));
        // The fake holds the request until the test reports a result; the success callback is due
        // on that report.
        fake->report(true);
        EXPECT_EQ(succeeded, 1);
    }
}

// Notes the panel's title at each showing, to tell whether the texts came before or after.
struct TitleAtEnable : engine::ComponentOf<TitleAtEnable> {
    std::vector<std::string> seen;
    void onEnable() override {
        auto* m = object()->getComponent<Talvesk::UI::TKMessagePanel>();
        seen.push_back(m && m->text_title ? m->text_title->text : "<none>");
    }
};

TEST(HubMessage, ShowsThePanelBeforeItSetsTheTextsAndOkHidesIt) {
    Services s;
    s.start();
    engine::Object* panel = s.h.hub->tkMessagePanel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    // The panel is still hidden when the probe is added, so the probe's first entry comes from the
    // first showing.
    auto* noted = panel->addComponent<TitleAtEnable>();
    auto* message = panel->getComponent<Talvesk::UI::TKMessagePanel>();

    s.h.hub->ShowMessagePopUp("FIRST", "one");
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(message->text_title->text, "FIRST");
    EXPECT_EQ(message->text_message->text, "one");
    s.h.tw.step(30);
    // The game under the pop-up takes no tap, beside the window either.
    const engine::Vec2 beside = engine::worldRect(*s.h.underButton).center() + engine::Vec2{0, 180};
    s.h.tw.click(beside);
    EXPECT_EQ(s.h.underClicks, 0);
    EXPECT_TRUE(panel->activeSelf());
    s.h.tw.clickObject(panel->find("Window/Button_OK"));
    EXPECT_FALSE(panel->activeSelf());
    s.h.hub->ShowMessagePopUp("SECOND", "two");
    // At the first showing the title was still empty, and at the second it still read "FIRST".
    // Code that runs when the panel is enabled therefore sees the previous texts, not the new
    // ones.
    EXPECT_EQ(noted->seen, (std::vector<std::string>{"", "FIRST"}));
    EXPECT_EQ(message->text_title->text, "SECOND");

    // Without a panel both do nothing.
    s.h.hub->tkMessagePanel.reset();
    s.h.hub->HideMessagePopUp();
    s.h.hub->ShowMessagePopUp("THIRD", "three");
    // The reset drops only the hub's reference; the object lives on in the scene. It was left open
    // with the second message, so a hide or a new text that still got through would show here.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(message->text_title->text, "SECOND");
}

TEST(HubPreLoader, WorksOnlyOnceTheStartUpHasFoundIt) {
    for (bool present : {true, false}) {
        Services s;
        // The canvas is removed before the start-up looks for it. In that round the show and hide
        // calls below check only that a missing canvas is tolerated.
        s.h.tweak = [&](TKUtilities&, engine::Object& hubObject) {
            if (!present) hubObject.findChild("TKPreLoaderCanvas")->destroy();
        };
        s.h.load();
        engine::Object* canvas = s.h.hubObject->findChild("TKPreLoaderCanvas");
        EXPECT_EQ(canvas != nullptr, present);
        s.h.hub->ShowPreLoader();  // before the start-up's look-up
        if (canvas) {
            EXPECT_FALSE(canvas->activeSelf());
        }
        s.h.runFor(1.1f);
        EXPECT_EQ(static_cast<bool>(s.h.hub->tkPreLoaderCanvas), present);
        s.h.hub->ShowPreLoader();
        if (canvas) {
            EXPECT_TRUE(canvas->activeSelf());
        }
        s.h.hub->HidePreLoader();
        if (canvas) {
            EXPECT_FALSE(canvas->activeSelf());
        }
    }
}

TEST(HubShareCanvas, TheStartUpGivesTheShippedPictureAndHidesTheCanvas) {
    Services s;
    s.start();
    engine::Object* image =
        s.h.hubObject->find("TKSocialShareCanvas/SocialSharePanel/Image_SocialShareTexture");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(s.h.hub->image_socialShareTexture.get(), image);
    auto* picture = image->getComponent<engine::Image>();
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->name, "TKResources/socialShareTexture.png");
    // A matching name alone would not prove that the picture exists, so the name is also looked up
    // among the resources.
    EXPECT_TRUE(engine::Platform::findResource(picture->sprite->name));
    EXPECT_FALSE(s.h.hub->socialSharePanel->activeSelf());
}

TEST(HubServicesInTheGame, TheShippedPagesReachTheHubAndTheLinkOpensTheLabelsPage) {
    TestWorld tw;
    reloadBoardContent();
    registerGameScene(tw.world(), GameOptions{});
    ASSERT_TRUE(tw.world().loadScene(kGameSceneName));
    TKUtilities* hub = TKUtilities::Instance.get();
    ASSERT_NE(hub, nullptr);
    // Expected values come from the shipped settings instead of literals, so changed addresses
    // need no change here.
    const StudioSettings& shipped = loadStudioSettings();
    EXPECT_EQ(hub->domain, shipped.domain);
    EXPECT_EQ(hub->downloadGamePage, shipped.downloadPage);
    tw.step(30);
    tw.clickObject(hub->consentPopUpPortrait->find("Window/Button_PrivacyPolicy"));
    // Any label other than the first two falls through to the Kelmora page. The shipped label must
    // thus be one of the three exact names: another one would open nothing and fail the comparison
    // below.
    const std::string& page = shipped.domain == "Durvo"     ? shipped.privacyPageDurvo
                              : shipped.domain == "Talvesk" ? shipped.privacyPageTalvesk
                                                            : shipped.privacyPageKelmora;
    EXPECT_EQ(tw.world().service<engine::Platform>().openedUrls(), std::vector<std::string>{page});
    EXPECT_TRUE(hub->consentPopUpPortrait->activeSelf());
}

}  // namespace
