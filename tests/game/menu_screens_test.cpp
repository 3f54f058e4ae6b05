// The screens of the bottom bar and the full screens as a returning player finds them: the coin
// balance in the headers, the claimed coins' landing, the store's opening row and the wheel.
#include <gtest/gtest.h>

#include <string>

#include "engine/input.h"
#include "engine/platform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/DragableUnit.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/Slot.h"
#include "game/economy/Item_UnitStore.h"
#include "game/economy/Script_RateUsScreen.h"
#include "game/economy/SettingsManager.h"
#include "game/economy/UnitStore.h"
#include "game/scene/board_scene.h"
#include "game/scene/economy_scene.h"
#include "game/scene/game_scene.h"
#include "game/scene/look_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/CoinFlight.h"
#include "game/screens/GUIManager.h"
#include "game/screens/LinkNotice.h"
#include "game/screens/TutorialManager.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Object;

namespace {

// The scene of a player past the tutorial, with consent given and the starter pack bought, unless
// `save` says otherwise.
class Game {
  public:
    explicit Game(const std::function<void(engine::Prefs&)>& save = {}) {
        reloadBoardContent();
        tw.prefs().setInt(TutorialManager::kTut1Key, 1);
        tw.prefs().setInt(TutorialManager::kTut2Key, 1);
        tw.prefs().setInt("USERCONSENT", 1);
        tw.prefs().setInt("starterPackBought", 1);
        // Runs after the defaults, so it can override or delete them, and before the scene is
        // loaded, so the scene starts from what it set. The content is reloaded earlier still,
        // since `save` may change the game data too.
        if (save) save(tw.prefs());
        registerGameScene(tw.world(), {});
        tw.world().loadScene(kGameSceneName);
        tw.step(5);
        canvas = tw.scene().find("Canvas");
    }
    GUIManager& gui() { return *GUIManager::Instance(); }
    Object* panel(ScreenId id) { return findPanel(canvas, id); }
    // Each full screen has a total of its own below its panel; this is not the one on the main
    // screen.
    Object* headerTotal(ScreenId id) {
        return panel(id)->find(std::string("CoinsDisplay/") + kTotalCoinsName);
    }
    GameData& data() { return *DataProvider::data(); }

    TestWorld tw;
    Object* canvas = nullptr;
};

}  // namespace

TEST(FullScreens, TheStoreShopAndAchievementsShowTheBalanceAndClaimedCoinsLandOnIt) {
    Game g;
    // Large enough to be shortened: 1234567 appears as "1.23M", with two decimals.
    g.data().setPlayerCoins(1234567);
    for (ScreenId id : {ScreenId::Store, ScreenId::Shop, ScreenId::Achievements}) {
        SCOPED_TRACE(ScreenIdName(id));
        g.gui().OpenScreenExplicitly(id);
        g.tw.step(2);
        Object* total = g.headerTotal(id);
        ASSERT_TRUE(total && total->activeInHierarchy());
        EXPECT_EQ(total->getComponent<engine::Text>()->text, "1.23M");
        // The total's parent is the box around the coins. Its right edge may touch the left edge
        // of the title but not pass it.
        const engine::Rect box = engine::worldRect(*total->parent());
        const engine::Rect title = engine::worldRect(*g.panel(id)->findChild("Text_Title"));
        EXPECT_LE(box.x + box.width, title.x) << "left of the title, clear of it";
        // Closes the screen before the next one opens, so that each is measured without the others
        // over it.
        g.gui().Back();
    }

    // A claim on the achievements list: the coins fly to that screen's total and it jumps.
    g.gui().OpenScreenExplicitly(ScreenId::Achievements);
    g.tw.step();
    Object* total = g.headerTotal(ScreenId::Achievements);
    CoinFlight* flight = CoinFlight::instance.get();
    ASSERT_TRUE(flight);
    // The close button serves only as a starting point for the coins; no real claim is made.
    flight->Fly(*g.panel(ScreenId::Achievements)->findChild("Button_Close"));
    auto& tweens = g.tw.world().service<engine::TweenRunner>();
    bool jumped = false;
    // The total is animated only for a while after the coins land, so it is checked after each
    // step and the loop ends at the first sight of it, or gives up after 60 steps.
    for (int i = 0; i < 60 && !jumped; ++i) {
        g.tw.step();
        jumped = tweens.isTweening(*total);
    }
    EXPECT_TRUE(jumped);
    // The flight's own target is the total used when no full screen shows one. It must stay still,
    // or the coins have landed out of sight.
    EXPECT_FALSE(tweens.isTweening(*flight->target.get())) << "not the hidden main total";
}

