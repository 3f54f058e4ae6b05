// The crate spawner: the countdown and its button, the mystery roll and its cap, the board-full
// state, the fills, the rebuild of saved crates and the automatic merge; and crates.json.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/board/NumberText.h"
#include "game/scene/achievements_scene.h"
#include "game/scene/crates_scene.h"
#include "game/scene/effects_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/support/ads_kit.h"
#include "game/support/game_fixture.h"
#include "game/tracking/FireBaseManager.h"

using namespace Corvantis;
using engine::Object;
using engine::Scene;

namespace {

// A level table whose row i has level number i + 1.
struct Levels : engine::ComponentOf<Levels, LevelManager> {
    // Does nothing, since the tests choose the level themselves through setLevelNo.
    void IncLevelValue(int) override {}
};

// An empty board with the game's crates, screens, effects and services, after the first
// tutorial part (the second is left open, so crates do not open by themselves).
class Board {
  public:
    // The sound recording and the tutorial flag are static and outlive a world. They are cleared
    // before and after, so no test depends on the one that ran earlier.
    Board() {
        engine::Audio::reset();
        TutorialManager::TUT_1_Inprogress = false;
    }
    // A destructor body runs before the members are destroyed, so the world in g still exists when
    // the VIP flag is cleared.
    ~Board() {
        engine::Audio::reset();
        TutorialManager::TUT_1_Inprogress = false;
        DataProvider::setIsVipMember(false);
    }

    struct Options {
        bool tutorial = true;
        bool achievements = false;
        int slots = 6;
    };
    // Order matters: the tutorial flag, the emptied board and the slot count have to be in place
    // before g.load(), because the slots and the spawner read them as the scene starts.
    void load(Options o) {
        if (o.tutorial) TutorialManager::setTUT_1_COMPLETE(true);
        g.emptyBoard();
        g.gameData().setMaxGridSlots(o.slots);
        // This only stores the work; it runs while the scene is built. Until g.load() returns,
        // crates is empty and ads is null, so the helpers below must not be used earlier.
        g.extra = [this, o](Scene& s, Object* canvas) {
            buildScreens(canvas);
            buildEffects(s, canvas);
            crates = buildCrates(s, canvas);
            Object* services = s.createObject("Services");
            ads = services->addComponent<AdsControl>();
            services->addComponent<FireBaseManager>();
            auto* levels = s.createObject("LevelManager")->addComponent<Levels>();
            // Gives level numbers 1 to 40, enough for the highest one the tests set, 30.
            for (int n = 1; n <= 40; ++n) levels->playerLevels.push_back({n, 10});
            if (o.achievements) buildAchievements(s, canvas);
        };
        g.load();
        // Drops the sounds made while loading, so play counts cover only what a test does itself.
        engine::Audio::recording()->clear();
    }

    BoxManager& boxes() { return *crates.manager; }
    // Progress is stored as a row index, one less than the level number: level 4 is index 3.
    void setLevelNo(int n) { g.gameData().setCurrentPlayerLevelIndex(n - 1); }
    // Looks at the slots in use only, and tells crates from units by the Box component. Empty
    // slots and units add nothing.
    int crateCount() {
        int n = 0;
        for (auto& h : g.grid().slots)
            if (Object* item = h->item()) n += item->getComponent<Box>() ? 1 : 0;
        return n;
    }
    Box* crateIn(int slot) {
        Object* item = g.slot(slot)->item();
        return item ? item->getComponent<Box>() : nullptr;
    }
    // Units in the slots, so only the others are free.
    void fillWithUnits(std::vector<int> slots) {
        // Places the pieces without asking for a free-slot check. A test has to let time run or
        // call FreeSlotCheck before the spawner sees the board as full.
        for (int s : slots) g.placeUnit(s, 0);
    }
    std::string timeText() { return boxes().time_Text->text; }
    // The parent of the text is what gets hidden, so the active state of the text object alone
    // would not tell.
    bool timerShown() { return boxes().time_Text->object()->parent()->activeSelf(); }
    bool fullShown() { return boxes().fullText->activeSelf(); }
    // Calls the button directly, so no frame passes and the countdown moves only by what the tap
    // takes off.
    void tap() { crates.button->getComponent<engine::Button>()->click(); }
    GUIManager& gui() { return *GUIManager::Instance(); }

