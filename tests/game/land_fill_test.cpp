// Land fill: charges, filling the free slots, the video for more, and the tutorial screen that
// is seen once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/board/LandFillManager.h"
#include "game/scene/levels_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/support/ads_kit.h"
#include "game/support/game_fixture.h"
#include "game/tracking/FireBaseManager.h"

using namespace Corvantis;
using engine::Console;
using engine::Object;
using engine::Scene;
using Ids = std::vector<ScreenId>;
using Names = std::vector<std::string>;

namespace {

// An empty board of a returning player with the crate spawner, the screens, the ad facade and
// the levels part; new players get three charges.
class LandFill : public ::testing::Test {
  protected:
    // Stored values have to be set before this call, since the parts read them as the scene
    // starts. The extra hook runs within g.load(), when the canvas exists, and fills in the canvas
    // and levels members; panel() and fill() can be used only afterwards.
    void load() {
        g.completeTutorial();
        g.emptyBoard();
        g.withBoxManager = true;
        g.extra = [this](Scene& s, Object* canvas) {
            this->canvas = canvas;
            buildScreens(canvas);
            Object* services = s.createObject("Services");
            services->addComponent<AdsControl>();
            services->addComponent<FireBaseManager>();
            levels = buildLevels(s, canvas, {loadLevelsContent().levels, 3});
        };
        g.load();
        g.tw.step();
    }

    LandFillManager& fill() { return *levels.landFill; }
    GUIManager& gui() { return *GUIManager::Instance(); }
    // The order is from bottom to top, so the last id is the screen in front.
    Ids stack() {
        Ids out;
        for (auto& h : gui().navPanel) out.push_back(h->getComponent<Screen>()->screenName);
        return out;
    }
    std::string counter() { return fill().fillsText->text; }
    // The default of -1 keeps a count that was never stored apart from a stored 0.
    int stored() { return g.prefs().getInt("TotalFills", -1); }
    // Only items with a Box count. Units standing on the board are left out, and free slots have
    // no item at all.
    int crates() {
        int n = 0;
        for (auto& h : g.grid().slots)
            if (Object* item = h->item(); item && item->getComponent<Box>()) ++n;
        return n;
    }
    Names analytics() { return g.analyticsEvents(); }
    bool logged(const char* name) {
        const Names events = analytics();
        return std::find(events.begin(), events.end(), name) != events.end();
    }
    Object* panel(ScreenId id) { return findPanel(canvas, id); }
    std::string messagePart(const char* name) {
        Object* o = panel(ScreenId::MessagePanel)->find(std::string("Window/") + name);
        return o->getComponent<engine::Text>()->text;
    }

    GameFixture g;
    LevelsScene levels;
    Object* canvas = nullptr;
};

}  // namespace

TEST_F(LandFill, OneChargeCoversEveryFreeSlotAndAFullBoardKeepsIt) {
    load();
    EXPECT_EQ(counter(), "3") << "a new player has the designer's charges";
    // The board starts with six slots, so units on 0 to 3 leave just 4 and 5 free. Two crates for
    // one charge show that a charge pays for a whole fill and not for one crate.
    for (int i = 0; i < 4; ++i) g.placeUnit(i, 0);

    g.tw.clickObject(levels.landFillButton);
    EXPECT_EQ(crates(), 2);
    EXPECT_NE(g.slot(4)->item(), nullptr);
    EXPECT_NE(g.slot(5)->item(), nullptr);
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(counter(), "2");
    EXPECT_TRUE(logged("LandAutoFilled"));
    EXPECT_FALSE(g.boxManager()->startTimer) << "the crate timer ends in the board-full state";

    // The first fill left no slot free. This second call must neither take a charge nor log
    // another event, so the count stays at 2 and the event appears once.
    fill().FillLand();
    EXPECT_EQ(stored(), 2);
    const Names events = analytics();
    EXPECT_EQ(std::count(events.begin(), events.end(), "LandAutoFilled"), 1);
}