// On a desktop with no browser every link gives a sign; opened links and headless runs none.
TEST(Links, ALinkTheDesktopCannotOpenShowsAShortNotice) {
    Game g;
    auto& platform = g.tw.world().service<engine::Platform>();
    LinkNotice* notice = LinkNotice::instance.get();
    ASSERT_TRUE(notice);
    auto* settings = g.tw.scene().findComponents<SettingsManager>(true).front();
    auto* rate = g.panel(ScreenId::RateUs)->getComponent<Script_RateUsScreen>();
    // Two links go through the buttons of their screens and one straight to the platform, so the
    // notice must hang on the platform's result and not on any one button.
    const std::pair<const char*, std::function<void()>> links[] = {
        {"follow us", [&] { settings->Button_FacebookClicked(); }},
        {"rate now", [&] { rate->Button_LetsRateClicked(); }},
        {"any address", [&] { platform.openUrl("https://privacy.example/page"); }},
    };
    for (const auto& [what, open] : links) {
        SCOPED_TRACE(what);
        platform.setHeadless(true);
        open();
        g.tw.step();
        EXPECT_FALSE(notice->isShowing()) << "headless, a link is only recorded";

        // From here on the opener decides: true stands for an opened link, false for one the
        // desktop refused.
        platform.setHeadless(false);
        platform.setUrlOpener([](const std::string&) { return true; });
        open();
        g.tw.step();
        EXPECT_FALSE(notice->isShowing()) << "opened";

        // Records the attempts, to show that a refused link is tried once and not again.
        std::vector<std::string> tried;
        platform.setUrlOpener([&](const std::string& url) {
            tried.push_back(url);
            return false;
        });
        open();
        g.tw.step();
        ASSERT_EQ(tried.size(), 1u);
        EXPECT_TRUE(notice->isShowing());
        // Over every screen, even while game time stands still.
        EXPECT_EQ(g.tw.input().raycast({270, 190}) == notice->panel.get(), false)
            << "it takes no pointer";
        // With game time stopped the notice must still run out, so it has to count real time. The
        // extra 0.2 seconds leaves room for the last frame.
        engine::Time::setTimeScale(0);
        g.tw.run(LinkNotice::kShowSeconds + 0.2f);
        // The time scale is static and outlives this pass. It is restored before the check, so
        // that the next link starts with time running.
        engine::Time::setTimeScale(1);
        EXPECT_FALSE(notice->isShowing());
        // The opener holds a reference to `tried`, which ends with this pass, so it must be taken
        // out before then.
        platform.setUrlOpener(nullptr);
    }
}

namespace {

// Half a unit of slack on each edge, so that a row lying exactly on the border of its view still
// counts as in sight.
bool inside(const engine::Rect& in, const engine::Rect& out) {
    const float e = 0.5f;
    return in.x >= out.x - e && in.y >= out.y - e && in.x + in.width <= out.x + out.width + e &&
           in.y + in.height <= out.y + out.height + e;
}

}  // namespace

