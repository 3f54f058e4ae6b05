// Player levels: the level table, points and their display, and what a level-up brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/economy/ShopManager.h"
#include "game/scene/effects_scene.h"
#include "game/scene/levels_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/LevelUpScreen.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/ParticleManager.h"
#include "game/support/game_fixture.h"
#include "game/tracking/CvextraTrace.h"
#include "game/tracking/FireBaseManager.h"

using namespace Corvantis;
using engine::Object;
using engine::Scene;
using Ids = std::vector<ScreenId>;

namespace {

// Levels 1 to 35, each with the same range.
std::vector<PlayerLevel> uniformTable(int range) {
    // With equal ranges the expected points can be worked out by hand. Only the multiplied middle
    // levels, numbers 17 to 25, then need more than the given range.
    std::vector<PlayerLevel> table;
    for (int n = 1; n <= kLevelCount; ++n) table.push_back({n, range});
    return table;
}

// The game scene with screens, effects, the services a level-up reaches and the levels part,
// on an empty board of a returning player.
struct LevelsGame {
    // The table, the level and the stored flags have to be set before this call, because the hook
    // builds the levels part from them inside g.load(). The lm(), message() and shown() helpers
    // work only after it.
    void load() {
        g.completeTutorial();
        g.emptyBoard();
        // The starter pack would open over the screens these tests follow.
        g.prefs().setInt("starterPackBought", 1);
        g.extra = [this](Scene& s, Object* canvas) {
            this->canvas = canvas;
            buildScreens(canvas);
            buildEffects(s, canvas);
            Object* services = s.createObject("Services");
            services->addComponent<AdsControl>();
            services->addComponent<FireBaseManager>();
            services->addComponent<CvextraTrace>();
            services->addComponent<ShopManager>();
            services->addComponent<AchievementsManager>();
            levels = buildLevels(s, canvas, {table, 3});
        };
        g.load();
        g.tw.step();
        // Sounds made while the scene started are dropped, so a play count in a test covers only
        // what the test did.
        engine::Audio::recording()->clear();
    }
    // The index counts from 0 and the shown number from 1, so index 2 is level 3. The values go
    // straight into the stored data: no level-up runs and the display is not refreshed, even when
    // the points equal the range.
    void setLevel(int index, int points) {
        g.gameData().setCurrentPlayerLevelIndex(index);
        g.gameData().setPlayerLevelValue(points);
    }

    LevelManager& lm() { return *levels.levels; }
    GUIManager& gui() { return *GUIManager::Instance(); }
    // Listed from bottom to top; the last id is the screen in front.
    Ids stack() {
        Ids out;
        for (auto& h : gui().navPanel) out.push_back(h->getComponent<Screen>()->screenName);
        return out;
    }
    MessagePanel& message() {
        return *findPanel(canvas, ScreenId::MessagePanel)->getComponent<MessagePanel>();
    }
    std::string messagePart(const char* name) {
        Object* o = findPanel(canvas, ScreenId::MessagePanel)->find(std::string("Window/") + name);
        return o->getComponent<engine::Text>()->text;
    }
    void confirmMessage() {
        findPanel(canvas, ScreenId::MessagePanel)
            ->find("Window/Button_Default")
            ->getComponent<engine::Button>()
            ->click();
    }
    std::string shown(const char* name) {
        return levels.display->find(name)->getComponent<engine::Text>()->text;
    }
    std::string pointsText() { return lm().levelVal_Text->text; }
    float bar() { return lm().levelVal_Image->fillAmount(); }
    std::vector<std::string> analytics() { return g.analyticsEvents(); }

    GameFixture g;
    // The shipped table is the default. A test that wants round numbers replaces it before load().
    std::vector<PlayerLevel> table = loadLevelsContent().levels;
    LevelsScene levels;
    Object* canvas = nullptr;
};

// The game is a plain struct beside the fixture so that the table-driven tests can create a new
// one for each case, while TEST_F gets the same helpers by inheritance.
class Levels : public ::testing::Test, public LevelsGame {};

}  // namespace

// ---- content ------------------------------------------------------------------------------------

