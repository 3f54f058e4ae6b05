// Crates on the board: opening by kind, the reveal panel with its upgrade videos and bounds, the
// idle animation and the automatic opening, and the first tutorial's crate overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/effects.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/board/GiftBoxRoll.h"
#include "game/board/MysteryBoxRoll.h"
#include "game/board/PosTempGridSlot.h"
#include "game/economy/GiftboxPanel.h"
#include "game/scene/achievements_scene.h"
#include "game/scene/crates_scene.h"
#include "game/scene/effects_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/support/ads_kit.h"
#include "game/support/game_fixture.h"
#include "game/tracking/FireBaseManager.h"

using namespace Corvantis;
using engine::Object;
using engine::Scene;

namespace {

// Records the level points that arrive.
struct LevelSpy : engine::ComponentOf<LevelSpy, LevelManager> {
    // Points of each call in arrival order, so a test sees both how many awards came and how large
    // each was. An empty list means that no award arrived.
    std::vector<int> received;
    void IncLevelValue(int inc) override { received.push_back(inc); }
};

// An empty board of six slots with the game's crates, screens, effects, achievements and
// services. By default both tutorial parts are done.
class Board {
  public:
    Board() {
        // This body runs after the member g is constructed and before load builds the scene. The
        // recorded audio and the tutorial flag are static, so without these two lines they would
        // carry over between boards, as in the tests that build one Board per loop pass.
        engine::Audio::reset();
        TutorialManager::TUT_1_Inprogress = false;
    }
    ~Board() { engine::Audio::reset(); }

    // 0: no tutorial part done, 1: the first, 2: both.
    void load(int tutorialParts = 2) {
        // The flags must be set before g.load(): a crate acts on the tutorial state it finds when
        // it is enabled, and a flag set afterwards does not reach a crate already on the board.
        if (tutorialParts >= 1) TutorialManager::setTUT_1_COMPLETE(true);
        if (tutorialParts >= 2) TutorialManager::setTUT_2_COMPLETE(true);
        g.emptyBoard();
        // The hook captures this and fills the pointers below, so the accessors may be used only
        // once load has run. The parameter hides the member of the same name, hence the explicit
        // this.
        g.extra = [this](Scene& s, Object* canvas) {
            this->canvas = canvas;
            buildScreens(canvas);
            buildEffects(s, canvas);
            crates = buildCrates(s, canvas);
            buildAchievements(s, canvas);
            Object* services = s.createObject("Services");
            ads = services->addComponent<AdsControl>();
            analytics = services->addComponent<FireBaseManager>();
            levels = s.createObject("LevelManager")->addComponent<LevelSpy>();
        };
        g.load();
        g.tw.step();
        // Drops what was played while the scene was built and on its first frame, so that played()
        // counts only sounds the test causes.
        engine::Audio::recording()->clear();
    }

    BoxManager& boxes() { return *crates.manager; }
    GiftboxPanel& panel() { return *crates.panel; }
    GUIManager& gui() { return *GUIManager::Instance(); }
    ScreenId top() { return gui().CURRENTSCREENNAME(); }
    // A saved crate of the kind rebuilt into the slot.
    Box* crate(int slot, BoxType type, int level = 0, Unit* unit = nullptr) {
        // SpawnBox receives only the slot and the kind, so level and unit must already stand in
        // the slot's data when it is called.
        g.slotData(slot).setBoxLevel(level);
        g.slotData(slot).setUnit(unit);
        boxes().SpawnBox(g.slot(slot), type);
        return crateIn(slot);
    }
    Box* crateIn(int slot) {
        // A slot's item may be a crate or a unit. The result is null for an empty slot and also
        // for one that holds a unit, which is how tests see that a crate has been opened.
        Object* item = g.slot(slot)->item();
        return item ? item->getComponent<Box>() : nullptr;
    }
    int pieces() {
        int n = 0;
        for (int s = 0; s < 6; ++s) n += g.unitIn(s) ? 1 : 0;
        return n;
    }
    // Names are relative to the panel's Window child; shown() and press() go through here too.
    Object* part(const char* name) { return panel().object()->find(std::string("Window/") + name); }
    bool shown(const char* name) { return part(name)->activeInHierarchy(); }
    void press(const char* name) { part(name)->getComponent<engine::Button>()->click(); }
    size_t logged(const std::string& event) {
        // Kept in a local so that begin and end belong to the same list.
        const auto events = g.analyticsEvents();
        return static_cast<size_t>(std::count(events.begin(), events.end(), event));
    }
    size_t played(const char* clip) { return engine::Audio::recording()->playCount(clip); }
    // Units the rolls may give: from one above the crate level to four below the highest.
    void setRange(int highest, int crateLevel = 0) {
        // With setRange(30) the lowest id is 0 + 1 = 1 and the top is 30 - 4 = 26. A first roll
        // stays below the top, and 26 itself is reached through a video. With setRange(5) both
        // ends are 1.
        g.gameData().setHighestUnitUnlocked(highest);
        g.gameData().setCurrentBoxLevel(crateLevel);
    }

