/*
 * Runs the game's screen navigation in small test worlds and checks which panels are on the stack,
 * which are active, what is logged and how often the ad banner is shown or hidden. A test loads a
 * scene builder into a TestWorld, either the game's own panels or a hand-made set, then drives the
 * GUIManager singleton by ids, panel objects or button clicks. The helpers read the results back
 * through that singleton, the console and the object named "Canvas", so a load has to come before
 * them. Expected counts build up through a test, so moving or adding a call changes the numbers
 * after it.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/input.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/board/Unit.h"
#include "game/economy/Script_ItemInfo.h"
#include "game/scene/screens_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/Screen.h"
#include "game/support/ads_kit.h"
#include "support/test_world.h"

using namespace engine;
using namespace Corvantis;

namespace {

// The object name matters: panel() looks the canvas up as "Canvas", so a test that makes a second
// one has to rename it to keep that lookup clear.
Object* makeCanvas(Scene& s) {
    Object* canvas = s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    return canvas;
}

// The game's own panels under a canvas, with the ad facade present.
void gameScreens(Scene& s) {
    buildScreens(makeCanvas(s));
    s.createObject("AdsControl")->addComponent<AdsControl>();
}

// Filled by position in the tests, so the field order is part of its use: {"Main",
// ScreenId::MainMenu, true, true} is a full screen that is also the first screen, while a name and
// an id alone give a pop-up.
struct PanelDef {
    std::string name;
    ScreenId id;
    bool fullScreen = false;
    bool firstScreen = false;
};

// A canvas with bare panels, for stacks the game's scene does not have.
std::function<void(Scene&)> fixture(std::vector<PanelDef> defs) {
    // The definitions are copied into the builder because it runs later, inside load, when the
    // argument of fixture() is already gone.
    return [defs](Scene& s) {
        Object* canvas = makeCanvas(s);
        for (const PanelDef& p : defs) {
            // Panels become children of the canvas in the order listed. That order counts when two
            // are marked as first screen, since the earlier one is then taken.
            auto* screen = canvas->createChild(p.name)->addComponent<Screen>();
            screen->screenName = p.id;
            screen->fullScreen = p.fullScreen;
            screen->firstScreen = p.firstScreen;
        }
        s.createObject("GUIManager")->addComponent<GUIManager>();
        s.createObject("AdsControl")->addComponent<AdsControl>();
    };
}

// Finds a panel by its id and not by its object name. active() uses the result without a null
// check, so ask it just for ids that have a panel in the loaded scene.
Object* panel(TestWorld& tw, ScreenId id) {
    return findPanel(tw.scene().find("Canvas"), id);
}

bool active(TestWorld& tw, ScreenId id) {
    return panel(tw, id)->activeSelf();
}

// Lists the stack from bottom to top, so the last id is the current screen. A panel that was
// pushed twice appears twice. It needs a live manager, and a Screen on each entry.
std::vector<ScreenId> stack() {
    std::vector<ScreenId> out;
    for (auto& h : GUIManager::Instance()->navPanel)
        out.push_back(h->getComponent<Screen>()->screenName);
    return out;
}

using Ids = std::vector<ScreenId>;

// Matches on the shared prefix, so different messages add up: one failed open and two failed backs
// give 3. Tests use it to show that nothing else was logged beside the messages they name.
size_t errorLines() {
    return Console::count("TKERROR");
}

// Closes its own panel as soon as it shows.
struct BackOnEnable : ComponentOf<BackOnEnable> {
    int enabled = 0;
    void onEnable() override {
        // The panel is enabled once while the scene is being built, before anyone opens it.
        // Counting that one and returning keeps the hook from closing anything until the real
        // opening, which is the second enable.
        if (++enabled == 1) return;  // the enable at load
        // This runs while the manager is still inside its own opening call, so Back re-enters the
        // manager with the new panel already on the stack.
        if (auto* gui = GUIManager::Instance()) gui->Back();
    }
};

}  // namespace

// Equal sizes together with a panel found for each id mean that no screen is missing and none has
// a second panel.
TEST(ScreenScene, OnePanelPerScreenTheMainMenuFirstAndOnlyItShown) {
    TestWorld tw;
    tw.load(gameScreens);
    GUIManager* gui = GUIManager::Instance();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(errorLines(), 0u) << "the scene passes the load checks";
    ASSERT_EQ(gui->panels.size(), static_cast<size_t>(kScreenIdCount));
    std::set<std::string> names;
    int firsts = 0;
    // The cast relies on the ids running from 0 to kScreenIdCount - 1 without gaps.
    for (int i = 0; i < kScreenIdCount; ++i) {
        auto id = static_cast<ScreenId>(i);
        Object* p = panel(tw, id);
        ASSERT_NE(p, nullptr) << ScreenIdName(id);
        EXPECT_EQ(p->parent(), tw.scene().find("Canvas"));
        EXPECT_EQ(p->getComponent<Screen>()->screenName, id);
        // Names go into a set, which drops repeats, so the size check below fails if two panels
        // share a name. Shared names would break navigation, because re-opening is decided by
        // name.
        names.insert(p->name());
        // The flag adds 0 or 1, so the sum is the number of first screens.
        firsts += p->getComponent<Screen>()->firstScreen;
        EXPECT_EQ(p->activeSelf(), id == ScreenId::MainMenu) << ScreenIdName(id);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kScreenIdCount));
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(stack(), Ids{ScreenId::MainMenu});
    EXPECT_TRUE(panel(tw, ScreenId::MainMenu)->getComponent<Screen>()->fullScreen);
    // Whatever the board puts under the canvas shows through the main menu and takes the
    // pointer: away from its buttons the menu catches nothing.
    EXPECT_EQ(PointerInput::current().raycast({270, 480}), nullptr);
}

TEST(ScreenScene, MenuButtonsOpenTheirScreensAndEveryPlaceholderClosesByBack) {
    TestWorld tw;
    tw.load(gameScreens);
    GUIManager* gui = GUIManager::Instance();
    Object* bar = panel(tw, ScreenId::MainMenu)->findChild("BottomUI");
    for (ScreenId id : {ScreenId::Store, ScreenId::Settings, ScreenId::DoubleCoin,
                        ScreenId::EarningOnStart, ScreenId::LevelUp, ScreenId::Achievements}) {
        // The button's name is derived from the screen's name, for example "Button_Store", so
        // renaming a screen id also means renaming its menu button.
        Object* b = bar->findChild("Button_" + std::string(ScreenIdName(id)));
        ASSERT_NE(b, nullptr) << ScreenIdName(id);
        b->getComponent<Button>()->click();
        EXPECT_EQ(gui->CURRENTSCREENNAME(), id);
        // Closing at once puts the main menu back on top, so the next click starts from the same
        // stack.
        gui->Back();
    }
    EXPECT_EQ(stack(), Ids{ScreenId::MainMenu});

    // Id 0 is the main menu, the bottom entry that must stay, so the loop starts at 1.
    for (int i = 1; i < kScreenIdCount; ++i) {
        auto id = static_cast<ScreenId>(i);
        if (id == ScreenId::MessagePanel) continue;  // closed by its own buttons
        gui->OpenScreenExplicitly(id);
        Object* p = panel(tw, id);
        // Some panels hold the close button directly and others inside a "Window" child, so both
        // paths are tried. With neither, the result is null and the assertion below names the
        // screen.
        Object* close =
            p->find("Button_Close") ? p->find("Button_Close") : p->find("Window/Button_Close");
        ASSERT_NE(close, nullptr) << ScreenIdName(id);
        close->getComponent<Button>()->click();
        EXPECT_FALSE(p->activeSelf()) << ScreenIdName(id);
        EXPECT_EQ(stack(), Ids{ScreenId::MainMenu}) << ScreenIdName(id);
        EXPECT_TRUE(active(tw, ScreenId::MainMenu)) << ScreenIdName(id);
    }
    EXPECT_EQ(errorLines(), 0u);
}

TEST(NavigationStack, PopupsOverlayAndFullScreensHideOnlyTheTop) {
    TestWorld tw;
    tw.load(gameScreens);
    GUIManager* gui = GUIManager::Instance();

    // A pop-up over a pop-up: both stay shown; back closes only the top one.
    gui->OpenScreenExplicitly(ScreenId::Settings);
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::Settings, ScreenId::MessagePanel}));
    EXPECT_TRUE(active(tw, ScreenId::MainMenu));
    EXPECT_TRUE(active(tw, ScreenId::Settings));
    EXPECT_TRUE(active(tw, ScreenId::MessagePanel));
    // Back takes off the top entry, deactivates its panel and shows the new top. Settings was
    // still active under the message, so nothing changes for it here.
    gui->Back();
    EXPECT_FALSE(active(tw, ScreenId::MessagePanel));
    EXPECT_TRUE(active(tw, ScreenId::Settings));
    EXPECT_TRUE(active(tw, ScreenId::MainMenu));

    // A full screen over the pop-up hides the pop-up but not the screen under it; back shows
    // the pop-up again.
    gui->OpenScreenExplicitly(ScreenId::Store);
    EXPECT_FALSE(active(tw, ScreenId::Settings));
    EXPECT_TRUE(active(tw, ScreenId::MainMenu));
    EXPECT_TRUE(active(tw, ScreenId::Store));
    EXPECT_EQ(gui->CURRENTSCREENNAME(), ScreenId::Store);
    gui->Back();
    EXPECT_TRUE(active(tw, ScreenId::Settings));
    EXPECT_FALSE(active(tw, ScreenId::Store));
    EXPECT_EQ(errorLines(), 0u);
}

TEST(NavigationStack, ReopeningTheTopPushesNothingAndADeeperPanelIsPushedAgain) {
    TestWorld tw;
    tw.load(gameScreens);
    GUIManager* gui = GUIManager::Instance();
    gui->OpenScreenExplicitly(ScreenId::Settings);
    // The second call finds Settings on top already and leaves the stack at two entries.
    gui->OpenScreenExplicitly(ScreenId::Settings);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::Settings}));

    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    // Just the top entry is compared, and that is MessagePanel, so Settings goes on a second time.
    // The stack now has four entries, two of which point to the same panel object.
    gui->OpenScreenExplicitly(ScreenId::Settings);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::Settings, ScreenId::MessagePanel,
                            ScreenId::Settings}));
    gui->Back();
    // The same panel is still lower in the stack, but closing the top entry hid it.
    EXPECT_EQ(gui->CURRENTSCREENNAME(), ScreenId::MessagePanel);
    EXPECT_FALSE(active(tw, ScreenId::Settings));
    // Taking MessagePanel off makes the lower Settings entry the top, and showing the new top
    // activates the panel that the earlier Back had switched off.
    gui->Back();
    EXPECT_EQ(gui->CURRENTPANEL(), panel(tw, ScreenId::Settings));
    EXPECT_TRUE(active(tw, ScreenId::Settings));
}

TEST(NavigationStack, ReopeningIsDecidedByObjectName) {
    TestWorld tw;
    // Two panels share a name (the load says so); opening the second over the first is taken
    // for re-opening the top.
    tw.load(fixture({{"Main", ScreenId::MainMenu, true, true},
                     {"Same", ScreenId::Settings},
                     {"Same", ScreenId::RateUs}}));
    EXPECT_TRUE(Console::saw(LogLevel::Error, "more than one panel is named \"Same\""));
    GUIManager* gui = GUIManager::Instance();
    gui->OpenScreenExplicitly(ScreenId::Settings);
    // The id leads to the second panel, but its name equals that of the top entry, so nothing is
    // pushed and RateUs does not reach the stack.
    gui->OpenScreenExplicitly(ScreenId::RateUs);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::Settings}));
}

TEST(NavigationStack, BackToEmptyLogsAndFromThenOnNothingOpens) {
    TestWorld tw;
    tw.load(gameScreens);
    GUIManager* gui = GUIManager::Instance();
    // The main menu is the sole entry, so this Back succeeds in removing it and the complaint
    // comes from the next step, showing a top that no longer exists. The second Back fails
    // earlier, with its own message.
    gui->Back();
    EXPECT_EQ(Console::count("TKERROR - nav panel is null or zero count in ShowCurrentPanel"), 1u);
    EXPECT_FALSE(active(tw, ScreenId::MainMenu));
    EXPECT_EQ(gui->CURRENTPANEL(), nullptr);
    EXPECT_EQ(gui->CURRENTSCREENNAME(), NoScreen);
    EXPECT_TRUE(ScreenIdName(gui->CURRENTSCREENNAME()).empty()) << "names no screen";

    gui->Back();
    EXPECT_EQ(Console::count("TKERROR - nav panel is null or zero count in BACK"), 1u);
    gui->OpenScreenExplicitly(ScreenId::Settings);
    EXPECT_EQ(Console::count("TKERROR - nav panel is null or zero count in OpenScreenExplicitly"),
              1u);
    EXPECT_FALSE(active(tw, ScreenId::Settings));
    EXPECT_TRUE(gui->navPanel.empty());
    EXPECT_EQ(errorLines(), 3u);

    // A scene button may still open a full screen directly: it is pushed, with nothing under
    // it to hide.
    gui->OpenScreen(panel(tw, ScreenId::Store));
    EXPECT_EQ(stack(), Ids{ScreenId::Store});
    EXPECT_TRUE(active(tw, ScreenId::Store));
    EXPECT_EQ(errorLines(), 3u);
}

TEST(NavigationStack, AnIdWithoutAPanelLogsAndOpensNothing) {
    TestWorld tw;
    tw.load(fixture({{"Main", ScreenId::MainMenu, true, true}, {"Rate", ScreenId::RateUs}}));
    GUIManager* gui = GUIManager::Instance();
    // Shop is a known id with no panel in this fixture, so the message carries its name. The value
    // 40 has no name, so the message falls back to the number.
    gui->OpenScreenExplicitly(ScreenId::Shop);
    EXPECT_TRUE(Console::saw("TKERROR - no panel for screen Shop in OpenScreenExplicitly"));
    gui->OpenScreenExplicitly(static_cast<ScreenId>(40));
    EXPECT_TRUE(Console::saw("TKERROR - no panel for screen 40 in OpenScreenExplicitly"));
    EXPECT_EQ(stack(), Ids{ScreenId::MainMenu});
    EXPECT_TRUE(tw.scene().find("Main")->activeSelf());
    // Both failed calls asked for the banner, one request each, though neither opened a panel.
    EXPECT_EQ(adskit::bannerShows(tw), 2u) << "the banner is still asked for";
    // A panel that is gone or has no screen opens nothing either.
    gui->OpenScreen(nullptr);
    // The object exists but carries no Screen, so it is refused with the same message as null,
    // which makes the count 2.
    gui->OpenScreen(tw.scene().find("AdsControl"));
    EXPECT_EQ(Console::count("TKERROR - panel is null or has no screen in OpenScreen"), 2u);
    EXPECT_EQ(stack(), Ids{ScreenId::MainMenu});
}

TEST(NavigationStack, BannerShownOnEveryOpeningAndHiddenOnEveryBack) {
    TestWorld tw;
    tw.load(gameScreens);
    GUIManager* gui = GUIManager::Instance();
    AdsControl* ads = AdsControl::Instance();
    ASSERT_NE(ads, nullptr);
    // The banner is made hidden at creation; the start shows it nowhere.
    EXPECT_EQ(adskit::bannerShows(tw), 0u) << "the start shows no banner";
    EXPECT_EQ(adskit::bannerHides(tw), 1u);
    EXPECT_FALSE(adskit::bannerVisible(tw));

    gui->OpenScreenExplicitly(ScreenId::Settings);  // the open itself and the explicit call
    EXPECT_EQ(adskit::bannerShows(tw), 2u);
    // Nothing is opened again, so the request from the open itself is missing and the explicit
    // call adds just one: 2 becomes 3.
    gui->OpenScreenExplicitly(ScreenId::Settings);  // already on top
    EXPECT_EQ(adskit::bannerShows(tw), 3u);
    // Called directly, OpenScreen makes one request and there is no explicit call around it, so
    // the count goes from 3 to 4.
    gui->OpenScreen(panel(tw, ScreenId::Store));
    EXPECT_EQ(adskit::bannerShows(tw), 4u);
    EXPECT_TRUE(adskit::bannerVisible(tw));
    gui->Back();
    gui->Back();
    // One hide from creation plus two from the Back calls. The two further calls below bring it to
    // 5, since Back hides the banner even when the stack is empty.
    EXPECT_EQ(adskit::bannerHides(tw), 3u);
    EXPECT_FALSE(adskit::bannerVisible(tw)) << "back to the main menu leaves it hidden";
    gui->Back();  // empties the stack
    gui->Back();  // on the empty stack
    EXPECT_EQ(adskit::bannerHides(tw), 5u);
    gui->OpenScreenExplicitly(ScreenId::Settings);  // opens nothing
    EXPECT_EQ(adskit::bannerShows(tw), 5u);

    // Without a facade the manager goes on quietly.
    ads->object()->destroy();
    ASSERT_EQ(AdsControl::Instance(), nullptr);
    gui->OpenScreen(panel(tw, ScreenId::Settings));
    gui->Back();
    EXPECT_TRUE(gui->navPanel.empty());
}

TEST(NavigationStack, BackFromTheEnableHookOfTheOpenedPanel) {
    TestWorld tw;
    BackOnEnable* closer = nullptr;
    tw.load([&](Scene& s) {
        gameScreens(s);
        closer = findPanel(s.find("Canvas"), ScreenId::Store)->addComponent<BackOnEnable>();
    });
    GUIManager* gui = GUIManager::Instance();
    gui->OpenScreenExplicitly(ScreenId::Settings);
    // Settings is hidden, Store is activated, its hook calls Back, Store is taken off and Settings
    // shown, and then the outer call goes on. It must not push or show Store again on its way out.
    gui->OpenScreenExplicitly(ScreenId::Store);  // a full screen: hides Settings, then closes
    EXPECT_EQ(closer->enabled, 2);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::Settings}));
    EXPECT_FALSE(active(tw, ScreenId::Store));
    EXPECT_TRUE(active(tw, ScreenId::Settings)) << "the back inside the hook showed it again";
    EXPECT_TRUE(active(tw, ScreenId::MainMenu));
    EXPECT_EQ(adskit::bannerHides(tw), 2u) << "one at creation, one in the hook";
    // Two requests for Settings and two for Store. The early close does not cancel those of the
    // opening that is still running.
    EXPECT_EQ(adskit::bannerShows(tw), 4u);
    EXPECT_EQ(errorLines(), 0u);
    gui->Back();
    EXPECT_EQ(stack(), Ids{ScreenId::MainMenu});
}

TEST(NavigationStack, AFirstScreenOtherThanTheMainMenuLiesUnderIt) {
    TestWorld tw;
    // Main has no first-screen mark here, so the start puts Intro down first and opens the main
    // menu over it. As Main is a full screen, Intro is hidden until Back reaches it.
    tw.load(fixture({{"Main", ScreenId::MainMenu, true},
                     {"Intro", ScreenId::LandFillTUT, true, true},
                     {"Rate", ScreenId::RateUs}}));
    EXPECT_EQ(errorLines(), 0u);
    EXPECT_EQ(stack(), (Ids{ScreenId::LandFillTUT, ScreenId::MainMenu}));
    EXPECT_FALSE(tw.scene().find("Canvas")->findChild("Intro")->activeSelf());
    EXPECT_TRUE(tw.scene().find("Canvas")->findChild("Main")->activeSelf());
    GUIManager::Instance()->Back();
    EXPECT_EQ(GUIManager::Instance()->CURRENTSCREENNAME(), ScreenId::LandFillTUT);
    EXPECT_TRUE(tw.scene().find("Canvas")->findChild("Intro")->activeSelf());
}

TEST(ScreenManagerLoad, CollectsDirectChildrenOfCanvasesAndChecksTheScene) {
    {
        // Each half has its own block, so the first world and its manager are gone before the
        // second world is loaded.
        TestWorld tw;
        tw.load([](Scene& s) {
            Object* canvas = makeCanvas(s);
            Object* hidden = canvas->createChild("Hidden");
            // An inactive panel must be collected too, or a screen that starts hidden could not be
            // opened.
            hidden->setActive(false);
            hidden->addComponent<Screen>()->screenName = ScreenId::RateUs;
            Object* holder = canvas->createChild("Holder");  // no screen: not a panel
            // Deep has a screen but is a grandchild of the canvas, so it stays out of the list.
            // This explains why just "Hidden" and "Other" are expected below.
            holder->createChild("Deep")->addComponent<Screen>()->screenName = ScreenId::Shop;
            Object* second = makeCanvas(s);
            second->setName("Canvas2");
            second->createChild("Other")->addComponent<Screen>()->screenName = ScreenId::Store;
            s.createObject("GUIManager")->addComponent<GUIManager>();
            s.createObject("GUIManager2")->addComponent<GUIManager>();
        });
        GUIManager* gui = GUIManager::Instance();
        ASSERT_NE(gui, nullptr);
        EXPECT_EQ(gui->object()->name(), "GUIManager") << "a second manager removes itself";
        EXPECT_EQ(tw.scene().find("GUIManager2"), nullptr);
        std::vector<std::string> names;
        for (auto& h : gui->panels) names.push_back(h->name());
        EXPECT_EQ(names, (std::vector<std::string>{"Hidden", "Other"}));
        // Neither a first screen nor a main menu: said at load; the start opens nothing.
        EXPECT_TRUE(Console::saw(LogLevel::Error, "0 panels are marked as first screen"));
        EXPECT_TRUE(Console::saw(LogLevel::Error, "no panel for screen MainMenu"));
        EXPECT_TRUE(Console::saw("TKERROR - nav panel is null or zero count in ShowCurrentPanel"));
        EXPECT_TRUE(gui->navPanel.empty());
    }
    {
        TestWorld tw;
        tw.load(fixture(
            {{"Main", ScreenId::MainMenu, true, true}, {"Rate", ScreenId::RateUs, false, true}}));
        EXPECT_TRUE(Console::saw(LogLevel::Error, "2 panels are marked as first screen"));
        EXPECT_EQ(stack(), Ids{ScreenId::MainMenu}) << "the first one found wins";
    }
}

TEST(NavigationStack, AnOpenedPopupDrawsAndTakesTapsOverEveryOtherPanel) {
    TestWorld tw;
    tw.load(gameScreens);
    auto* gui = GUIManager::Instance();
    // The reveal panel comes after the dialog among the canvas's children.
    gui->OpenScreenExplicitly(ScreenId::MystryGiftBox);
    // As a later sibling the reveal panel would lie over the dialog, so opening the dialog has to
    // bring it to the front.
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    Object* dialog = panel(tw, ScreenId::MessagePanel);
    Object* ok = dialog->find("Window/Button_Default");
    ASSERT_NE(ok, nullptr);
    tw.step();
    auto hits = tw.world().service<PointerInput>().hitAll(worldRect(*ok).center());
    ASSERT_FALSE(hits.empty());
    // The topmost hit may be a child such as the button, so the check climbs to the Screen that
    // owns it. Comparing the hit itself would tie the test to the dialog's layout.
    EXPECT_EQ(hits.front()->getComponentInParent<Screen>()->object(), dialog);
    tw.clickObject(ok);
    EXPECT_EQ(stack(), (Ids{ScreenId::MainMenu, ScreenId::MystryGiftBox}));
}

TEST(ScreenManager, ItemInformationIsFilledAndShownAndTheOfferWallAskedFor) {
    TestWorld tw;
    tw.load(gameScreens);
    auto* gui = GUIManager::Instance();
    Object* info = tw.scene().createObject("ItemInfo");
    info->setActive(false);
    auto* filler = info->addComponent<Script_ItemInfo>();
    // Just the name label is connected, so filling in the information has to cope with the other
    // references being unset.
    filler->text_label_itemName = info->addComponent<engine::Text>();
    gui->itemInformationScreen = info;
    Unit unit;
    unit.name = "Held unit";
    gui->ShowItemInformation(&unit, 120);
    EXPECT_TRUE(info->activeSelf());
    EXPECT_EQ(filler->text_label_itemName->text, "Held unit");
    gui->HideItemInformation();
    EXPECT_FALSE(info->activeSelf());
    // The offer wall shows once it is connected and its content is ready.
    gui->ShowTapjoyOfferwall();
    tw.ads().offerWall->fireConnectSucceeded();
    tw.step();
    ASSERT_EQ(tw.ads().offerWall->placements.size(), 1u);
    tw.ads().offerWall->placements[0]->contentReady = true;
    gui->ShowTapjoyOfferwall();
    EXPECT_EQ(tw.ads().log->count("placement.showContent OfferWall"), 1u);
}