TEST(LevelsContentTest, ShippedTableRunsFrom1To35) {
    const LevelsContent& c = loadLevelsContent();
    ASSERT_EQ(c.levels.size(), 35u);
    for (size_t i = 0; i < c.levels.size(); ++i) {
        // A row's number must be its position plus one, since the game finds the row by index and
        // shows the number.
        EXPECT_EQ(c.levels[i].levelNo, static_cast<int>(i) + 1);
        EXPECT_GT(c.levels[i].MaxRange, 0);
    }
    EXPECT_GT(c.defaultFills, 0);
}

TEST(LevelsContentTest, RefusedTablesNameTheFileAndField) {
    struct Case {
        const char* what;
        void (*edit)(nlohmann::json&);
        // The path expected in the error. A wrong value names its row and field, counted from 0,
        // while a wrong number of rows names the whole table.
        const char* field;
    };
    const Case cases[] = {
        {"zero range", [](nlohmann::json& d) { d["levels"][0]["MaxRange"] = 0; },
         "levels[0].MaxRange"},
        {"range of text", [](nlohmann::json& d) { d["levels"][2]["MaxRange"] = "ten"; },
         "levels[2].MaxRange"},
        {"numbers out of order", [](nlohmann::json& d) { d["levels"][3]["levelNo"] = 5; },
         "levels[3].levelNo"},
        {"a row missing", [](nlohmann::json& d) { d["levels"].erase(34); }, "levels"},
        {"a row too many",
         [](nlohmann::json& d) {
             d["levels"].push_back({{"levelNo", 36}, {"MaxRange", 10}});
         },
         "levels"},
        {"no table", [](nlohmann::json& d) { d.erase("levels"); }, "levels"},
        {"negative charges", [](nlohmann::json& d) { d["defaultFills"] = -1; }, "defaultFills"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so a document carries one mistake at a time and the reported
        // field can only come from that one.
        nlohmann::json doc = engine::loadContentJson(kLevelsFile);
        c.edit(doc);
        try {
            parseLevelsContent(doc);
            // Reached only when the parser did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            // The parser receives just the document, yet its error has to name the file.
            EXPECT_EQ(e.file, "content/levels.json");
            EXPECT_EQ(e.field, c.field);
        }
    }
}

// ---- points and display -------------------------------------------------------------------------

TEST_F(Levels, CreationSetsTheDeviceAndStartShowsTheLevel) {
    setLevel(2, 7);
    load();
    auto& platform = engine::Platform::current();
    EXPECT_EQ(platform.targetFrameRate(), 60);
    EXPECT_EQ(platform.sleepTimeout(), engine::Platform::kSleepNever);
    EXPECT_EQ(shown("LevelBadge/Text_LevelNo"), "3");
    // The second number is the range of row 2, the row for the third level, and not that of row 3.
    EXPECT_EQ(shown("Image_LevelBarBg/Text_LevelValue"), "7/" + std::to_string(table[2].MaxRange));
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu}));
}

TEST_F(Levels, MiddleLevelsNeedThreeOrFourTimesTheirRange) {
    table = uniformTable(100);
    load();
    struct Case {
        int levelNo, needed;
    };
    // The cases stand on both sides of each limit: 16 is the last level before the factor 3, 17
    // and 19 bound it, 20 and 25 bound the factor 4, and 26 is back to the plain range.
    for (Case c : {Case{16, 100}, Case{17, 300}, Case{19, 300}, Case{20, 400}, Case{25, 400},
                   Case{26, 100}}) {
        SCOPED_TRACE(c.levelNo);
        lm().setCurrentLevelIndex(c.levelNo - 1);
        EXPECT_EQ(lm().curLevelMaxRange(), c.needed);
    }
}

TEST_F(Levels, PointsFillTheBarAndOnlyPassingTheRangeLevelsUp) {
    table = uniformTable(40);
    setLevel(0, 38);
    load();
    // 38 + 2 is exactly 40, which fills the bar but does not pass the range.
    lm().IncLevelValue(2);
    EXPECT_EQ(lm().currentLevelIndex(), 0) << "reaching the range exactly is no level-up";
    EXPECT_EQ(pointsText(), "40/40");
    EXPECT_FLOAT_EQ(bar(), 1);

    setLevel(0, 38);
    // 38 + 5 = 43 passes 40, so the level rises by one and the 3 points left over start the next
    // bar.
    lm().IncLevelValue(5);
    EXPECT_EQ(lm().currentLevelIndex(), 1);
    EXPECT_EQ(g.gameData().playerLevelValue(), 3);
    EXPECT_EQ(pointsText(), "3/40");
    EXPECT_FLOAT_EQ(bar(), 3.0f / 40);
    EXPECT_EQ(shown("LevelBadge/Text_LevelNo"), "2");
}

