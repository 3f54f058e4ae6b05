// The real game scene headless over the ad simulations, per fill mode: the videos the game offers
// pay when the network fills and give way to the "not available" notice otherwise; a merge that
// unlocks a high unit brings the ad tip, then the interstitial; a reload mid-video leaves nothing
// behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/random.h"
#include "game/ads/AdsControl.h"
#include "game/board/Box.h"
#include "game/board/DragableUnit.h"
#include "game/board/LandFillManager.h"
#include "game/board/UnitManager.h"
#include "game/economy/GiftboxPanel.h"
#include "game/scene/game_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "services/ads/ad_services.h"
#include "support/game_fixture.h"

using namespace Corvantis;
using services::AdFill;

namespace {

// A returning player's empty board in the game scene, its ads from the simulations.
struct Game {
    GameFixture g;
    explicit Game(AdFill fill) {
        auto& ads = g.tw.world().service<services::AdServices>();
        ads.useSimulations();
        ads.overrideFill(fill);
        g.completeTutorial();
        g.emptyBoard();
        g.prefs().setInt("TotalFills", 0);
        g.prefs().setInt("USERCONSENT", 1);  // answered in an earlier run: no consent pop-up
        registerGameScene(g.tw.world(), GameOptions{});
        EXPECT_TRUE(g.tw.world().loadScene(kGameSceneName));
        g.analytics->answer(services::DependencyStatus::Available);
        g.board.grid = GridManager::instance.get();
        g.board.units = UnitManager::instance.get();
        g.board.data = DataProvider::instance.get();
        g.tw.run(2.0f);  // a filled load takes a second
    }
    TestWorld& tw() { return g.tw; }
    GUIManager& gui() { return *GUIManager::Instance(); }
    ScreenId top() { return gui().CURRENTSCREENNAME(); }
    bool showing() { return tw().world().service<services::AdServices>().fullScreenAdShowing(); }
    size_t logged(const std::string& event) {
        const auto events = g.analyticsEvents();
        return static_cast<size_t>(std::count(events.begin(), events.end(), event));
    }
    // The "not available" notice is on top; closes it.
    bool notAvailableShown() {
        if (top() != ScreenId::MessagePanel) return false;
        auto* m = gui().CURRENTPANEL()->getComponent<MessagePanel>();
        const bool ok = m->title_Text->text == "VIDEO NOT AVAILABLE" &&
                        m->message_Text->text == "TRY AGAIN LATER !";
        gui().Back();
        return ok;
    }
    // Waits out a video: its length, the reward's 0.25 s and a little more.
    void watch() { tw().run(5.6f); }
    // Opens a crate of the kind in slot 0 and presses the reveal's video offer.
    void upgradeCrate(BoxType kind, int slot) {
        g.gameData().setHighestUnitUnlocked(12);
        g.slotData(slot).setBoxLevel(0);
        BoxManager::instance->SpawnBox(g.slot(slot), kind);
        engine::Object* item = g.slot(slot)->item();
        ASSERT_NE(item, nullptr);
        Box* box = item->getComponent<Box>();
        ASSERT_NE(box, nullptr);
        box->BoxClick_Button();
        if (kind == BoxType::Gift) box->ShowGiftBox(3);
        tw().run(1.1f);
        auto* panel = tw().scene().findComponent<GiftboxPanel>(true);
        panel->object()->find("Window/Button_Upgrade")->getComponent<engine::Button>()->click();
    }
    void closeCratePanel() {
        auto* panel = tw().scene().findComponent<GiftboxPanel>(true);
        if (engine::Object* take = panel->object()->find("Window/Button_Collect"))
            take->getComponent<engine::Button>()->click();
        tw().step();
    }
    int storedFills() { return g.prefs().getInt("TotalFills", -1); }
};

const std::vector<AdFill> kModes = {AdFill::Fill, AdFill::NoFill, AdFill::Fail, AdFill::Slow};

}  // namespace