    GameFixture g;
    CratesScene crates;
    AdsControl* ads = nullptr;
};

// Each TEST_F gets one new board this way. The CrateSpawnerCases tests build a Board inside their
// loop instead, because every row needs a freshly loaded scene.
class CrateSpawner : public ::testing::Test, public Board {};

}  // namespace

// ---- the countdown -------------------------------------------------------------------------

TEST_F(CrateSpawner, NothingRunsBeforeTheFirstTutorialPart) {
    load({.tutorial = false});
    g.board.data->audoMergeSecond = 100;
    // 12 s is more than the 0.5 s start and one 10 s interval together, so a running countdown
    // would have dropped a crate by now.
    g.tw.run(12);
    EXPECT_TRUE(boxes().startTimer) << "the free-slot check itself runs";
    EXPECT_EQ(timeText(), "");
    EXPECT_EQ(boxes().timebar_Image->fillAmount(), 0);
    EXPECT_EQ(crateCount(), 0);
    EXPECT_EQ(g.board.data->audoMergeSecond, 100);
}

TEST_F(CrateSpawner, TheCountdownStartsHalfASecondInAndShowsItsSecondsAndBar) {
    load({});
    g.tw.run(0.45f);
    EXPECT_FALSE(boxes().startTimer) << "stopped until the first check";
    // 3.55 s have passed in total, of which the first 0.5 s do not count: 10 - 3.05 leaves about
    // 6.95.
    g.tw.run(3.1f);
    ASSERT_TRUE(boxes().startTimer);
    const float left = boxes().remainingTime;
    EXPECT_NEAR(left, 7, 0.1);
    // Seconds are rounded up, so 6.95 left shows as 7. The bar fills the other way, to 1 - 0.695 =
    // 0.305.
    EXPECT_EQ(timeText(), std::to_string(static_cast<int>(std::ceil(left))));
    EXPECT_NEAR(boxes().timebar_Image->fillAmount(), 1 - left / 10, 1e-4);
    EXPECT_TRUE(boxes().boxTapHand->activeSelf());
}

TEST(CrateSpawnerCases, ACrateDropsEachIntervalDividedByTheBoost) {
    struct Case {
        int multiplier;
        float interval;
    };
    // A boost of 0 or less counts as none.
    for (Case c : {Case{1, 10}, Case{2, 5}, Case{0, 10}, Case{-3, 10}}) {
        SCOPED_TRACE(c.multiplier);
        Board b;
        // The boost is stored before load, so it already applies to the first interval.
        b.g.gameData().setBoxIAPMultiplier(c.multiplier);
        b.load({});
        EXPECT_EQ(b.boxes().boxSpawnInterval(), c.interval);
        // Stops 0.15 s short of the drop, and the next run goes 0.15 s past it. With a boost of 2
        // the drop is due at 5.5 s, and the checks fall at 5.35 s and 5.65 s.
        b.g.tw.run(0.5f + c.interval - 0.15f);
        EXPECT_EQ(b.crateCount(), 0);
        b.g.tw.run(0.3f);
        EXPECT_EQ(b.crateCount(), 1);
        EXPECT_NEAR(b.boxes().remainingTime, c.interval, 0.3f) << "a whole interval again";
        // The fill is a share of the interval, so a boost of 0 used as a divisor would show up
        // here as a value that is not finite.
        EXPECT_TRUE(std::isfinite(b.boxes().timebar_Image->fillAmount()));
        b.g.tw.run(c.interval);
        EXPECT_EQ(b.crateCount(), 2);
    }
}

// ---- the crate button ----------------------------------------------------------------------