TEST_F(Levels, AnOversizedRestWaitsForTheNextPoint) {
    table = uniformTable(100);
    setLevel(0, 90);
    load();
    // 90 + 510 = 600. One level costs 100, and the remaining 500 stay stored even though they
    // would pay for more. The text shows the true number while the bar stops at full.
    lm().IncLevelValue(510);
    EXPECT_EQ(lm().currentLevelIndex(), 1) << "one addition crosses one level";
    EXPECT_EQ(pointsText(), "500/100");
    EXPECT_FLOAT_EQ(bar(), 1);
    // The single point makes the check run again: 501 passes 100, so one more level is taken and
    // 401 remain.
    lm().IncLevelValue(1);
    EXPECT_EQ(lm().currentLevelIndex(), 2);
    EXPECT_EQ(g.gameData().playerLevelValue(), 401);
}

TEST_F(Levels, TheLastLevelKeepsItsBarFullAndReadsMaxOnlyAt35) {
    table = uniformTable(40);
    setLevel(34, 39);
    load();
    // 39 + 50 = 89 passes the range, but there is no next row, so the points are cut to 40 and the
    // index stays.
    lm().IncLevelValue(50);
    EXPECT_EQ(lm().currentLevelIndex(), 34);
    EXPECT_EQ(g.gameData().playerLevelValue(), 40) << "the rest is dropped";
    EXPECT_EQ(pointsText(), "MAX");
    EXPECT_FLOAT_EQ(bar(), 1);

    // A shorter table ends on another number: its full bar keeps the range.
    lm().playerLevels.resize(10);
    // Row 9 is now the last one and carries number 10. The points are cut to 40 as before, but the
    // text "MAX" depends on the number 35, not on being in the last row.
    lm().setCurrentLevelIndex(9);
    lm().IncLevelValue(5);
    EXPECT_EQ(pointsText(), "40/40");
}

TEST_F(Levels, AStoredIndexBeyondTheTableReadsAsTheLastRow) {
    table = uniformTable(40);
    // Index 90 lies far beyond the 35 rows. It is read as the last row wherever a row is needed,
    // but the stored value itself is not corrected, as the check after the points are added shows.
    setLevel(90, 10);
    load();
    EXPECT_EQ(lm().currentLevel().levelNo, 35);
    EXPECT_TRUE(lm().LastLevel());
    EXPECT_EQ(shown("LevelBadge/Text_LevelNo"), "35");
    lm().IncLevelValue(100);
    EXPECT_EQ(lm().currentLevelIndex(), 90) << "no level-up beyond the table";
    EXPECT_EQ(pointsText(), "MAX");
}

TEST_F(Levels, MissingDisplayPartsAreSkippedTheMaxBranchToo) {
    table = uniformTable(40);
    // Last level with a full bar, so that the refresh below goes through the branch that writes
    // "MAX".
    setLevel(34, 40);
    load();
    lm().levelVal_Text = nullptr;
    lm().levelNo_Text = nullptr;
    lm().levelVal_Image = nullptr;
    lm().LevelNoObject = nullptr;
    lm().UpdateLevelValUI();
    // Even without any display the points must be kept right: 40 + 3 is cut back to 40.
    lm().IncLevelValue(3);
    EXPECT_EQ(g.gameData().playerLevelValue(), 40);
}

TEST_F(Levels, HalfWayThroughLevel5RefreshesTheShopForTheStarterPack) {
    table = uniformTable(40);
    setLevel(4, 10);
    load();
    ShopManager& shop = *ShopManager::instance;
    const int atStart = shop.updateShopCalls;
    // 10 + 10 = 20 is exactly half of 40, and the offer needs more than half.
    lm().IncLevelValue(10);
    EXPECT_EQ(shop.updateShopCalls, atStart) << "20 is not above half of 40";
    lm().IncLevelValue(1);
    EXPECT_EQ(shop.updateShopCalls, atStart + 1);
    // With 22 points the player is still above half. Only this flag keeps the next point from
    // refreshing the shop again.
    ShopManager::setFirstTime_StarterPackSHOWN(true);
    lm().IncLevelValue(1);
    EXPECT_EQ(shop.updateShopCalls, atStart + 1);
}