    GameFixture g;
    Object* canvas = nullptr;
    CratesScene crates;
    // These point into the scene that load builds; they are null until then and are not owned
    // here.
    AdsControl* ads = nullptr;
    FireBaseManager* analytics = nullptr;
    LevelSpy* levels = nullptr;
};

// Loading is left to each test because the tutorial stage differs between them. Tests that need a
// fresh board for every case create a Board in their loop instead of using this fixture.
class Crates : public ::testing::Test, public Board {};

}  // namespace

// ---- opening -------------------------------------------------------------------------------

TEST(CrateOpening, ANormalCrateTurnsIntoTheUnitOfItsLevelAndEarnsItsLevel) {
    // Level 0 is the edge case: the crate gives unit 0 but no points, while level 3 gives unit 3
    // and a single award of 3.
    for (int level : {0, 3}) {
        SCOPED_TRACE(level);
        Board b;
        // With the second tutorial part still open, a normal crate does not open by itself, so the
        // click is the only cause of what follows.
        b.load(1);
        Box* box = b.crate(2, BoxType::Normal, level);
        ASSERT_NE(box, nullptr);
        // The counter is static and keeps its value between loop passes, so only the difference is
        // compared.
        const int opened = AchievementsManager::ACH_DATA_CRATESOPENED();
        // Through the crate's own button, so the copy is bound to itself.
        b.g.tw.clickObject(box->object());
        EXPECT_EQ(b.g.unitIn(2), b.g.unit(level));
        EXPECT_EQ(b.crateIn(2), nullptr);
        EXPECT_EQ(b.g.slotData(2).type(), SlotType::Unit);
        EXPECT_EQ(AchievementsManager::ACH_DATA_CRATESOPENED(), opened + 1);
        EXPECT_EQ(b.logged("BoxOpened"), 1u);
        EXPECT_EQ(b.played("sfx_BoxTap"), 1u);
        // Gives the award time to arrive. Without the wait, the empty list expected for level 0
        // would prove nothing.
        b.g.tw.run(2);
        EXPECT_EQ(b.levels->received, level > 0 ? std::vector<int>{level} : std::vector<int>{});
    }
}

TEST_F(Crates, UnitCratesGiveTheirUnitAndNothingElse) {
    load(1);
    const int opened = AchievementsManager::ACH_DATA_CRATESOPENED();
    // The crate level is 0 here, yet units 9 and 4 come out: the unit stored with the crate wins
    // over its level.
    crate(0, BoxType::UnitSpawner, 0, g.unit(9))->BoxClick_Button();
    crate(1, BoxType::FreeVideo, 0, g.unit(4))->BoxClick_Button();
    EXPECT_EQ(g.unitIn(0), g.unit(9));
    EXPECT_EQ(g.unitIn(1), g.unit(4));
    g.tw.run(2);
    EXPECT_TRUE(levels->received.empty());
    EXPECT_EQ(AchievementsManager::ACH_DATA_CRATESOPENED(), opened);
    EXPECT_EQ(logged("BoxOpened"), 0u);
}

