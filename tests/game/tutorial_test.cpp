#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/scene/screens_scene.h"
#include "game/screens/GUIManager.h"
#include "game/support/game_fixture.h"

using namespace Corvantis;
using engine::Object;

namespace {

// The board and the screens with a tutorial of bare panels, so each test picks the number of
// steps and drives the flags itself.
struct Tutorial {
    GameFixture g;
    int part1Panels = 3;
    int part2Panels = 2;
    std::vector<Object*> p1, p2;
    TutorialManager* tm = nullptr;
    Object* bottomBar = nullptr;

    void load() {
        g.emptyBoard();
        g.extra = [this](engine::Scene& scene, Object* canvas) {
            buildScreens(canvas);
            scene.createObject("AdsControl")->addComponent<AdsControl>();
            bottomBar = findPanel(canvas, ScreenId::MainMenu)->findChild("BottomUI");
            tm = scene.createObject("TutorialManager")->addComponent<TutorialManager>();
            tm->BottomUI = bottomBar;
            // Saved active on purpose: the start hides them.
            for (int i = 0; i < part1Panels; ++i) {
                p1.push_back(canvas->createChild("Tut1_" + std::to_string(i)));
                tm->Tut1_Panel.emplace_back(p1.back());
                tm->Tut1_Part.push_back(false);
            }
            for (int i = 0; i < part2Panels; ++i) {
                p2.push_back(canvas->createChild("Tut2_" + std::to_string(i)));
                tm->Tut2_Panel.emplace_back(p2.back());
                tm->Tut2_Part.push_back(false);
            }
        };
        g.load();
        g.tw.step();
    }

    // The panels that show, by part and index ("1.0", "2.1").
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < p1.size(); ++i)
            if (p1[i]->activeSelf()) out.push_back("1." + std::to_string(i));
        for (size_t i = 0; i < p2.size(); ++i)
            if (p2[i]->activeSelf()) out.push_back("2." + std::to_string(i));
        return out;
    }
    float timeScale() const { return engine::Time::timeScale(); }
    GUIManager& gui() { return *GUIManager::Instance(); }
    void fillBoard() {
        for (int i = 0; i < 6; ++i) g.placeUnit(i, 0);
    }
};

using Shown = std::vector<std::string>;

// ---- start ---------------------------------------------------------------------------------