TEST_F(CrateSpawner, EveryTapTakesASecondOffAndCounts) {
    load({.achievements = true});
    // Gets past the first check at 0.5 s. Before that the timer is stopped, and taps take nothing
    // off a stopped timer.
    g.tw.run(1);
    const int tapsBefore = AchievementsManager::ACH_DATA_TAPS();
    const float before = boxes().remainingTime;
    for (int i = 0; i < 3; ++i) tap();
    EXPECT_NEAR(boxes().remainingTime, before - 3, 1e-4);
    EXPECT_EQ(boxes().sumTapCount, 3);
    EXPECT_EQ(AchievementsManager::ACH_DATA_TAPS(), tapsBefore + 3);
    EXPECT_EQ(engine::Audio::recording()->playCount("sfx_BoxButtonTap"), 3u);

    // Below zero, the crate drops on the next frame and the count starts over.
    for (int i = 0; i < 9; ++i) tap();
    // About 9.5 s were left, then 6.5 after three taps and -2.5 after nine more. A tap only lowers
    // the time; the drop waits for the next frame.
    EXPECT_LT(boxes().remainingTime, 0);
    g.tw.step();
    EXPECT_EQ(crateCount(), 1);
    // The 2.5 s of surplus are not carried over: the new count starts from 10, not 7.5.
    EXPECT_NEAR(boxes().remainingTime, 10, 0.05f);
}

TEST_F(CrateSpawner, TapsOnAFullBoardOnlySoundAndCount) {
    load({.achievements = true});
    fillWithUnits({0, 1, 2, 3, 4, 5});
    g.tw.run(1);
    ASSERT_FALSE(boxes().startTimer);
    const int tapsBefore = AchievementsManager::ACH_DATA_TAPS();
    // 40 taps would bring the VIP offer on a board with room. Here sumTapCount stays at 0, so the
    // offer is not reached, while the achievement counter still rises by 40.
    for (int i = 0; i < 40; ++i) tap();
    EXPECT_EQ(boxes().remainingTime, 10);
    EXPECT_EQ(boxes().sumTapCount, 0);
    EXPECT_EQ(AchievementsManager::ACH_DATA_TAPS(), tapsBefore + 40);
    EXPECT_EQ(engine::Audio::recording()->playCount("sfx_BoxButtonTap"), 40u);
    EXPECT_EQ(gui().CURRENTSCREENNAME(), ScreenId::MainMenu) << "no VIP offer";
}