TEST_F(Crates, AUnitCrateWithoutItsUnitOpensAsANormalCrate) {
    load(1);
    for (BoxType kind : {BoxType::UnitSpawner, BoxType::FreeVideo}) {
        SCOPED_TRACE(boxTypeName(kind));
        // Without this the second kind would find the award of the first one too and compare {2,
        // 2} with {2}.
        levels->received.clear();
        // With no unit stored, the level decides: level 2 gives unit 2 and, as for a normal crate,
        // 2 points.
        g.placeCrate(3, kind, 2, nullptr)->getComponent<Box>()->BoxClick_Button();
        EXPECT_EQ(g.unitIn(3), g.unit(2));
        g.tw.run(2);
        EXPECT_EQ(levels->received, std::vector<int>{2});
        // Removes the unit just given, so that slot 3 is free for the next kind.
        g.slot(3)->item()->destroy();
    }
}

// ---- the reveal ----------------------------------------------------------------------------

TEST(CrateReveal, MysteryAndGiftCratesRollAUnitAndGiveItWhenTaken) {
    struct Case {
        BoxType kind;
        const char* title;
        // How far the opened-mysteries counter must rise: a gift crate runs the same reveal but
        // leaves it alone.
        int mysteriesCounted;
    };
    for (Case c : {Case{BoxType::Mystry, "MYSTRY BOX", 1}, Case{BoxType::Gift, "GIFT BOX", 0}}) {
        SCOPED_TRACE(c.title);
        Board b;
        b.load(1);
        b.setRange(30);  // ids 1 to 25 roll; the offer stands below 26
        const int mysteries = AchievementsManager::ACH_DATA_MYSTERIESOPENED();
        Box* box = b.crate(4, c.kind);
        b.g.tw.clickObject(box->object());
        EXPECT_EQ(AchievementsManager::ACH_DATA_MYSTERIESOPENED(), mysteries + c.mysteriesCounted);
        ASSERT_EQ(b.top(), ScreenId::MystryGiftBox);
        // The roll is random, so its id is kept here and every later check on sprite, name and
        // given unit refers to it.
        const int id = b.panel().unitID;
        EXPECT_GE(id, 1);
        EXPECT_LT(id, 26);
        EXPECT_EQ(b.part("Text_Title")->getComponent<engine::Text>()->text, c.title);
        EXPECT_EQ(b.part("Text_Message")->getComponent<engine::Text>()->text,
                  "WATCH AN ADD TO UPGRADE IT");
        // Right after opening only the box animation shows; the unit and the offer stay hidden
        // until it has ended.
        EXPECT_TRUE(b.shown("GiftAnimation"));
        EXPECT_FALSE(b.shown("Image_Unit"));
        EXPECT_FALSE(b.shown("Button_Upgrade"));
        EXPECT_EQ(b.played("sfx_MystryBoxAnimation"), 1u);

        // The animation lasts about one second, and 1.05 s is just past its end. The other tests
        // use the same wait before they look at the offer.
        b.g.tw.run(1.05f);
        EXPECT_FALSE(b.shown("GiftAnimation"));
        EXPECT_TRUE(b.shown("Image_Unit"));
        EXPECT_TRUE(b.shown("Rays"));
        EXPECT_EQ(b.part("Image_Unit")->getComponent<engine::Image>()->sprite,
                  b.g.board.units->itemUnlockedSprites[static_cast<size_t>(id)]);
        EXPECT_EQ(b.part("Text_UnitName")->getComponent<engine::Text>()->text, b.g.unit(id)->name);
        EXPECT_TRUE(b.shown("Button_Upgrade"));
        EXPECT_FALSE(b.shown("Image_Max"));
        EXPECT_EQ(b.played("sfx_MystryBoxItem"), 1u);
        EXPECT_EQ(b.crateIn(4), box) << "the crate waits for the player";

        // Only taking the unit replaces the crate. Until then the board is unchanged, even though
        // the unit has been revealed.
        b.g.tw.clickObject(b.part("Button_Collect"));
        EXPECT_EQ(b.g.unitIn(4), b.g.unit(id));
        EXPECT_EQ(b.crateIn(4), nullptr);
        EXPECT_EQ(b.top(), ScreenId::MainMenu);
        b.g.tw.run(2);
        EXPECT_TRUE(b.levels->received.empty()) << "no level points";
    }
}