TEST_F(LandFill, WithoutChargesTheOfferOpensAndTheVideoAddsTen) {
    // A stored 0 is not the same as no value: it must be kept and not replaced by the three
    // charges of a new player.
    g.prefs().setInt("TotalFills", 0);
    load();
    fill().FillLand();
    EXPECT_EQ(crates(), 0);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::AutoLandFill}));

    // No video: the notice, and no charge.
    panel(ScreenId::AutoLandFill)
        ->find("Window/Button_WatchVideo")
        ->getComponent<engine::Button>()
        ->click();
    EXPECT_TRUE(Console::saw("Watch Requested"));
    // The notice takes the place of the offer instead of lying over it, so a single Back returns
    // to the main menu.
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::MessagePanel}));
    EXPECT_EQ(messagePart("Text_Title"), "VIDEO NOT AVAILABLE");
    EXPECT_EQ(messagePart("Text_Message"), "TRY AGAIN LATER !");
    EXPECT_FALSE(panel(ScreenId::MessagePanel)->findChild("Rays")->activeSelf());
    EXPECT_TRUE(logged("VideoNotAvailableLandFill"));
    EXPECT_EQ(stored(), 0);
    gui().Back();

    // From here on a video is available. The method is called directly because the offer was
    // closed along with the notice.
    adskit::videoReady(g.tw);
    fill().WatchVideoToFillLand();
    g.tw.step();  // the video's result arrives on the next frame
    EXPECT_EQ(stored(), 10);
    EXPECT_EQ(counter(), "10");
    EXPECT_TRUE(Console::saw("Adding Land Auto Fills = 10"));
    const Names events = analytics();
    auto at = std::find(events.begin(), events.end(), "AddedLandFills");
    ASSERT_NE(at, events.end());
    // Both positions are checked before they are read: the second event must directly follow the
    // first, and the list could end between them.
    ASSERT_NE(at + 1, events.end());
    EXPECT_EQ(*(at + 1), "VideoWatchedToGetLandFill");
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu}));
}

TEST_F(LandFill, GrantsAddToTheStoredCharges) {
    g.prefs().setInt("TotalFills", 4);
    load();
    EXPECT_EQ(counter(), "4");
    // The grant is added to what was stored, 4 + 5 = 9, and the label follows in the same call.
    fill().AddLandFills(5);
    EXPECT_EQ(stored(), 9);
    EXPECT_EQ(counter(), "9");
    EXPECT_TRUE(logged("AddedLandFills"));
}

TEST_F(LandFill, TheTutorialScreenStaysOnlyTheFirstTime) {
    load();
    gui().OpenScreenExplicitly(ScreenId::LandFillTUT);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::LandFillTUT}));
    // The flag is set while the screen is already open. It takes effect at the next enabling,
    // which the store brings about by covering the tutorial and then closing.
    g.prefs().setInt("AutoFillTutorialShown", 1);

    // Back on top after a full screen over it closes: it goes at once.
    gui().OpenScreenExplicitly(ScreenId::Store);
    // One Back takes two entries off the stack: the store closes, the tutorial screen is enabled
    // again, finds the flag and goes back itself.
    gui().Back();
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu}));
    EXPECT_FALSE(panel(ScreenId::LandFillTUT)->activeSelf());

    gui().OpenScreenExplicitly(ScreenId::LandFillTUT);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu}));
    // The main menu must be visible again too, not just be the only entry left on the stack.
    EXPECT_TRUE(panel(ScreenId::MainMenu)->activeSelf());
}

// Panels are enabled at load before the screen manager has a stack; going back then would pop
// nothing and report an error.
TEST_F(LandFill, TheTutorialScreenWaitsForTheScreenStack) {
    g.prefs().setInt("AutoFillTutorialShown", 1);
    load();
    // This is the error the screen manager logs when it is told to go back with an empty stack.
    EXPECT_FALSE(Console::saw("zero count in BACK"));
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu}));
}

TEST_F(LandFill, ButtonAndLevelDisplayKeepClearOfTheBoardAndUnderTheScreens) {
    load();
    const engine::Vec2 size = engine::canvasSize();
    // In these rectangles y grows upwards: y is the lower edge and y + height the upper one. A
    // button below the board therefore has its upper edge at or under board.y.
    const engine::Rect button = engine::worldRect(*levels.landFillButton);
    const engine::Rect display = engine::worldRect(*levels.display);
    const engine::Rect board = engine::worldRect(*g.board.board);
    const engine::Rect bar = engine::worldRect(*panel(ScreenId::MainMenu)->findChild("BottomUI"));

    EXPECT_GE(button.x, size.x / 2 + 60) << "the right side, clear of the crate button";
    EXPECT_LE(button.x + button.width, size.x);
    EXPECT_LE(button.y + button.height, board.y) << "below the board";
    EXPECT_GE(button.y, bar.y + bar.height) << "above the menu bar";

    EXPECT_GE(display.x, 0);
    EXPECT_LE(display.x + display.width, size.x / 2 + 20) << "the top left";
    EXPECT_LE(display.y + display.height, size.y);
    EXPECT_GE(display.y, board.y + board.height) << "above the board";

    // The main menu is taken as the first of the panels. Siblings with a lower index are drawn
    // earlier, so both parts end up beneath the screens.
    const int firstPanel = panel(ScreenId::MainMenu)->siblingIndex();
    EXPECT_LT(levels.display->siblingIndex(), firstPanel);
    EXPECT_LT(levels.landFillButton->siblingIndex(), firstPanel);
}
