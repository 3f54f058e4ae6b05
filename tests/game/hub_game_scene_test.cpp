// The services hub in the real game scene, against its load order: a first run is held at time
// scale 0 behind the consent pop-up before its first frame; a later run asks the (absent) studio
// server at 1 s and starts the networks from the timer at 7 s; a restart keeps the first hub.
#include <gtest/gtest.h>

#include "engine/console.h"
#include "engine/input.h"
#include "game/ads/TKUtilities.h"
#include "game/ads/TKVungleImplementation.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/scene/game_scene.h"
#include "game/screens/TutorialManager.h"
#include "game/support/hub_fixture.h"
#include "support/test_world.h"

using namespace Corvantis;

namespace {

void loadGame(TestWorld& tw) {
    reloadBoardContent();
    registerGameScene(tw.world(), GameOptions{});
    ASSERT_TRUE(tw.world().loadScene(kGameSceneName));
}

// Steps frames until the game clock reaches `t`.
void runUntil(TestWorld& tw, double t) {
    while (engine::Time::time() + 1e-9 < t) tw.step();
}

TEST(HubInTheGame, AFirstRunWaitsForConsentBeforeItsFirstFrame) {
    TestWorld tw;
    loadGame(tw);
    TKUtilities* hub = TKUtilities::Instance.get();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->consentPopUpPortrait);
    // No frame has run, and every start hook has: the hub came first.
    EXPECT_EQ(tw.world().timeState().frameCount, 0);
    EXPECT_TRUE(hub->consentPopUpPortrait->activeInHierarchy());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    tw.run(5);
    EXPECT_LT(engine::Time::time(), 1e-6);
    // The pop-up is on top of the board and the tutorial: it takes the tap.
    engine::Object* crate = tw.scene().find("Button_Crate");
    ASSERT_NE(crate, nullptr);
    auto hits = tw.input().hitAll(engine::worldRect(*crate).center());
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front()->name(), "Image_Backdrop");
    EXPECT_FALSE(HubFixture::logged("URL = ADN/Seladn.php"));

    tw.clickObject(hub->consentPopUpPortrait->find("Window/Button_Refuse"));
    EXPECT_EQ(tw.prefs().getInt("USERCONSENT", -1), 0);
    EXPECT_FALSE(hub->consentPopUpPortrait->activeSelf());
    EXPECT_TRUE(HubFixture::logged("URL = ADN/Seladn.php"));
}

TEST(HubInTheGame, ALaterRunAsksAtOneSecondAndStartsFromTheTimerAtSeven) {
    TestWorld tw;
    tw.prefs().setInt("USERCONSENT", 1);
    TutorialManager::setTUT_1_COMPLETE(true);
    TutorialManager::setTUT_2_COMPLETE(true);
    loadGame(tw);
    TKUtilities* hub = TKUtilities::Instance.get();
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(hub->consentPopUpPortrait->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    runUntil(tw, 0.98);
    EXPECT_FALSE(HubFixture::logged("URL = ADN/Seladn.php"));
    runUntil(tw, 1.02);
    EXPECT_TRUE(HubFixture::logged("URL = ADN/Seladn.php"));
    tw.step(2);
    EXPECT_TRUE(HubFixture::logged("Xml Text = "));  // no studio server: failed at once
    runUntil(tw, 6.98);
    EXPECT_FALSE(hub->ADNETWORKSTARTED);
    runUntil(tw, 7.05);
    EXPECT_TRUE(hub->ADNETWORKSTARTED);
    EXPECT_TRUE(HubFixture::logged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"));
    EXPECT_EQ(hub->interstitialImplementsPrioritized->size(), 3u);
}

TEST(HubInTheGame, ARestartKeepsTheFirstHubAndStartsNoSecondOne) {
    TestWorld tw;
    tw.prefs().setInt("USERCONSENT", 1);
    loadGame(tw);
    TKUtilities* hub = TKUtilities::Instance.get();
    tw.run(7.2f);
    ASSERT_TRUE(hub->ADNETWORKSTARTED);
    hub->INTERSTITALCOUNTER = 5;
    auto* vungle = hub->object()->getComponent<TKVungleImplementation>();
    ASSERT_NE(DataProvider::instance.get(), nullptr);
    DataProvider::instance->ResetANDRestart();
    tw.step(2);
    EXPECT_EQ(TKUtilities::Instance.get(), hub);
    EXPECT_EQ(tw.scene().findComponents<TKUtilities>(true).size(), 1u);
    EXPECT_EQ(tw.scene().findComponents<TKVungleImplementation>(true).size(), 1u);
    EXPECT_EQ(hub->object()->getComponent<TKVungleImplementation>(), vungle);
    EXPECT_TRUE(hub->ADNETWORKSTARTED);
    EXPECT_EQ(hub->INTERSTITALCOUNTER, 5);
    EXPECT_EQ(tw.prefs().getInt("USERCONSENT", -1), 1);  // the reset keeps the answer
    EXPECT_FALSE(hub->consentPopUpPortrait->activeSelf());
    size_t urls = HubFixture::loggedCount("URL = ADN/Seladn.php");
    tw.run(8);
    EXPECT_EQ(HubFixture::loggedCount("URL = ADN/Seladn.php"), urls);  // one request per run
}

}  // namespace