TEST_F(Crates, FourVideosClimbToTheTopOfTheRangeAndTheFifthPanelOffersNone) {
    load(1);
    setRange(30);
    // Makes a video available; without this call the upgrade button leads to the notice instead.
    adskit::videoReady(g.tw);
    Box* box = crate(0, BoxType::Mystry);
    box->BoxClick_Button();
    // Holds the first roll and then the id after each video. Five strictly rising ids that end at
    // 26 mean that the first one can be at most 22.
    std::vector<int> shownIds{panel().unitID};
    for (int video = 0; video < 4; ++video) {
        // Each video restarts the reveal, so the next offer appears only after the animation has
        // run again.
        g.tw.run(1.05f);
        ASSERT_TRUE(shown("Button_Upgrade")) << "offer " << video + 1;
        press("Button_Upgrade");
        g.tw.step();  // the video's result arrives on the next frame
        shownIds.push_back(panel().unitID);
        EXPECT_GT(shownIds.back(), shownIds[shownIds.size() - 2]) << "every video goes higher";
    }
    EXPECT_EQ(shownIds.back(), 26);
    // Opening the crate counts one and each of the four videos one more: 1 + 4 = 5.
    EXPECT_EQ(box->mystryBoxDLGCount, 5);
    g.tw.run(1.05f);
    EXPECT_FALSE(shown("Button_Upgrade"));
    EXPECT_TRUE(shown("Image_Max"));
    EXPECT_EQ(adskit::videoShows(g.tw), 4u);
    EXPECT_EQ(logged("MysteryBoxUpgraded"), 4u);
    press("Button_Collect");
    // The unit given is the last one shown, not the one first rolled.
    EXPECT_EQ(g.unitIn(0), g.unit(26));
}

TEST_F(Crates, TheRevealBoundsAtTheTopOfTheRange) {
    load(1);
    // One unit in range, not below the offer line: that unit, no offer.
    setRange(5);
    // The lowest id is 0 + 1 and the top is 5 - 4, so the roll has no choice but 1, which is also
    // the top.
    crate(0, BoxType::Gift)->BoxClick_Button();
    EXPECT_EQ(panel().unitID, 1);
    g.tw.run(1.05f);
    EXPECT_FALSE(shown("Button_Upgrade"));
    EXPECT_TRUE(shown("Image_Max"));
    press("Button_Collect");
    EXPECT_EQ(g.unitIn(0), g.unit(1));

    // One below the top: the video gives the top, which is offered no further.
    setRange(30);
    adskit::videoReady(g.tw);
    Box* box = crate(1, BoxType::Gift);
    box->BoxClick_Button();
    // Shows a chosen id in place of the random one: 25 is one below the top of 26, so the next
    // video can only give 26.
    box->ShowGiftBox(25);
    g.tw.run(1.05f);
    ASSERT_TRUE(shown("Button_Upgrade"));
    press("Button_Upgrade");
    g.tw.step();
    EXPECT_EQ(panel().unitID, 26);
    g.tw.run(1.05f);
    EXPECT_FALSE(shown("Button_Upgrade"));
    EXPECT_EQ(logged("GiftBoxUpgraded"), 1u);
}

TEST_F(Crates, WithoutAVideoTheNoticeShowsAndTheUnitCanStillBeTaken) {
    struct Case {
        BoxType kind;
        const char* event;
    };
    load(1);
    setRange(30);
    int slot = 0;
    for (Case c : {Case{BoxType::Mystry, "VideoNotAvailableMysteryBoxUpgrade"},
                   Case{BoxType::Gift, "VideoNotAvailableGiftBoxUpgrade"}}) {
        SCOPED_TRACE(c.event);
        // No video has been made ready in this test, so pressing the upgrade button takes the
        // failure path.
        crate(slot, c.kind)->BoxClick_Button();
        // Remembered to show that the failed offer leaves the rolled unit as it was.
        const int id = panel().unitID;
        g.tw.run(1.05f);
        press("Button_Upgrade");
        ASSERT_EQ(top(), ScreenId::MessagePanel);
        auto* msg = gui().CURRENTPANEL()->getComponent<MessagePanel>();
        EXPECT_EQ(msg->title_Text->text, "VIDEO NOT AVAILABLE");
        EXPECT_EQ(msg->message_Text->text, "TRY AGAIN LATER !");
        EXPECT_EQ(logged(c.event), 1u);
        // Closing the notice uncovers the reveal in the state it was left in, with the offer still
        // standing.
        msg->Button_Confirm();
        ASSERT_EQ(top(), ScreenId::MystryGiftBox) << "the reveal waits under the notice";
        EXPECT_TRUE(shown("Button_Upgrade"));
        press("Button_Collect");
        EXPECT_EQ(g.unitIn(slot), g.unit(id));
        // The slot just used now holds a unit, so the next kind gets a slot of its own.
        ++slot;
    }
}