TEST_F(Levels, LandingFlightAddsItsPointsAndPulsesTheBadge) {
    table = uniformTable(40);
    setLevel(0, 5);
    load();
    // The particle manager's name for the badge and the level manager's reference must lead to the
    // same object, or the points would fly to one badge and another would pulse.
    Object* badge = g.tw.scene().find(ParticleManager::kLevelBadgeName);
    ASSERT_EQ(badge, lm().LevelNoObject.get());
    ParticleManager::instance->LevelIncShowParticle({270, 300}, 4);
    EXPECT_EQ(g.gameData().playerLevelValue(), 5) << "points wait for the landing";
    auto* pulse = badge->getComponent<engine::ScaleTween>();
    bool pulsed = false;
    // The wait ends on the frame the points arrive, so the watch below begins with the pulse. The
    // limit of 120 frames keeps a flight that never lands from hanging the test.
    for (int i = 0; i < 120 && g.gameData().playerLevelValue() == 5; ++i) g.tw.step();
    for (int i = 0; i < 60; ++i) {
        // The scale is looked at on every frame because the badge returns to 1 by the end; a
        // single look afterwards could not tell a finished pulse from none.
        pulsed |= badge->rect().localScale.x > 1.05f;
        g.tw.step();
    }
    EXPECT_EQ(g.gameData().playerLevelValue(), 9);
    EXPECT_EQ(pointsText(), "9/40");
    EXPECT_TRUE(pulsed);
    EXPECT_FALSE(pulse->isPlaying());
    EXPECT_FLOAT_EQ(badge->rect().localScale.x, 1) << "the pulse comes back to rest";
}

// ---- level-up -----------------------------------------------------------------------------------

TEST_F(Levels, LevelUpPlaysCountsGrowsTheBoardAndSaysSo) {
    table = uniformTable(40);
    // The points already equal the range, so the one point added later is what passes it.
    setLevel(0, 40);
    load();
    // Both counters are read before the level-up and compared as differences, because the start of
    // the scene may have moved them already.
    const int reached = AchievementsManager::ACH_DATA_LEVELREACHED();
    const int shopCalls = ShopManager::instance->updateShopCalls;
    lm().IncLevelValue(1);

    EXPECT_EQ(lm().currentLevelIndex(), 1);
    EXPECT_EQ(engine::Audio::recording()->playCount("sfx_LevelUp"), 1u);
    EXPECT_EQ(AchievementsManager::ACH_DATA_LEVELREACHED(), reached + 1);
    EXPECT_EQ(ShopManager::instance->updateShopCalls, shopCalls + 1);
    // The board starts with six slots and one level-up adds one. Slot index 6 is that seventh
    // slot.
    EXPECT_EQ(g.gameData().maxGridSlots(), 7);
    EXPECT_TRUE(g.slot(6)->object()->activeSelf());
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::MessagePanel}));
    EXPECT_EQ(messagePart("Text_Title"), "LEVEL UP");
    EXPECT_EQ(messagePart("Text_Message"), "MORE SPACE HAS BEEN UNLOCKED");
    EXPECT_TRUE(message().rays->activeSelf());
    // The whole lists are compared, so the level-up must send this one event to each receiver and
    // nothing else.
    EXPECT_EQ(g.trackedKeys(), (std::vector<std::string>{"LEVEL2"}));
    EXPECT_EQ(analytics(), (std::vector<std::string>{"LEVEL2"}));

    confirmMessage();
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu})) << "below level 4 the confirm only closes";
}

TEST_F(Levels, MiddleLevelUpsUnlockTwoSlots) {
    table = uniformTable(40);
    setLevel(17, 120);  // level number 18 needs three times its range
    g.gameData().setMaxGridSlots(20);
    load();
    // The range is 3 x 40 = 120, so 121 points pass it. The new index is 18, from which a level-up
    // opens two slots: 20 becomes 22.
    lm().IncLevelValue(1);
    EXPECT_EQ(lm().currentLevelIndex(), 18);
    EXPECT_EQ(g.gameData().maxGridSlots(), 22);
    EXPECT_EQ(g.grid().slots.size(), 22u);
}