// Far along: rows from the crate level up to the highest on sale, LOCKED ones above it.
TEST(StoreList, OpensWithTheHighestRowOnSaleInSightWhereverItWasLeft) {
    // The progress is written to the game data before the scene loads, so the store builds its
    // rows from it.
    Game g([](engine::Prefs& prefs) {
        GameData* data = loadBoardContent().gameData;
        data->setHighestUnitUnlocked(22);
        data->setCurrentBoxLevel(3);
        data->setCurrentPlayerLevelIndex(9);
        prefs.setInt("AutoFillTutorialShown", 1);
    });
    Object* view = g.panel(ScreenId::Store)->findChild("Scroll_StoreItems");
    auto* scroll = view->getComponent<engine::ScrollView>();
    // Rows are compared by id and not by their place in the list. Empty handles and inactive rows
    // are passed over, and the result is null when no row is left.
    auto highestOnSale = [&] {
        Item_UnitStore* best = nullptr;
        for (auto& h : UnitStore::instance->availableitems)
            if (h && h->object()->activeSelf() && (!best || h->id() > best->id())) best = h.get();
        return best;
    };
    for (float leftAt : {1.0f, 0.0f}) {
        SCOPED_TRACE(leftAt);
        g.gui().OpenScreenExplicitly(ScreenId::Store);
        const Item_UnitStore* row = highestOnSale();
        ASSERT_TRUE(row);
        // Guards the set-up: if the saved progress did not reach the store, a low row might be in
        // sight without any scrolling.
        EXPECT_GT(row->id(), 12);
        g.tw.step();  // the frame it opens in draws it so
        EXPECT_TRUE(inside(engine::worldRect(*row->object()), engine::worldRect(*view)));
        scroll->verticalPosition = leftAt;
        g.tw.step();
        g.gui().Back();
        g.tw.step();
    }
}

TEST(ScrollWheel, TheWheelScrollsTheListUnderThePointerAndNothingUnderADialog) {
    Game g;
    g.gui().OpenScreenExplicitly(ScreenId::Achievements);
    g.tw.run(0.6f);  // the rows are built
    Object* view = g.panel(ScreenId::Achievements)->findChild("Scroll_Achievements");
    auto* scroll = view->getComponent<engine::ScrollView>();
    // A list that fits its view has nothing to scroll, and the checks below would mean nothing.
    ASSERT_GT(scroll->overflow(), 0);
    const engine::Vec2 over = engine::worldRect(*view).center();
    auto& input = g.tw.input();
    // 1 is the start of the list and 0 its end, so scrolling down lowers the value.
    ASSERT_EQ(scroll->verticalPosition, 1);

    input.wheel(over, -2);  // towards the end
    g.tw.step();
    const float down = scroll->verticalPosition;
    EXPECT_LT(down, 1);
    // Turns the position back into a distance. With an overflow of 400 and a wheel step of 50, two
    // notches move 100, the position is 0.75 and (1 - 0.75) * 400 gives 100. On a short list the
    // distance stops at the overflow.
    EXPECT_NEAR((1 - down) * scroll->overflow(), std::min(2 * input.wheelStep, scroll->overflow()),
                0.5f);
    // Five notches back against two forward would overshoot, so this shows that the position is
    // held at 1.
    input.wheel(over, 5);  // back past the start: held there
    g.tw.step();
    EXPECT_EQ(scroll->verticalPosition, 1);
    input.wheel({over.x, 930}, -2);  // over the header, off the list
    g.tw.step();
    EXPECT_EQ(scroll->verticalPosition, 1);

    g.gui().OpenScreenExplicitly(ScreenId::MessagePanel);
    g.tw.step();
    // The same point and the same turn that moved the list before; only the dialog on top is
    // different.
    input.wheel(over, -2);
    g.tw.step();
    EXPECT_EQ(scroll->verticalPosition, 1) << "the dialog's backdrop keeps the list still";
}