TEST_F(Crates, ALateOrRepeatedVideoCallbackGivesNothingMore) {
    load(1);
    setRange(30);
    Box* box = crate(0, BoxType::Mystry);
    box->BoxClick_Button();
    // A roll built by hand for id 3 lets the test call the callbacks directly, at moments the
    // normal flow would not produce.
    auto roll = std::make_shared<MysteryBoxRoll>(3, box);

    // Once, however often the video reports.
    roll->VideoCompleted();
    // The count must stay at 2: one for opening the crate and one for the first report. The second
    // report adds nothing.
    roll->VideoCompleted();
    EXPECT_EQ(box->mystryBoxDLGCount, 2);
    EXPECT_GT(panel().unitID, 3);

    // Not while another screen is on top.
    auto other = std::make_shared<GiftBoxRoll>(3, box);
    // This roll has not reported before, so what stops it is the other screen on top and not the
    // once-only rule.
    gui().OpenScreenExplicitly(ScreenId::MessagePanel);
    other->VideoCompleted();
    EXPECT_EQ(box->giftBoxDLGCount, 0);
    gui().Back();

    // Not after the unit was taken.
    auto late = std::make_shared<MysteryBoxRoll>(3, box);
    const int given = panel().unitID;
    // Collecting turns the crate into its unit, so the crate that late was made for is gone when
    // it reports below.
    press("Button_Collect");
    ASSERT_EQ(g.unitIn(0), g.unit(given));
    // The reveal is put back on top, so a covering screen cannot be the reason why the late report
    // gives nothing.
    gui().OpenScreenExplicitly(ScreenId::MystryGiftBox);
    late->VideoCompleted();
    late->AcceptHandler();
    EXPECT_EQ(top(), ScreenId::MainMenu) << "the reveal closes, with nothing in it";
    roll->AcceptHandler();
    EXPECT_EQ(top(), ScreenId::MainMenu);
    EXPECT_EQ(pieces(), 1);
    EXPECT_EQ(g.unitIn(0), g.unit(given));
    // Of all the reports in this test only the first one was accepted, and only that one is
    // logged.
    EXPECT_EQ(logged("MysteryBoxUpgraded"), 1u);
}

// ---- the panel -----------------------------------------------------------------------------

TEST_F(Crates, ThePanelShowsTheOfferOrTheMaxMarker) {
    load(1);
    struct Case {
        int id;
        const char* message;
        bool upgrade, max;
    };
    // Among these cases only the one with a message gets the offer. Without a message, 34 gets the
    // max marker, while 35 and 999 get neither.
    for (Case c : {Case{34, "", false, true}, Case{35, "", false, false},
                   Case{10, "WATCH", true, false}, Case{999, "", false, false}}) {
        SCOPED_TRACE(c.id);
        gui().OpenScreenExplicitly(ScreenId::MystryGiftBox);
        panel().ShowGift("T", c.id, c.message, {}, {});
        // Half a second in, the animation still runs and both markers are hidden whatever the
        // case; the next wait brings the total to 1.05 s.
        g.tw.run(0.5f);
        EXPECT_FALSE(shown("Button_Upgrade"));
        EXPECT_FALSE(shown("Image_Max"));
        g.tw.run(0.55f);
        EXPECT_EQ(shown("Button_Upgrade"), c.upgrade);
        EXPECT_EQ(shown("Image_Max"), c.max);
    }
    // The last id shown was 999, right after unit 10, so the empty text also shows that the
    // earlier name did not stay.
    EXPECT_EQ(part("Text_UnitName")->getComponent<engine::Text>()->text, "")
        << "an id outside the table shows no unit";
}