// The dialog is shared: a level-up that opened it without filling it would show the previous
// message and run that message's action.
TEST_F(Levels, TheLevelUpReachingFortySlotsFillsTheDialogToo) {
    table = uniformTable(40);
    setLevel(10, 40);
    g.gameData().setMaxGridSlots(39);
    // Index 10 is past level 8. Without this flag the land-fill tutorial would open at the start
    // and change the stacks compared below.
    g.prefs().setInt("AutoFillTutorialShown", 1);
    load();
    int oldActionRuns = 0;
    gui().OpenScreenExplicitly(ScreenId::MessagePanel);
    message().ShowMessage("AUTOMATIC MERGE ", "watching video?", "", [&] { ++oldActionRuns; });
    // The old message is closed without its button, so its action is still attached to the shared
    // dialog when the level-up opens it.
    gui().Back();

    lm().IncLevelValue(1);
    EXPECT_EQ(g.gameData().maxGridSlots(), 40);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::MessagePanel, ScreenId::RateUs}));
    EXPECT_EQ(messagePart("Text_Title"), "LEVEL UP");
    EXPECT_EQ(messagePart("Text_Message"), "MORE SPACE HAS BEEN UNLOCKED");
    EXPECT_TRUE(message().rays->activeSelf());
    // The rating screen lies over the message and has to go before the message can be confirmed.
    gui().Back();  // the rate screen
    confirmMessage();
    EXPECT_EQ(oldActionRuns, 0);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::VipMember}))
        << "the level-up's own follow-up runs";

    // With the board complete, a level-up brings no dialog at all.
    gui().Back();
    // The level-up left no points over the range but one, so the points are put back to 40 and the
    // next single point passes the range again.
    g.gameData().setPlayerLevelValue(40);
    lm().IncLevelValue(1);
    EXPECT_EQ(g.gameData().maxGridSlots(), 40);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::RateUs}));
}

TEST_F(Levels, Level4OffersRatingOverTheMessageThenVipOnConfirm) {
    table = uniformTable(40);
    // Index 2 is level 3, so the level-up reaches level 4, the first one that brings both the
    // rating and the membership offer.
    setLevel(2, 40);
    load();
    lm().IncLevelValue(1);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::MessagePanel, ScreenId::RateUs}));
    gui().Back();
    confirmMessage();
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::VipMember}));
}

TEST(LevelUpFollowUps, HonourRatingAndMembership) {
    struct Case {
        const char* what;
        int levelIndex;  // before the level-up
        bool rated, member;
        Ids afterLevelUp, afterConfirm;
    };
    const Ids menu{ScreenId::MainMenu};
    const Ids vip{ScreenId::MainMenu, ScreenId::VipMember};
    const Ids message{ScreenId::MainMenu, ScreenId::MessagePanel};
    const Ids rate{ScreenId::MainMenu, ScreenId::MessagePanel, ScreenId::RateUs};
    const Case cases[] = {
        {"level 4, rated", 2, true, false, message, vip},
        {"level 4, member", 2, true, true, message, menu},
        {"level 4, member not rated", 2, false, true, rate, menu},
        {"level 5 asks no rating", 3, false, false, message, vip},
        {"level 3 offers nothing", 1, false, false, message, menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, so that ratings, membership and open screens do not carry over
        // from the case before.
        LevelsGame t;
        t.table = uniformTable(40);
        t.setLevel(c.levelIndex, 40);
        if (c.rated) t.g.prefs().setInt("RateGame", 1);
        DataProvider::setIsVipMember(c.member);
        t.load();
        t.lm().IncLevelValue(1);
        EXPECT_EQ(t.stack(), c.afterLevelUp);
        // Only some cases open the rating screen. Going back without this check would close the
        // message itself in the others.
        if (t.stack().back() == ScreenId::RateUs) t.gui().Back();
        t.confirmMessage();
        EXPECT_EQ(t.stack(), c.afterConfirm);
    }
}

TEST_F(Levels, Level8ShowsTheLandFillTutorialOnceInsteadOfVip) {
    table = uniformTable(40);
    // A rated player gets no rating screen, which leaves the level-up message in front to be
    // confirmed.
    g.prefs().setInt("RateGame", 1);
    // Index 6 is level 7, so one point over the range reaches level 8.
    setLevel(6, 40);
    load();
    lm().IncLevelValue(1);
    confirmMessage();
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::LandFillTUT}));
    EXPECT_TRUE(g.prefs().hasKey("AutoFillTutorialShown"));
    gui().Back();

    // Level 9 is reached the same way. The tutorial's key is now stored, so the confirm goes on to
    // the membership offer.
    g.gameData().setPlayerLevelValue(40);
    lm().IncLevelValue(1);
    confirmMessage();
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::VipMember}));
}