TEST(CrateSpawnerCases, EveryFortiethTapOffersVipAndEveryHundredthAsksForAnAd) {
    struct Case {
        int levelNo;
        bool member;
        int taps;
        // 100 taps pass two offers, at 40 and 80, and one ad, at 100. Level 4 is still too low for
        // the ad and level 5 is enough. 200 taps by a member give ads at 100 and 200, and 39 taps
        // stop one short of the first offer.
        int vipOffers, interstitials;
    };
    // An expired member still has the flag set and sees no offer.
    for (Case c : {Case{4, false, 100, 2, 0}, Case{5, false, 100, 2, 1}, Case{5, true, 200, 0, 2},
                   Case{12, false, 39, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.levelNo << ", member " << c.member
                                          << ", " << c.taps << " taps");
        Board b;
        DataProvider::setIsVipMember(c.member);
        b.load({});
        b.setLevelNo(c.levelNo);
        // A remind time of now means a membership that has already run out, which is what the
        // member row is about.
        DataProvider::setRemindVIPTime(engine::WallClock::now());
        b.g.tw.run(1);
        // The ad has to be ready before the tapping starts, or the hundredth tap would have
        // nothing to show.
        adskit::interstitialReady(b.g.tw);
        int offers = 0, tips = 0;
        for (int i = 0; i < c.taps; ++i) {
            b.tap();
            // Each step long enough for nothing to drop between taps.
            b.boxes().remainingTime = 1000;
            if (b.gui().CURRENTSCREENNAME() == ScreenId::VipMember) {
                ++offers;
                // Closing the screen keeps the count right: left open, it would be counted again
                // on every later tap.
                b.gui().Back();
            }
            // The ad tip that comes before an interstitial.
            if (b.gui().CURRENTSCREENNAME() == ScreenId::ShowAdsTip) {
                ++tips;
                b.gui().Back();
            }
        }
        EXPECT_EQ(offers, c.vipOffers);
        EXPECT_EQ(tips, c.interstitials);
        // No time passes during the taps, so up to here only the tips can be counted. The ads
        // themselves come after a wait.
        b.g.tw.run(3.6f);
        EXPECT_EQ(adskit::interstitialShows(b.g.tw), static_cast<size_t>(c.interstitials));
        DataProvider::setIsVipMember(false);
    }
}

TEST_F(CrateSpawner, ATapDuringTheFirstTutorialPartDropsACrateAtOnce) {
    load({.tutorial = false});
    g.tw.run(1);
    TutorialManager::TUT_1_Inprogress = true;
    // The counter is static and may not start at 0, so the test compares it with its value before
    // the tap.
    const int tasks = TutorialManager::completeTaskCalls;
    tap();
    // No frame has run since the tap, so the crate was dropped by the tap itself, unlike the drop
    // of a countdown that went below zero.
    EXPECT_EQ(crateCount(), 1);
    EXPECT_EQ(TutorialManager::completeTaskCalls, tasks + 1);
    EXPECT_EQ(boxes().sumTapCount, 1) << "and the tap counts as any other";
}

TEST_F(CrateSpawner, TheSceneButtonIsWiredToTheSpawner) {
    load({});
    g.tw.run(1);
    const float before = boxes().remainingTime;
    // Clicks the object through the test world, where tap() calls the component directly, so this
    // covers the way from the scene's button to the spawner.
    g.tw.clickObject(crates.button);
    EXPECT_NEAR(boxes().remainingTime, before - 1, 0.05f);
    // It lies below the board, inside the canvas.
    const engine::Rect button = engine::worldRect(*crates.button);
    const engine::Rect board = engine::worldRect(*g.board.board);
    // y is the lower edge of a rect and grows upwards, so the top of the button must not pass the
    // bottom of the board.
    EXPECT_LE(button.y + button.height, board.y);
    EXPECT_GE(button.y, 100) << "above the main menu's bottom bar";
}

// ---- the mystery roll ----------------------------------------------------------------------

TEST_F(CrateSpawner, MysteryChanceByLevelAndBoost) {
    load({});
    struct Case {
        int levelNo, boost;
        float chance;
    };
    // The steps lie at level numbers 4, 6 and 11. Both rows with a boost other than 1 give 0.4,
    // even at level 1 where the plain chance is 0.
    for (Case c : {Case{1, 1, 0}, Case{3, 1, 0}, Case{4, 1, 0.04f}, Case{5, 1, 0.04f},
                   Case{6, 1, 0.08f}, Case{10, 1, 0.08f}, Case{11, 1, 0.2f}, Case{30, 1, 0.2f},
                   Case{1, 2, 0.4f}, Case{11, 0, 0.4f}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.levelNo << ", boost " << c.boost);
        setLevelNo(c.levelNo);
        g.gameData().setGiftProbMultiplier(c.boost);
        EXPECT_FLOAT_EQ(boxes().probabilityOFMystryBox(), c.chance);
        EXPECT_FLOAT_EQ(boxes().probabilityOFNormalBox(), 1 - c.chance);
    }
}

TEST(CrateSpawnerCases, MysteryCapFollowsTheBoardSize) {
    // The values fit a third of the slots, rounded down, but at least 4: 6 slots would give 2 and
    // are raised to 4, 14 give 4, 15 give 5 and 40 give 13.
    for (auto [slots, cap] : {std::pair{6, 4}, {14, 4}, {15, 5}, {40, 13}}) {
        SCOPED_TRACE(slots);
        Board b;
        b.load({.slots = slots});
        EXPECT_EQ(b.boxes().SpawnMystryBoxMaxCount(), cap);
    }
}

TEST_F(CrateSpawner, MysteryCratesDropUpToOneMoreThanTheCap) {
    load({});
    // Rolls one crate into the last slot many times and counts the mystery crates among them.
    auto rollMany = [this] {
        int mysteries = 0;
        for (int i = 0; i < 300; ++i) {
            boxes().SpawnBox(g.slot(5));
            Box* box = crateIn(5);
            if (!box) {
                ADD_FAILURE() << "no crate placed";
                // ADD_FAILURE does not leave the function, so this return is what keeps the null
                // crate from being used below.
                return -1;
            }
            if (box->boxType == BoxType::Mystry) ++mysteries;
            box->object()->destroy();
            // Saving the emptied slot sets its crate kind back to Normal. Otherwise the record
            // would go on naming a mystery crate and count towards the cap in the next rolls.
            g.slot(5)->SaveData();
        }
        return mysteries;
    };
    setLevelNo(2);
    EXPECT_EQ(rollMany(), 0) << "no chance below level number 4";

    g.gameData().setGiftProbMultiplier(2);
    // Four is the cap for six slots. The roll is refused only once the count is above the cap, so
    // a fifth crate is still possible here.
    for (int s = 0; s < 4; ++s) {
        g.placeCrate(s, BoxType::Mystry);
        g.slot(s)->SaveData();
    }
    const int atCap = rollMany();
    // A chance of 0.4 gives about 120 of 300 rolls. The limits of 60 and 180 are some seven
    // standard deviations away, so bad luck will not fail the test.
    EXPECT_GT(atCap, 60) << "with four on the board a fifth may still drop";
    EXPECT_LT(atCap, 180);

    g.placeCrate(4, BoxType::Mystry);
    g.slot(4)->SaveData();
    EXPECT_EQ(rollMany(), 0) << "five is past the cap";
}

TEST_F(CrateSpawner, AnOpenedMysteryCrateKeepsCountingWhileItsUnitStands) {
    load({});
    g.gameData().setGiftProbMultiplier(2);
    for (int s = 0; s < 5; ++s) {
        g.placeCrate(s, BoxType::Mystry);
        g.slot(s)->SaveData();
    }
    // The unit that came out of one stands in its slot; the record still names the crate.
    g.slot(0)->item()->destroy();
    g.placeUnit(0, 2);
    // The count goes by the crate kind in the record, and a unit standing in the slot leaves that
    // kind as it was.
    ASSERT_EQ(g.grid().GetBoxCount(BoxType::Mystry), 5);
    for (int i = 0; i < 100; ++i) {
        boxes().SpawnBox(g.slot(5));
        // At a chance of 0.4, a hundred normal crates in a row cannot reasonably be luck, so this
        // shows that the cap is what holds.
        ASSERT_EQ(crateIn(5)->boxType, BoxType::Normal);
        crateIn(5)->object()->destroy();
        g.slot(5)->SaveData();
    }
}

// ---- the full board ------------------------------------------------------------------------

TEST_F(CrateSpawner, AFullBoardStopsTheTimerAndNewLandStartsItAgain) {
    load({});
    fillWithUnits({0, 1, 2, 3, 4});
    g.tw.run(3);
    ASSERT_TRUE(boxes().startTimer);
    g.placeUnit(5, 0);
    // Called by hand so that the stop is seen at once, without waiting for the spawner's own next
    // check.
    boxes().FreeSlotCheck();
    EXPECT_FALSE(boxes().startTimer);
    EXPECT_TRUE(fullShown());
    EXPECT_FALSE(timerShown());
    EXPECT_EQ(boxes().timebar_Image->fillAmount(), 0);
    // The count had run for about 2.5 s. It goes back to a full interval instead of keeping the
    // 7.5 s that were left.
    EXPECT_EQ(boxes().remainingTime, 10);

    g.tw.run(20);
    EXPECT_EQ(boxes().remainingTime, 10) << "the countdown stands still";
    EXPECT_EQ(crateCount(), 0);

    // Unlocking land leads to the free-slot check by itself; the test neither calls it nor lets
    // time run before looking.
    g.grid().UnlockNewGridSlot();
    EXPECT_TRUE(boxes().startTimer);
    EXPECT_FALSE(fullShown());
    EXPECT_TRUE(timerShown());
    // 9.8 s is just short of the interval and the next 0.4 s pass it, at 10.2 s.
    g.tw.run(9.8f);
    EXPECT_EQ(crateCount(), 0) << "a whole interval first";
    g.tw.run(0.4f);
    EXPECT_EQ(crateCount(), 1);
    EXPECT_NE(crateIn(6), nullptr) << "into the new slot";
    EXPECT_TRUE(fullShown()) << "and the board is full again";
}

TEST_F(CrateSpawner, FillingPlacesRolledCratesAndStopsWhenTheBoardIsFull) {
    load({});
    g.tw.run(1);
    fillWithUnits({0});
    // Fills every free slot: six slots less one unit make five crates.
    boxes().Button_TestSpawn();
    EXPECT_EQ(crateCount(), 5);
    EXPECT_FALSE(boxes().startTimer);
    EXPECT_TRUE(fullShown());
    // Filling also writes the records, so the crates would be there after a restart.
    for (int s = 1; s < 6; ++s) EXPECT_EQ(g.slotData(s).type(), SlotType::Box) << s;

    for (int s = 1; s < 6; ++s) g.slot(s)->item()->destroy();
    // Zero and negative counts place nothing, even though five slots are free at this point.
    boxes().FillLand(0);
    boxes().FillLand(-4);
    EXPECT_EQ(crateCount(), 0);
    boxes().FillLand(3);
    EXPECT_EQ(crateCount(), 3);
    boxes().FillLand(3);
    EXPECT_EQ(crateCount(), 5) << "two free slots, two crates";
}

TEST_F(CrateSpawner, FillingWithoutTemplatesEnds) {
    load({});
    // With no template nothing can be placed, so a fill that waited for a full board would never
    // return. Reaching the last line is the real check.
    boxes().boxes.clear();
    boxes().Button_TestSpawn();
    boxes().FillLand(5);
    EXPECT_EQ(crateCount(), 0);
}

TEST_F(CrateSpawner, OfflineCratesCountWholeIntervalsUpToTheFreeSlots) {
    load({});
    struct Case {
        double elapsed;
        int boost, freeSlots, crates;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (Case c : {Case{35, 1, 6, 3}, Case{9.99, 1, 6, 0}, Case{35, 2, 6, 6}, Case{35, 0, 6, 3},
                   Case{-50, 1, 6, 0}, Case{1e300, 1, 6, 6}, Case{inf, 1, 4, 4},
                   Case{std::nan(""), 1, 6, 0}, Case{1e12, 1, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.elapsed << " s, boost " << c.boost);
        g.gameData().setBoxIAPMultiplier(c.boost);
        // 35 s make three intervals of 10 s. With a boost of 2 the interval is 5 s, and seven
        // crates are cut to the six free slots. For 1e300 and infinity the cut has to come before
        // the conversion to int, which is undefined for values that do not fit. NaN and negative
        // times give 0.
        EXPECT_EQ(boxes().OfflineBoxCount(c.elapsed, c.freeSlots), c.crates);
    }
}

// ---- crates of every kind ------------------------------------------------------------------

TEST_F(CrateSpawner, ACrateLevelPastTheTemplatesTakesTheHighest) {
    load({});
    const int last = static_cast<int>(boxes().boxes.size()) - 1;
    ASSERT_GE(last, 4) << "a normal crate for five crate levels at least";
    // Progress can run past the templates, and then the last template is used instead of an index
    // out of range.
    g.gameData().setCurrentBoxLevel(50);
    boxes().SpawnBox(g.slot(0));
    ASSERT_NE(crateIn(0), nullptr);
    EXPECT_EQ(crateIn(0)->boxlevel, last);

    // A saved crate with a level out of range is rebuilt with the nearest template, and saved
    // so.
    for (auto [slot, stored, expected] : {std::tuple{1, 99, last}, {2, -7, 0}, {3, 2, 2}}) {
        g.slotData(slot).setBoxLevel(stored);
        // This overload takes the level from the record, not from the progress of 50 set above.
        boxes().SpawnBox(g.slot(slot), BoxType::Normal);
        ASSERT_NE(crateIn(slot), nullptr);
        EXPECT_EQ(crateIn(slot)->boxlevel, expected);
        // The corrected level is written back, so 99 becomes the last index and -7 becomes 0 in
        // the save as well.
        EXPECT_EQ(g.slotData(slot).boxLevel(), expected);
    }
    boxes().UpdateBoxSprite();
    EXPECT_EQ(boxes().timebar_Image->sprite, boxes().boxButton_Sprites.back());
    EXPECT_FALSE(boxes().CanUpgradeBox());
}

TEST_F(CrateSpawner, SavedCratesAreRebuiltByKind) {
    load({});
    struct Case {
        BoxType type;
        const Object* templ;
        bool holdsUnit;
    };
    // Normal and UnitSpawner share a template, so the kind has to be set on the placed crate and
    // cannot be read from the template.
    const Case cases[] = {
        {BoxType::Normal, boxes().boxes[0].get(), false},
        {BoxType::Mystry, boxes().mystryBox.get(), false},
        {BoxType::Gift, boxes().giftBox.get(), false},
        {BoxType::FreeVideo, boxes().freeVideoBox.get(), true},
        {BoxType::UnitSpawner, boxes().boxes[0].get(), true},
    };
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(boxTypeName(c.type));
        g.slotData(slot).setBoxLevel(0);
        // Every record names unit 7, even for kinds that hold none. The null expected for those
        // shows that the kind decides, not the presence of an id.
        g.slotData(slot).setUnit(g.unit(7));
        boxes().SpawnBox(g.slot(slot), c.type);
        Box* box = crateIn(slot);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->object()->name(), c.templ->name());
        EXPECT_EQ(box->boxType, c.type);
        EXPECT_EQ(box->unit(), c.holdsUnit ? g.unit(7) : nullptr);
        EXPECT_EQ(engine::rectSize(*box->object()), CustomGridLayout::CURRENT_BOXSIZE());
        EXPECT_EQ(box->object()->rect().anchoredPosition, (engine::Vec2{0, -10}));
        EXPECT_EQ(g.slotData(slot).boxType(), c.type);
        ++slot;
    }
}

TEST_F(CrateSpawner, StoreCratesGoToAFreeSlotOrNowhere) {
    load({});
    fillWithUnits({0, 1, 2, 3});
    // The flag picks the kind: false makes a UnitSpawner crate, true a FreeVideo one.
    boxes().CreateUnitBox(g.unit(9), false);
    boxes().CreateUnitBox(g.unit(11), true);
    // Two slots are free and the test does not rely on which is taken first, so it looks for the
    // unit crate in both.
    Box* unitCrate =
        crateIn(4) && crateIn(4)->boxType == BoxType::UnitSpawner ? crateIn(4) : crateIn(5);
    Box* videoCrate = unitCrate == crateIn(4) ? crateIn(5) : crateIn(4);
    ASSERT_NE(unitCrate, nullptr);
    ASSERT_NE(videoCrate, nullptr);
    EXPECT_EQ(unitCrate->boxType, BoxType::UnitSpawner);
    EXPECT_EQ(unitCrate->unit(), g.unit(9));
    EXPECT_EQ(unitCrate->slot()->slotData->unit(), g.unit(9));
    EXPECT_EQ(videoCrate->boxType, BoxType::FreeVideo);
    EXPECT_EQ(videoCrate->unit(), g.unit(11));
    EXPECT_EQ(videoCrate->slot()->slotData->boxType(), BoxType::FreeVideo);
    // No time has run, so placing the last crate has itself led to the full-board state.
    EXPECT_TRUE(fullShown());

    boxes().CreateUnitBox(g.unit(3), false);
    boxes().CreateGiftBox();
    EXPECT_EQ(crateCount(), 2) << "a full board takes nothing";

    // A destroyed crate frees its slot at once, so the gift crate finds room without a frame in
    // between.
    videoCrate->object()->destroy();
    boxes().CreateGiftBox();
    EXPECT_EQ(g.grid().GetBoxCount(BoxType::Gift), 1);
    EXPECT_TRUE(fullShown());
}

// ---- the automatic merge -------------------------------------------------------------------

TEST_F(CrateSpawner, BoughtMergeTimeShowsItsLabelAndRunsOut) {
    load({});
    DataProvider& data = *g.board.data;
    data.audoMergeSecond = 179.5f;
    g.tw.run(1.5f);
    EXPECT_FALSE(crates.autoMergeLabel->activeSelf()) << "shown by the first pass at 2 s";
    g.tw.run(0.6f);
    ASSERT_TRUE(crates.autoMergeLabel->activeSelf());
    EXPECT_NEAR(data.audoMergeSecond, 177.4f, 0.05f);
    EXPECT_EQ(boxes().autoMergeTime->text,
              "AUTO " + NumberText::ToTimeString(data.audoMergeSecond));
    // 179.5 s less the 2.1 s run leaves 177.4 s, shown as 2 minutes 57 with the fraction cut. The
    // 13 characters are the label, a space and the time.
    EXPECT_EQ(boxes().autoMergeTime->text.substr(0, 13), "AUTO 00:02:57");

    // Too little to last six frames, so the label has to go as the time runs out. The -1 is
    // written only by a later pass.
    data.audoMergeSecond = 0.05f;
    g.tw.step(6);
    EXPECT_FALSE(crates.autoMergeLabel->activeSelf());
    g.tw.run(3);
    EXPECT_EQ(data.audoMergeSecond, -1) << "a pass without time marks it spent";
}

TEST_F(CrateSpawner, AnActiveMemberMergesWithoutTheLabel) {
    DataProvider::setIsVipMember(true);
    load({});
    // One day ahead keeps the membership active. The flag alone is not enough, as the expired
    // member in the tap test shows.
    DataProvider::setRemindVIPTime(engine::WallClock::now().addSeconds(86400));
    g.placeUnit(0, 2);
    g.placeUnit(3, 2);
    g.tw.run(5);
    EXPECT_FALSE(crates.autoMergeLabel->activeSelf());
    int pieces = 0;
    for (int s = 0; s < 6; ++s) pieces += g.unitIn(s) ? 1 : 0;
    // No merge time was bought here, so the membership alone made two equal pieces into one.
    EXPECT_EQ(pieces, 1) << "the pair merged";
    DataProvider::setIsVipMember(false);
}

// ---- designer data -------------------------------------------------------------------------

TEST(CrateContent, TheShippedFileLoads) {
    // The board content comes first because the crate file is checked against it, for instance
    // against its number of units.
    const BoardContent& board = reloadBoardContent();
    const CrateContent c = loadCrateContent(board);
    EXPECT_GE(c.normal.size(), 6u);
    EXPECT_GT(c.boxSpawnInterval, 0);
}

TEST(CrateContent, ErrorsNameTheField) {
    const BoardContent& board = reloadBoardContent();
    const nlohmann::json good = engine::loadContentJson(kCratesFile);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* field;
    };
    // The level 5 row leaves five crates, indexes 0 to 4. The row about units stops adding when
    // there are as many crates as units, so equal counts are already refused.
    const Case cases[] = {
        {"interval of 0", [](auto& d) { d["boxSpawnInterval"] = 0; }, "boxSpawnInterval"},
        {"no normal crates", [](auto& d) { d["normal"] = nlohmann::json::array(); }, "normal"},
        {"no crate for level 5, the shop's next crate at level 4",
         [](auto& d) {
             while (d["normal"].size() > 5) d["normal"].erase(d["normal"].size() - 1);
         },
         "normal"},
        {"more levels than units",
         [&](auto& d) {
             while (d["normal"].size() < board.units.size()) d["normal"].push_back(d["normal"][0]);
         },
         "normal"},
        {"colour out of range", [](auto& d) { d["gift"]["color"][1] = 1.5; }, "gift.color"},
        {"missing template", [](auto& d) { d.erase("mystery"); }, "mystery"},
        {"offset not a pair",
         [](auto& d) {
             d["offset"] = {1, 2, 3};
         },
         "offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy for every row, so that one edit does not carry over into the next and hide which
        // field was at fault.
        nlohmann::json doc = good;
        c.edit(doc);
        try {
            parseCrateContent(doc, board);
            // Reached only when parsing did not throw. Only AssetError is caught, so any other
            // exception also fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            EXPECT_EQ(e.file, "content/crates.json");
            // A substring match, so the reported field may be a longer path, such as one that also
            // names the index of the bad colour value.
            EXPECT_NE(e.field.find(c.field), std::string::npos) << e.field;
        }
    }
}