TEST_F(Crates, ASecondShowingReplaysTheWholeReveal) {
    load(1);
    gui().OpenScreenExplicitly(ScreenId::MystryGiftBox);
    panel().ShowGift("T", 5, "", {}, {});
    g.tw.run(0.6f);
    panel().ShowGift("T", 7, "", {}, {});
    // By now 1.2 s have passed since the first showing but only 0.6 s since the second. A timer
    // left over from the first would already have revealed the unit.
    g.tw.run(0.6f);
    EXPECT_FALSE(shown("Image_Unit")) << "the first reveal does not finish early";
    g.tw.run(0.5f);
    EXPECT_EQ(part("Text_UnitName")->getComponent<engine::Text>()->text, g.unit(7)->name);
    EXPECT_EQ(played("sfx_MystryBoxAnimation"), 2u);
    // Both showings started the animation, but only the second reached its end.
    EXPECT_EQ(played("sfx_MystryBoxItem"), 1u);

    // Reopened, it starts from the box animation again.
    gui().Back();
    gui().OpenScreenExplicitly(ScreenId::MystryGiftBox);
    EXPECT_TRUE(shown("GiftAnimation"));
    EXPECT_FALSE(shown("Image_Unit"));
}

TEST_F(Crates, PanelButtonsRunTheirCallbackOrGoBack) {
    load(1);
    gui().OpenScreenExplicitly(ScreenId::MystryGiftBox);
    int cancelled = 0;
    panel().ShowGift("T", 2, "", {}, [&] { ++cancelled; });
    // Cancel was given a callback, so the panel runs it and stays open; closing would be the
    // callback's task. Confirm was given none and therefore goes back.
    panel().Button_Cancel();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(top(), ScreenId::MystryGiftBox);
    panel().Button_Confirm();
    EXPECT_EQ(top(), ScreenId::MainMenu);
}

// ---- idle animation and automatic opening --------------------------------------------------

TEST_F(Crates, ACratePlaysItsIdleAnimationEveryTwoAndAHalfSeconds) {
    load();
    Box* box = crate(0, BoxType::Mystry);
    engine::AnimationPlayer* anim = box->animator.get();
    ASSERT_NE(anim, nullptr);
    g.tw.run(2.4f);
    // At 2.4 s the first play is still ahead; at 2.6 s it has started.
    EXPECT_EQ(anim->currentState(), "");
    g.tw.run(0.2f);
    EXPECT_EQ(anim->currentState(), Box::kIdleAnimation);
    g.tw.run(2.4f);
    // 2.4 + 0.2 + 2.4 = 5.0 s, the second mark. Had the animation not started again, its time
    // would be near 2.5 s.
    EXPECT_LT(anim->stateTime(), 0.2f) << "played again";
}

TEST_F(Crates, ANormalCrateOpensItselfOnceTheTutorialIsDone) {
    load();
    crate(0, BoxType::Normal, 1);
    crate(1, BoxType::Mystry);
    // The crate is still closed at 2.9 s and has opened by 6.1 s. The mystery crate next to it
    // shows that the same time does not open other kinds.
    g.tw.run(2.9f);
    EXPECT_NE(crateIn(0), nullptr);
    g.tw.run(3.2f);
    EXPECT_EQ(g.unitIn(0), g.unit(1));
    EXPECT_NE(crateIn(1), nullptr) << "only normal crates";
    EXPECT_EQ(top(), ScreenId::MainMenu);
}

TEST_F(Crates, ACrateFromBeforeTheTutorialEndOpensOnlyOnceEnabledAgain) {
    load(1);
    crate(0, BoxType::Normal, 2);
    // The crate was enabled before this flag was set, so it never starts its wait: even 8 s, more
    // than the 6.1 s that suffice below, leave it closed.
    TutorialManager::setTUT_2_COMPLETE(true);
    g.tw.run(8);
    EXPECT_NE(crateIn(0), nullptr);
    // Switching the slot off and on enables the crate in it again, and this time it finds the
    // tutorial done.
    g.slot(0)->object()->setActive(false);
    g.slot(0)->object()->setActive(true);
    g.tw.run(6.1f);
    EXPECT_EQ(g.unitIn(0), g.unit(2));
}

