#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/scene/crates_scene.h"
#include "game/scene/screens_scene.h"
#include "game/scene/tutorial_scene.h"
#include "game/screens/GUIManager.h"
#include "game/support/game_fixture.h"

using namespace Corvantis;
using engine::Object;
using engine::Vec2;

namespace {

// The game scene as a fresh install starts it (or a player who finished part 1): board,
// screens, crates and the tutorial.
struct FreshGame {
    GameFixture g;
    Object* canvas = nullptr;
    Object* holder = nullptr;
    bool panelsSavedInactive = true;

    explicit FreshGame(bool partOneDone = false) {
        if (partOneDone) TutorialManager::setTUT_1_COMPLETE(true);
        g.extra = [this](engine::Scene& scene, Object* c) {
            canvas = c;
            buildScreens(c);
            scene.createObject("AdsControl")->addComponent<AdsControl>();
            buildCrates(scene, c);
            TutorialScene t = buildTutorial(scene, c);
            holder = t.holder;
            for (auto* list : {&t.manager->Tut1_Panel, &t.manager->Tut2_Panel})
                for (auto& p : *list) panelsSavedInactive = panelsSavedInactive && !p->activeSelf();
        };
        g.load();
        g.layout();
        g.tw.step();
    }

    // The tutorial panels that show.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < holder->childCount(); ++i)
            if (holder->child(i)->activeSelf()) out.push_back(holder->child(i)->name());
        return out;
    }
    Object* panel(const std::string& name) const { return holder->findChild(name); }
    Object* crateButton() const {
        return findPanel(canvas, ScreenId::MainMenu)->findChild(kCrateButtonName);
    }
    Vec2 centre(int slot) { return engine::worldRect(*g.slot(slot)->object()).center(); }
    int crates() {
        int n = 0;
        for (int i = 0; i < 6; ++i)
            if (Object* item = g.slot(i)->item()) n += item->getComponent<Box>() ? 1 : 0;
        return n;
    }
    ScreenId onTop() { return GUIManager::Instance()->CURRENTSCREENNAME(); }
    float timeScale() const { return engine::Time::timeScale(); }
};

using Names = std::vector<std::string>;

// Part 1 by clicks and drags. With `tapWhileMerging` the crate button is pressed during the merge
// step (as a scene without the shade allows): the tap completes that step and the merge that
// follows lands in the wait for the pop-up, where it used to close the closing panel early and
// leave the game paused.
void playPartOne(bool tapWhileMerging) {
    FreshGame f;
    EXPECT_TRUE(f.panelsSavedInactive);
    EXPECT_EQ(f.shown(), Names{"Panel_Tut1_CrateButton"});
    EXPECT_EQ(f.crates(), 0);  // the board starts empty; the tutorial brings the crates

    f.g.tw.clickObject(f.crateButton());
    EXPECT_GE(f.crates(), 1);
    EXPECT_EQ(f.shown(), Names{"Panel_Tut1_OpenCrate1"});

    // The shade keeps the pointer off everything but the crate it points at.
    f.g.tw.clickObject(f.crateButton());
    EXPECT_EQ(f.shown(), Names{"Panel_Tut1_OpenCrate1"});

    f.g.tw.clickObject(f.panel("Panel_Tut1_OpenCrate1")->findChild("TempGridSlot"));
    EXPECT_EQ(f.g.unitIn(0), f.g.unit(0));
    EXPECT_EQ(f.shown(), Names{"Panel_Tut1_OpenCrate2"});
    f.g.tw.clickObject(f.panel("Panel_Tut1_OpenCrate2")->findChild("TempGridSlot"));
    EXPECT_EQ(f.g.unitIn(1), f.g.unit(0));
    EXPECT_EQ(f.shown(), Names{"Panel_Tut1_Merge"});

    if (tapWhileMerging) {
        BoxManager::instance->CreateBox_Button();
        f.g.tw.step();
        EXPECT_EQ(f.shown(), Names{});
    }
    f.g.tw.drag(f.centre(1), f.centre(0));
    EXPECT_EQ(f.g.unitIn(0), f.g.unit(1));
    EXPECT_EQ(f.onTop(), ScreenId::NewUnit);
    EXPECT_EQ(f.shown(), Names{});
    EXPECT_FALSE(TutorialManager::TUT_1_COMPLETE());

    f.g.tw.clickObject(findPanel(f.canvas, ScreenId::NewUnit)->find("Window/Button_Close"));
    EXPECT_EQ(f.onTop(), ScreenId::MainMenu);
    EXPECT_TRUE(TutorialManager::TUT_1_COMPLETE());
    f.g.tw.step(10);
    EXPECT_EQ(f.shown(), Names{"Panel_Tut1_Complete"});
    EXPECT_EQ(f.timeScale(), 0);

    f.g.tw.clickObject(f.panel("Panel_Tut1_Complete")->find("Window/Button_OK"));
    EXPECT_EQ(f.shown(), Names{});
    EXPECT_EQ(f.timeScale(), 1);
    EXPECT_FALSE(TutorialManager::TUT_1_Inprogress);

    // From now on crates drop by themselves.
    const int before = f.crates();
    f.g.tw.run(BoxManager::instance->boxSpawnInterval() + 1);
    EXPECT_GT(f.crates(), before);
}

TEST(TutorialGame, PartOnePlayedByClicksAndDrags) {
    playPartOne(false);
}

TEST(TutorialGame, PartOneEndsPausedOnItsClosingPanelAfterAnEarlyCompletion) {
    playPartOne(true);
}

TEST(TutorialGame, PartTwoShowsOnTheMainMenuOnceThePlayerCanBuy) {
    FreshGame f(true);
    EXPECT_TRUE(TutorialManager::TUT_2_Inprogress);
    EXPECT_EQ(f.shown(), Names{});

    f.g.gameData().setPlayerCoins(1000);
    f.g.tw.step(3);  // one condition a frame
    EXPECT_EQ(f.shown(), Names{"Panel_Tut2_Store"});
    EXPECT_EQ(f.timeScale(), 0);
    // The store button is lit but cannot be pressed while the note shows.
    f.g.tw.clickObject(findPanel(f.canvas, ScreenId::MainMenu)->find("BottomUI/Button_Store"));
    EXPECT_EQ(f.onTop(), ScreenId::MainMenu);

    for (const char* name : {"Panel_Tut2_Store", "Panel_Tut2_Earn"}) {
        ASSERT_EQ(f.shown(), Names{name});
        f.g.tw.clickObject(f.panel(name)->find("Window/Button_OK"));
    }
    EXPECT_EQ(f.shown(), Names{});
    EXPECT_EQ(f.timeScale(), 1);
    EXPECT_TRUE(TutorialManager::TUTCompleted());
}

}  // namespace