TEST(AdsGameScene, VideosPayWhenTheNetworkFillsElseTheNoticeShows) {
    for (AdFill mode : kModes) {
        SCOPED_TRACE(services::adFillName(mode));
        const bool fills = mode == AdFill::Fill;
        Game game(mode);
        ASSERT_NE(AdsControl::Instance(), nullptr);
        EXPECT_EQ(AdsControl::Instance()->GetRewardAvailable(), fills);

        // Land fill.
        LandFillManager::Instance->WatchVideoToFillLand();
        if (fills) {
            EXPECT_TRUE(game.showing());
            game.watch();
            EXPECT_FALSE(game.showing());
            EXPECT_EQ(game.storedFills(), 10);
        } else {
            EXPECT_TRUE(game.notAvailableShown());
            EXPECT_EQ(game.logged("VideoNotAvailableLandFill"), 1u);
            EXPECT_EQ(game.storedFills(), 0);
        }
        game.tw().run(1.5f);  // the next video loads

        // The mystery and gift upgrades.
        for (auto [kind, slot, paid, missing] :
             {std::tuple{BoxType::Mystry, 3, "MysteryBoxUpgraded",
                         "VideoNotAvailableMysteryBoxUpgrade"},
              {BoxType::Gift, 4, "GiftBoxUpgraded", "VideoNotAvailableGiftBoxUpgrade"}}) {
            SCOPED_TRACE(paid);
            game.upgradeCrate(kind, slot);
            if (fills) {
                game.watch();
                EXPECT_EQ(game.logged(paid), 1u);
            } else {
                EXPECT_TRUE(game.notAvailableShown());
                EXPECT_EQ(game.logged(missing), 1u);
            }
            game.closeCratePanel();
            game.tw().run(1.5f);
        }

        // The automatic-merge offer on the 30th drop, with a draw above 50.
        game.g.unit(5)->setStatus(UnitStatus::unlocked);
        game.g.gameData().setCurrentPlayerLevelIndex(4);
        // Two free slots: crates have been dropping meanwhile.
        std::vector<int> free;
        for (int i = 0; i < static_cast<int>(game.g.grid().gridSlots.size()); ++i)
            if (!game.g.slot(i)->item()) free.push_back(i);
        ASSERT_GE(free.size(), 2u);
        game.g.placeUnit(free[0], 4);
        game.g.placeUnit(free[1], 4);
        game.g.board.data->dragMergeCount = 29;
        std::uint64_t seed = 1;
        for (;; ++seed) {
            engine::Random::seed(seed);
            if (engine::Random::range(0, 100) > 50) break;
        }
        game.g.layout();
        const engine::Vec2 from = engine::worldRect(*game.g.slot(free[0])->object()).center();
        const engine::Vec2 to = engine::worldRect(*game.g.slot(free[1])->object()).center();
        game.tw().press(from);
        for (int i = 1; i <= 5; ++i) game.tw().move(from + (to - from) * (i / 5.0f));
        engine::Random::seed(seed);
        game.tw().release(to);
        if (fills) {
            ASSERT_EQ(game.top(), ScreenId::MessagePanel);
            const float before = game.g.board.data->audoMergeSecond;
            game.gui().CURRENTPANEL()->getComponent<MessagePanel>()->Button_Confirm();
            game.watch();
            EXPECT_GE(game.g.board.data->audoMergeSecond, before + 170);
        } else {
            EXPECT_EQ(game.top(), ScreenId::VipMember) << "the offer gives way to the VIP screen";
        }
    }
}

TEST(AdsGameScene, SlowFillPaysOnceTheVideoHasLoaded) {
    Game game(AdFill::Slow);
    EXPECT_FALSE(AdsControl::Instance()->GetRewardAvailable());
    game.tw().run(30.0f);
    EXPECT_TRUE(AdsControl::Instance()->GetRewardAvailable());
    LandFillManager::Instance->WatchVideoToFillLand();
    game.watch();
    EXPECT_EQ(game.storedFills(), 10);
}

TEST(AdsGameScene, AnUnlockingMergeBringsTheTipThenTheInterstitial) {
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed);
        Game game(AdFill::Fill);
        if (removed) game.g.prefs().setInt("RemoveAds", 1);
        game.g.placeUnit(0, 8);
        game.g.placeUnit(1, 8);
        game.g.layout();
        const engine::Vec2 from = engine::worldRect(*game.g.slot(0)->object()).center();
        const engine::Vec2 to = engine::worldRect(*game.g.slot(1)->object()).center();
        game.tw().drag(from, to);
        ASSERT_EQ(game.g.unitIn(1), game.g.unit(9));
        // The new-unit pop-up comes first; the ad tip is stacked with it.
        bool tip = false;
        for (auto& h : game.gui().navPanel)
            if (h && h->getComponent<Screen>()->screenName == ScreenId::ShowAdsTip) tip = true;
        EXPECT_EQ(tip, !removed);
        EXPECT_FALSE(game.showing());
        game.tw().run(3.6f);
        EXPECT_EQ(game.showing(), !removed) << "the interstitial 3.5 s after the tip";
        game.tw().run(3.5f);
        EXPECT_FALSE(game.showing()) << "headless it ends by itself";
    }
}

TEST(AdsGameScene, AReloadDuringAVideoOrBeforeItsRewardLeavesTheOldSceneAlone) {
    for (float reloadAt : {2.0f, 5.1f}) {  // mid-video; between the reward and its delivery
        SCOPED_TRACE(reloadAt);
        Game game(AdFill::Fill);
        LandFillManager::Instance->WatchVideoToFillLand();
        game.tw().run(reloadAt);
        DataProvider::instance->ResetANDRestart();
        game.tw().run(2.0f);
        game.g.board.grid = GridManager::instance.get();
        ASSERT_NE(LandFillManager::Instance.get(), nullptr);
        game.tw().run(5.0f);
        // The next video pays its new caller once.
        game.g.prefs().setInt("TotalFills", 0);
        ASSERT_TRUE(AdsControl::Instance()->GetRewardAvailable());
        LandFillManager::Instance->WatchVideoToFillLand();
        game.watch();
        game.tw().run(2.0f);
        EXPECT_EQ(game.storedFills(), 10);
    }
}