TEST_F(Crates, UnitCratesOpenByThemselves) {
    load();
    // Leaves only slots 0 and 1 free, so the two new crates must land there.
    for (int s = 2; s < 6; ++s) g.placeUnit(s, 0);
    // A unit crate is a copy of the level-0 crate, which was a normal crate while it was being
    // enabled, so it opens by itself like one.
    boxes().CreateUnitBox(g.unit(8), false);
    boxes().CreateUnitBox(g.unit(9), false);
    ASSERT_NE(crateIn(0), nullptr);
    ASSERT_NE(crateIn(1), nullptr);
    // The units are read from the crates beforehand, so the test does not depend on which crate
    // landed in which slot.
    const Unit* first = crateIn(0)->unit();
    const Unit* second = crateIn(1)->unit();
    g.tw.run(6.1f);
    EXPECT_EQ(g.unitIn(0), first);
    EXPECT_EQ(g.unitIn(1), second);
}

TEST_F(Crates, ACrateTakesTheBoardSizeWhenAsked) {
    load(1);
    Box* box = crate(0, BoxType::Normal);
    // Size and position are first set wrong on purpose, so that the match afterwards can come only
    // from the grid's adjustment.
    engine::setRectSize(*box->object(), {10, 10});
    box->object()->rect().anchoredPosition = {5, 5};
    g.grid().AdjustGridElements();
    EXPECT_EQ(engine::rectSize(*box->object()), CustomGridLayout::CURRENT_BOXSIZE());
    EXPECT_EQ(box->object()->rect().anchoredPosition, boxes().offset);
}

// ---- the tutorial's crate overlay ----------------------------------------------------------

TEST_F(Crates, TheOverlayHidesACrateInAnEmptySlotAndOpensIt) {
    load(0);
    g.slotData(2).setBoxLevel(3);
    Object* overlay = canvas->createChild("Overlay");
    // The overlay acts when it is enabled, so it stays inactive until its target slot is set.
    overlay->setActive(false);
    auto* temp = overlay->addComponent<PosTempGridSlot>();
    temp->targetSlot = g.slot(2)->object();
    overlay->setActive(true);

    Box* box = crateIn(2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->boxlevel, 3);
    // The crate exists but is invisible; the overlay lies over it and passes the click on.
    EXPECT_EQ(box->object()->getComponent<engine::FadeGroup>()->alpha, 0);
    const engine::Vec2 at = engine::worldPosition(*overlay);
    const engine::Vec2 slotAt = engine::worldPosition(*g.slot(2)->object());
    EXPECT_NEAR(at.x, slotAt.x, 0.01f);
    EXPECT_NEAR(at.y, slotAt.y, 0.01f);

    // Enabling the overlay again finds the crate already in the slot and must not add another.
    overlay->setActive(false);
    overlay->setActive(true);
    EXPECT_EQ(g.slot(2)->object()->childCount(), 3u) << "one crate, not two";

    const int tasks = TutorialManager::completeTaskCalls;
    temp->OnClick();
    EXPECT_EQ(g.unitIn(2), g.unit(3));
    EXPECT_EQ(TutorialManager::completeTaskCalls, tasks + 1);
    // The slot now holds a unit, so this click changes nothing and completes no further task.
    temp->OnClick();
    EXPECT_EQ(g.unitIn(2), g.unit(3));
    EXPECT_EQ(TutorialManager::completeTaskCalls, tasks + 1) << "a unit is not a crate";
}

TEST_F(Crates, AHandOnlyOverlayOrAFilledSlotGetsNoCrate) {
    load(0);
    g.placeUnit(4, 5);
    const int tasks = TutorialManager::completeTaskCalls;
    // Each case has a single reason for getting no crate: slot 1 is empty but the overlay is
    // hand-only, while slot 4 is filled and the overlay is a normal one.
    for (auto [slot, handsOnly] : {std::pair{1, true}, std::pair{4, false}}) {
        SCOPED_TRACE(slot);
        Object* overlay = canvas->createChild("Overlay");
        overlay->setActive(false);
        auto* temp = overlay->addComponent<PosTempGridSlot>();
        temp->targetSlot = g.slot(slot)->object();
        temp->handsOnly = handsOnly;
        overlay->setActive(true);
        EXPECT_EQ(crateIn(slot), nullptr);
        // With no crate underneath, a click must neither alter the slot nor count as a completed
        // task.
        temp->OnClick();
    }
    EXPECT_EQ(g.unitIn(4), g.unit(5));
    EXPECT_EQ(TutorialManager::completeTaskCalls, tasks);
}