// A piece off the board, held or moved by the automatic merge, draws over the board and the main
// screen and under any dialog, whether it opened before or after the piece left its slot.
TEST(PlayLayers, APieceOffTheBoardDrawsUnderEveryDialog) {
    // Two slots with the same type and unit give one piece to drag and an equal one beside it to
    // merge with.
    Game g([](engine::Prefs& prefs) {
        for (const char* slot : {"Slot_00", "Slot_01"}) {
            prefs.setInt(std::string("slotType") + slot, 1);
            prefs.setInt(std::string("slotUnitID") + slot, 0);
        }
    });
    GridManager& grid = *GridManager::instance;
    auto centre = [&](int i) { return engine::worldRect(*grid.gridSlots[i]->object()).center(); };
    // Draw positions rise with what is drawn later and so lies on top. The piece's last position
    // must come before the dialog's first, and its first after the bar's last, so no part of it
    // may be interleaved with either.
    auto under = [&](Object& piece, ScreenId dialog) {
        const auto p = g.tw.drawnAt(piece);
        const auto d = g.tw.drawnAt(*g.panel(dialog));
        const auto menu = g.tw.drawnAt(*g.panel(ScreenId::MainMenu)->findChild("BottomUI"));
        // Both lists must have entries before front and back are read, which is undefined on an
        // empty vector.
        ASSERT_FALSE(p.empty());
        ASSERT_FALSE(d.empty());
        EXPECT_LT(p.back(), d.front()) << "under the dialog";
        EXPECT_GT(p.front(), menu.back()) << "over the main screen";
    };

    Object* held = grid.gridSlots[0]->item();
    ASSERT_TRUE(held && held->getComponent<DragableUnit>());
    g.tw.press(centre(0));
    g.tw.move(centre(0) + engine::Vec2{0, -40});
    g.tw.move(centre(0) + engine::Vec2{0, -80});
    // Makes sure that the moves really started a drag; a piece still resting in its slot would
    // prove nothing about the layer.
    ASSERT_EQ(DragableUnit::itemBeingDraged.get(), held);
    // First order: the piece is already off its slot when the dialog opens.
    g.gui().OpenScreenExplicitly(ScreenId::MessagePanel);
    g.tw.step();
    under(*held, ScreenId::MessagePanel);
    g.gui().Back();
    // Let go over its own slot, so that the piece is back in slot 0 for the second half.
    g.tw.release(centre(0));
    g.tw.step();

    // Second order: the dialog is open before the piece leaves its slot.
    g.gui().OpenScreenExplicitly(ScreenId::NewUnit);
    g.tw.step();
    Object* moving = grid.gridSlots[0]->item();
    ASSERT_TRUE(moving);
    moving->getComponent<DragableUnit>()->AutoMergeSlot(grid.gridSlots[1].get());
    // Far enough for the move to have begun and not yet ended. The assertion below confirms it,
    // since the automatic merge marks its piece in the same static as a drag by hand.
    g.tw.step(3);
    ASSERT_EQ(DragableUnit::itemBeingDraged.get(), moving);
    under(*moving, ScreenId::NewUnit);
}

// The offer's button once it is due: in the top bar, above the board, its name and its
// countdown on lines of their own.
TEST(MainScreenLook, TheStarterPackButtonKeepsItsNameAndCountdownApartAboveTheBoard) {
    // Takes back the purchase that the fixture records by default, which works because this runs
    // after the defaults are set.
    Game g([](engine::Prefs& prefs) {
        prefs.deleteKey("starterPackBought");
        prefs.setInt("firstTime_StarterPackSHOWN", 1);
        loadBoardContent().gameData->setCurrentPlayerLevelIndex(5);
    });
    g.tw.step(2);
    Object* button = g.panel(ScreenId::MainMenu)->findChild("Button_StarterPack");
    ASSERT_TRUE(button && button->activeInHierarchy());
    auto rect = [](const Object* o) { return engine::worldRect(*o); };
    const engine::Rect b = rect(button);
    EXPECT_TRUE(inside(b, rect(g.canvas->findChild(kTopBarName))));
    // y grows upwards, so the lower edge of the button is compared with the upper edge of the
    // board, its y plus its height.
    EXPECT_GE(
        b.y, rect(g.canvas->findChild(kBoardName)).y + rect(g.canvas->findChild(kBoardName)).height)
        << "clear of the board";
    const engine::Rect name = rect(button->find("Lines/Text_Name"));
    const engine::Rect time = rect(button->find("Lines/Text_Time"));
    const engine::Rect icon = rect(button->findChild("Image_Icon"));
    EXPECT_GE(name.y, time.y + time.height) << "the name above the countdown";
    EXPECT_GE(name.x, icon.x + icon.width) << "both beside the icon";
    // The rectangles above could be in order with no text in them, so the countdown must also show
    // something.
    EXPECT_FALSE(button->find("Lines/Text_Time")->getComponent<engine::Text>()->text.empty());
}