TEST(Tutorial, StartResetsTheGameOnlyWhilePartOneIsIncomplete) {
    struct Case {
        const char* name;
        bool tut1, tut2;
        bool reset;
        bool part1, part2;
        Shown shown;
    };
    const Case cases[] = {
        {"fresh install", false, false, true, true, false, {"1.0"}},
        {"left during part 1 after part 2", false, true, true, true, false, {"1.0"}},
        {"part 1 done", true, false, false, false, true, {}},
        {"both done", true, true, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tutorial t;
        if (c.tut1) TutorialManager::setTUT_1_COMPLETE(true);
        if (c.tut2) TutorialManager::setTUT_2_COMPLETE(true);
        t.g.prefs().setFloat(t.g.gameData().key("playerCoins"), 500);
        t.g.prefs().setInt("USERCONSENT", 1);
        t.load();

        EXPECT_EQ(t.g.prefs().hasKey(t.g.gameData().key("playerCoins")), !c.reset);
        EXPECT_TRUE(t.g.prefs().hasKey("USERCONSENT"));  // a reset keeps the consent answer
        EXPECT_EQ(TutorialManager::TUT_1_Inprogress, c.part1);
        EXPECT_EQ(TutorialManager::TUT_2_Inprogress, c.part2);
        EXPECT_EQ(t.shown(), c.shown);
        EXPECT_EQ(t.bottomBar->activeSelf(), !c.part1);
        if (c.reset) {
            EXPECT_FALSE(TutorialManager::TUT_2_COMPLETE());
        }
    }
}

// ---- part 1 --------------------------------------------------------------------------------

TEST(Tutorial, PartOneStepsAdvanceOnlyThroughTheCurrentFlag) {
    Tutorial t;
    t.load();
    t.g.tw.run(2);
    EXPECT_EQ(t.shown(), Shown{"1.0"});

    // Whoever completes the task completes the current step, and that step only.
    TutorialManager::CompleteTask_TUT1();
    EXPECT_EQ(t.tm->Tut1_Part, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(t.tm->TUT1_PID, 0);  // marking does not advance
    t.g.tw.step();
    EXPECT_EQ(t.shown(), Shown{"1.1"});
    EXPECT_EQ(t.tm->TUT1_PID, 1);
    EXPECT_FALSE(t.bottomBar->activeSelf());
    EXPECT_EQ(t.timeScale(), 1);  // instruction steps do not pause

    TutorialManager::CompleteTask_TUT1();
    t.g.tw.step();
    // The instruction steps are over: the bar is back, and the wait for the pop-up has begun.
    EXPECT_EQ(t.shown(), Shown{});
    EXPECT_TRUE(t.bottomBar->activeSelf());
    t.g.tw.run(2);
    EXPECT_FALSE(TutorialManager::TUT_1_COMPLETE());

    TutorialManager::CloseNewUnitDLG();
    t.g.tw.step();
    EXPECT_TRUE(TutorialManager::TUT_1_COMPLETE());  // stored before the closing panel
    EXPECT_EQ(t.shown(), Shown{"1.2"});
    EXPECT_EQ(t.timeScale(), 0);
    t.g.tw.step(30);  // the wait is polled with the game stopped
    EXPECT_EQ(t.shown(), Shown{"1.2"});

    TutorialManager::CompleteTask_TUT1();
    EXPECT_EQ(t.timeScale(), 1);
    t.g.tw.step();
    EXPECT_EQ(t.shown(), Shown{});
    EXPECT_FALSE(TutorialManager::TUT_1_Inprogress);
    EXPECT_TRUE(TutorialManager::TUT_2_Inprogress);
    // After part 1 the pop-up is no longer the tutorial's business.
    TutorialManager::newUnitDLGClosed = false;
    TutorialManager::CloseNewUnitDLG();
    EXPECT_FALSE(TutorialManager::newUnitDLGClosed);
}

TEST(Tutorial, WithOnlyTheClosingPanelPartOneWaitsForThePopUpAtOnce) {
    Tutorial t;
    t.part1Panels = 1;
    t.load();
    EXPECT_TRUE(t.bottomBar->activeSelf());
    EXPECT_EQ(t.shown(), Shown{});
    TutorialManager::CloseNewUnitDLG();
    t.g.tw.step();
    EXPECT_EQ(t.shown(), Shown{"1.0"});
    EXPECT_EQ(t.timeScale(), 0);
}

// A crate tap or a merge while part 1 waits for the new-unit pop-up used to mark the closing
// step done early: its panel vanished as soon as it showed and game time stayed stopped.
TEST(Tutorial, ACompletionBeforeTheClosingPanelShowsDoesNotCloseIt) {
    Tutorial t;
    t.load();
    TutorialManager::CompleteTask_TUT1();
    t.g.tw.step();
    TutorialManager::CompleteTask_TUT1();
    t.g.tw.step();
    ASSERT_EQ(t.tm->TUT1_PID, 2);  // waiting for the pop-up

    TutorialManager::CompleteTask_TUT1();  // the crate button or a merge
    TutorialManager::CloseNewUnitDLG();
    t.g.tw.step(10);
    EXPECT_EQ(t.shown(), Shown{"1.2"});
    EXPECT_EQ(t.timeScale(), 0);
    EXPECT_TRUE(TutorialManager::TUT_1_Inprogress);

    // However the flag gets set while the panel shows, game time runs again afterwards.
    t.tm->Tut1_Part[2] = true;
    t.g.tw.step();
    EXPECT_EQ(t.shown(), Shown{});
    EXPECT_EQ(t.timeScale(), 1);
    EXPECT_FALSE(TutorialManager::TUT_1_Inprogress);
}

// ---- part 2 --------------------------------------------------------------------------------

TEST(Tutorial, PartTwoWaitsForCoinsThenAFreeSlotThenTheMainMenu) {
    Tutorial t;
    TutorialManager::setTUT_1_COMPLETE(true);
    t.load();
    t.fillBoard();
    auto coins = [&](float v) { t.g.gameData().setPlayerCoins(v); };

    coins(999);
    t.g.tw.step(5);
    EXPECT_EQ(t.shown(), Shown{});

    // The coins held once; spending them again does not matter any more.
    coins(1000);
    t.g.tw.step();
    coins(0);
    t.g.tw.step(5);
    EXPECT_EQ(t.shown(), Shown{});  // the board is full

    t.gui().OpenScreenExplicitly(ScreenId::Store);
    t.g.slot(3)->item()->destroy();
    t.g.tw.step(5);
    EXPECT_EQ(t.shown(), Shown{});  // another screen is on top

    t.gui().Back();
    t.g.tw.step();
    EXPECT_EQ(t.shown(), Shown{"2.0"});
    EXPECT_EQ(t.timeScale(), 0);

    TutorialManager::CompleteTask_TUT2();
    EXPECT_EQ(t.timeScale(), 1);
    t.g.tw.step();
    EXPECT_EQ(t.shown(), Shown{"2.1"});
    EXPECT_EQ(t.timeScale(), 0);
    EXPECT_FALSE(TutorialManager::TUT_2_COMPLETE());

    TutorialManager::CompleteTask_TUT2();
    t.g.tw.step();
    EXPECT_EQ(t.shown(), Shown{});
    EXPECT_EQ(t.timeScale(), 1);
    EXPECT_TRUE(TutorialManager::TUT_2_COMPLETE());
    EXPECT_FALSE(TutorialManager::TUT_2_Inprogress);
}

TEST(Tutorial, PartTwoWithoutPanelsCompletesOnceItsConditionsHeld) {
    Tutorial t;
    t.part2Panels = 0;
    TutorialManager::setTUT_1_COMPLETE(true);
    t.load();
    t.g.gameData().setPlayerCoins(1000);
    t.g.tw.step(3);
    EXPECT_TRUE(TutorialManager::TUT_2_COMPLETE());
    EXPECT_EQ(t.timeScale(), 1);
}

// ---- the lists -----------------------------------------------------------------------------

TEST(Tutorial, ListsThatDoNotFitAreReportedAndShortFlagListsFilled) {
    struct Case {
        const char* name;
        int panels1, flags1, panels2, flags2;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"fits", 3, 3, 2, 2, {}},
        {"spare flags", 2, 4, 0, 1, {}},
        {"no part-1 panel", 0, 0, 1, 1, {"Tut1_Panel holds no panel"}},
        {"short flags",
         3,
         1,
         2,
         0,
         {"Tut1_Part has 1 flags for the 3 panels", "Tut2_Part has 0 flags for the 2 panels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        TutorialManager* tm = nullptr;
        tw.load([&](engine::Scene& s) {
            tm = s.createObject("TutorialManager")->addComponent<TutorialManager>();
            for (int i = 0; i < c.panels1; ++i) tm->Tut1_Panel.emplace_back(s.createObject("a"));
            for (int i = 0; i < c.panels2; ++i) tm->Tut2_Panel.emplace_back(s.createObject("b"));
            tm->Tut1_Part.resize(static_cast<size_t>(c.flags1));
            tm->Tut2_Part.resize(static_cast<size_t>(c.flags2));
        });
        size_t errors = 0;
        for (auto& line : engine::Console::lines())
            if (line.level == engine::LogLevel::Error) ++errors;
        EXPECT_EQ(errors, c.errors.size());
        for (const std::string& e : c.errors) EXPECT_TRUE(engine::Console::saw(e)) << e;
        EXPECT_GE(tm->Tut1_Part.size(), tm->Tut1_Panel.size());
        EXPECT_GE(tm->Tut2_Part.size(), tm->Tut2_Panel.size());
    }
}

TEST(Tutorial, WithNoPanelAtAllPartOneStillCompletesUnpaused) {
    Tutorial t;
    t.part1Panels = 0;
    t.load();
    TutorialManager::CloseNewUnitDLG();
    t.g.tw.step();
    EXPECT_TRUE(TutorialManager::TUT_1_COMPLETE());
    EXPECT_FALSE(TutorialManager::TUT_1_Inprogress);
    EXPECT_EQ(t.timeScale(), 1);
}

}  // namespace