TEST_F(Levels, StartCatchesAPlayerPastLevel8WhoMissedTheTutorial) {
    // Index 9 is level 10. With no points there is no level-up involved, so the tutorial can only
    // come from the check made at the start.
    setLevel(9, 0);
    load();
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::LandFillTUT}));
    EXPECT_TRUE(g.prefs().hasKey("AutoFillTutorialShown"));
}

// ---- the level screen of the bottom bar ---------------------------------------------------------

// What the screen says the next level opens is what the level-up then does to the board.
TEST(LevelScreen, ShowsTheLevelItsPointsAndWhatTheNextLevelOpens) {
    struct Case {
        const char* what;
        // The index counts from 0, while the texts show the level number. The slots are stored
        // directly, so a case can pair a level with a board size that it would not normally have.
        int index, slots, points;
        const char* level;
        const char* bar;
        const char* next;
    } cases[] = {
        {"an early level", 1, 8, 10, "LEVEL 2", "10 / 40 POINTS",
         "LEVEL 3 OPENS:\n1 MORE BOARD SLOT"},
        {"the gift box comes next", 3, 10, 0, "LEVEL 4", "0 / 40 POINTS",
         "LEVEL 5 OPENS:\n1 MORE BOARD SLOT\nAND THE FREE GIFT BOX"},
        {"two slots from index 18", 17, 20, 5, "LEVEL 18", "5 / 120 POINTS",
         "LEVEL 19 OPENS:\n2 MORE BOARD SLOTS"},
        {"one slot short of the largest board", 17, 39, 5, "LEVEL 18", "5 / 120 POINTS",
         "LEVEL 19 OPENS:\n1 MORE BOARD SLOT"},
        {"the largest board", 12, 40, 5, "LEVEL 13", "5 / 40 POINTS",
         "LEVEL 14 OPENS:\nNO MORE LAND: THE BOARD IS FULL SIZE"},
        {"the last level, full", 34, 40, 40, "LEVEL 35", "MAX", "THE HIGHEST LEVEL!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelsGame lg;
        lg.table = uniformTable(40);
        lg.setLevel(c.index, c.points);
        lg.g.gameData().setMaxGridSlots(c.slots);
        // Several cases start past level 8, where the tutorial would otherwise open at the start.
        lg.g.prefs().setInt("AutoFillTutorialShown", 1);
        lg.load();
        lg.gui().OpenScreenExplicitly(ScreenId::LevelUp);
        lg.g.tw.step();
        Object* window = findPanel(lg.canvas, ScreenId::LevelUp)->findChild("Window");
        // The text is read at the time of the call, so the same helper gives the new level after
        // the level-up further down.
        auto text = [&](const char* name) {
            return window->findChild(name)->getComponent<engine::Text>()->text;
        };
        EXPECT_EQ(text("Text_Level"), c.level);
        EXPECT_EQ(text("Text_Next"), c.next);
        Object* bar = window->find("Image_PointsBarBg/Image_PointsBar");
        // The full range includes the factor for the middle levels: at index 17, 5 points fill
        // 5/120 of the bar and not 5/40.
        EXPECT_FLOAT_EQ(bar->getComponent<engine::Image>()->fillAmount(),
                        static_cast<float>(c.points) / lg.lm().curLevelMaxRange());
        EXPECT_EQ(window->find("Image_PointsBarBg/Text_Points")->getComponent<engine::Text>()->text,
                  c.bar);

        // The level-up itself, with the screen still open: it follows the new level.
        const int added = LevelUpScreen::SlotsNextLevelAdds();
        // One more than the whole range passes it whatever the points were: at index 17, 5 + 121 =
        // 126 is over 120. In the last row nothing is gained, and the board must keep its 40
        // slots.
        lg.lm().IncLevelValue(lg.lm().curLevelMaxRange() + 1);
        EXPECT_EQ(lg.g.gameData().maxGridSlots(), c.slots + added);
        lg.g.tw.step();
        // The last row has no next level. For the others the new index is c.index + 1 and the
        // number shown is one higher, so index 1 ends at "LEVEL 3".
        if (c.index < 34) {
            EXPECT_EQ(text("Text_Level"), "LEVEL " + std::to_string(c.index + 2));
        }
    }
}
