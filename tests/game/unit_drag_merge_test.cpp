// The unit piece: drop table, merge consequences, income, the long press, the automatic-merge
// move and a held piece across an application pause. Driven through real pointer input where the
// behaviour is the player's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/economy/StoreChangeIcon.h"
#include "game/scene/achievements_scene.h"
#include "game/scene/effects_scene.h"
#include "game/scene/screens_scene.h"
#include "game/scene/unit_template.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/NewUnitMessage.h"
#include "game/screens/SFXManager.h"
#include "game/support/ads_kit.h"
#include "game/support/game_fixture.h"
#include "game/tracking/FireBaseManager.h"

using namespace Corvantis;
using engine::Object;
using engine::Vec2;

namespace {

// Sets the number of steps watchCoins takes, about 330 for 5.5 s, and serves as the tolerance on
// payment times, since a payment is noticed after a whole step and so can look up to one frame
// late.
constexpr float kFrame = 1.0f / 60.0f;

// The board with the screens, effects, achievements and services around it, the tutorial done
// (unless asked) and nothing on the board until a test places it.
class Board {
  public:
    // These statics outlive a Board, and the table-driven tests build a new Board for each row in
    // the same process. Without the resets one row would leak into the next; the tutorial test,
    // for instance, expects completeTaskCalls to be exactly 1 in both of its rows.
    Board() {
        DragableUnit::itemBeingDraged.reset();
        DragableUnit::itemDragedPerSecondReward = 0;
        TutorialManager::completeTaskCalls = 0;
        TutorialManager::newUnitDLGClosed = false;
    }
    // A test that ends in the middle of a drag would otherwise leave its held income in the static
    // for whatever runs next in the process.
    ~Board() { DragableUnit::itemDragedPerSecondReward = 0; }

    // Call this once before using the helpers below: gui(), data(), the slots and info come into
    // being with the scene. Settings that the scene reads at its start, such as the tutorial flag
    // and the slot count, are therefore made before g.load().
    void load(bool tutorialDone = true) {
        if (tutorialDone) g.completeTutorial();
        g.emptyBoard();
        // Nine slots make the 3x3 board that the tests index from 0 to 8, row by row. Tests that
        // need a smaller cell unlock three more, which gives twelve.
        g.gameData().setMaxGridSlots(9);
        g.withLevelManager = true;
        // The builder captures this and runs during g.load(), so info is set by the time load()
        // hands it to the GUIManager. The Board must stay at its address until then.
        g.extra = [this](engine::Scene& s, Object* canvas) {
            buildScreens(canvas);
            buildEffects(s, canvas);
            buildAchievements(s, canvas);
            Object* services = s.createObject("Services");
            services->addComponent<AdsControl>();
            services->addComponent<StoreChangeIcon>();
            services->addComponent<FireBaseManager>();
            // A bare hidden object is enough here, because the long-press tests read nothing from
            // it but whether it is active.
            info = canvas->createChild("ItemInformation");
            info->setActive(false);
        };
        g.load();
        // centre() reads world rectangles, so the layout has to be done before a test aims the
        // pointer at a slot.
        g.layout();
        gui()->itemInformationScreen = info;
        // Drops whatever was played while loading, so that plays() counts from here and a merge
        // test can expect exactly one sound.
        engine::Audio::recording()->clear();
    }

    GUIManager* gui() { return GUIManager::Instance(); }
    AdsControl* ads() { return AdsControl::Instance(); }
    DataProvider& data() { return *DataProvider::instance; }
    ScreenId onTop() { return gui()->CURRENTSCREENNAME(); }

    Vec2 centre(int slot) { return engine::worldRect(*g.slot(slot)->object()).center(); }
    // Null for an empty slot. Ask again after a drop or a merge, because the slot may then hold
    // another piece.
    DragableUnit* piece(int slot) {
        Object* item = g.slot(slot)->item();
        return item ? item->getComponent<DragableUnit>() : nullptr;
    }
    // Press on one slot, move in steps to another, release there.
    void dragSlot(int from, int to) { g.tw.drag(centre(from), centre(to)); }
    // Press and move far enough for the drag to begin, ending over the slot.
    void pickUp(int from, int over) {
        // The pointer is still down on return, so the caller decides how the gesture ends: with a
        // release, or with a pause that interrupts it. Going halfway first gives the drag a move
        // to begin on before the one that reaches the target slot.
        g.tw.press(centre(from));
        g.tw.move(centre(from) + (centre(over) - centre(from)) * 0.5f);
        g.tw.move(centre(over));
    }

    // The stored record: kind in its own coding (0 Empty, 1 Unit, 2 Box), unit id (-1 without
    // one) and crate kind.
    struct Record {
        int kind;
        int unit;
        std::string box;
        // Compares kind, unit and crate kind together, so one EXPECT_EQ checks a slot's whole
        // record.
        bool operator==(const Record&) const = default;
    };
    // Reads the stored preferences and not the live slot, and the two can differ: while a piece is
    // held its start slot has type Empty but the record still says kind 1. A kind of -1 means that
    // nothing was stored, which is not the same as a stored Empty, 0.
    Record record(int slot) {
        SlotData& d = g.slotData(slot);
        return {g.prefs().getInt(d.typeKey(), -1), g.prefs().getInt(d.unitKey(), -1),
                g.prefs().getString(d.boxKey())};
    }

    // Looks the clip up by the enum's value, so soundClips has to follow the order of Sound.
    // Counting goes by clip name, so two sounds sharing a clip would be counted together.
    size_t plays(Sound s) {
        auto* sfx = SFXManager::instance.get();
        return engine::Audio::recording()->playCount(sfx->soundClips[static_cast<size_t>(s)]->name);
    }

    // The player at level number 3 (or another), for the offer.
    void atLevelNo(int levelNo) {
        // Needs a loaded scene, since the LevelManager comes with it. The list holds level numbers
        // 1 to 5 and the stored index counts from 0, so number 3 is index 2; an argument outside 1
        // to 5 would point past the list.
        LevelManager* levels = LevelManager::instance.get();
        levels->playerLevels.clear();
        for (int n = 1; n <= 5; ++n) levels->playerLevels.push_back({n, 1000});
        g.gameData().setCurrentPlayerLevelIndex(levelNo - 1);
    }

    GameFixture g;
    // Belongs to the scene, not to this class, and is null until load() has built it.
    Object* info = nullptr;
};

using Record = Board::Record;

// GoogleTest finds this by argument-dependent lookup, as it shares Record's namespace, and prints
// readable fields when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Record& r) {
    return os << "{kind " << r.kind << ", unit " << r.unit << ", box " << r.box << "}";
}

}  // namespace

// ---- the drop -----------------------------------------------------------------------------------

TEST(UnitPiece, DropTable) {
    // Two units of the last id have no next unit to become, so that row expects the pieces to
    // trade places, counted as a drop onto a unit like any other.
    const int last = static_cast<int>(loadBoardContent().units.size()) - 1;
    struct Case {
        const char* what;
        // The unit ids are indices into the unit table, so two pieces of id 2 merge into id 3.
        int moved;      // unit in slot 0, dragged
        int there;      // unit in slot 1 (-1 none, -2 a normal crate of level 1)
        int dropOn;     // slot index
        Record start;   // slot 0 afterwards
        Record target;  // slot 1 afterwards
        int dropsOnUnits;
        bool noUnitTable = false;  // the unit manager is gone
    };
    // In the crate swap, slot 0 ends as kind 2 but with unit id 2, left from the piece that stood
    // there. In the own-slot row, slot 1 shows unit -1 because it never held a unit. Drops onto an
    // empty slot, the own slot or a crate leave the counter at 0.
    const std::vector<Case> cases = {
        // An empty slot keeps the unit id it recorded last: only the kind and crate kind change.
        {"empty slot", 2, -1, 1, {0, 2, "Normal"}, {1, 2, "Normal"}, 0},
        {"own slot", 2, -1, 0, {1, 2, "Normal"}, {0, -1, "Normal"}, 0},
        {"crate swap", 2, -2, 1, {2, 2, "Normal"}, {1, 2, "Normal"}, 0},
        {"unit swap", 2, 3, 1, {1, 3, "Normal"}, {1, 2, "Normal"}, 1},
        {"merge", 2, 2, 1, {0, 2, "Normal"}, {1, 3, "Normal"}, 1},
        {"last-level pair", last, last, 1, {1, last, "Normal"}, {1, last, "Normal"}, 1},
        {"pair without a unit table", 2, 2, 1, {1, 2, "Normal"}, {1, 2, "Normal"}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        b.load();
        b.g.placeUnit(0, c.moved);
        if (c.there >= 0) b.g.placeUnit(1, c.there);
        if (c.there == -2) {
            b.g.placeCrate(1, BoxType::Normal, 1);
            // The assertions below compare stored records, so the crate is written out before the
            // drag starts.
            b.g.slot(1)->SaveData();
        }
        // Id 7 matches neither unit 2 nor the last one, so this piece is no merge partner in any
        // row, and a changed record in slot 2 means the drop touched a slot it had no business
        // with.
        b.g.placeUnit(2, 7);  // a bystander
        const Record bystander = b.record(2);
        Object* moved = b.g.slot(0)->item();
        Object* other = b.g.slot(1)->item();
        // Taken away after the pieces are placed, so that it is the drop itself that meets the
        // missing table. The pair then swaps instead of merging.
        if (c.noUnitTable) UnitManager::instance.reset();

        b.dragSlot(0, c.dropOn);

        EXPECT_EQ(b.record(0), c.start);
        EXPECT_EQ(b.record(1), c.target);
        EXPECT_EQ(b.record(2), bystander);
        // Counts swaps as well as merges. The automatic-merge offer is timed by this counter, so
        // both bring it closer.
        EXPECT_EQ(b.data().dragMergeCount, c.dropsOnUnits);
        EXPECT_FALSE(DragableUnit::itemBeingDraged);
        EXPECT_FLOAT_EQ(DragableUnit::itemDragedPerSecondReward, 0);
        EXPECT_FALSE(b.g.grid().slotNotFree);
        // The scene agrees with the records; the dragged piece survives every drop.
        EXPECT_EQ(b.g.slot(c.dropOn)->item(), moved);
        // A unit sits at its slot's origin, whereas a crate rests 10 units lower, as the crate
        // swap checks below. The piece must also block the pointer again, or it could not be
        // picked up a second time.
        EXPECT_EQ(moved->rect().anchoredPosition, (Vec2{0, 0}));
        EXPECT_TRUE(moved->getComponent<engine::FadeGroup>()->blocksPointer);
        if (std::string(c.what) == "crate swap") {
            EXPECT_EQ(b.g.slot(0)->item(), other);
            EXPECT_EQ(other->rect().anchoredPosition, (Vec2{0, -10}));
            EXPECT_EQ(b.g.prefs().getInt(b.g.slotData(0).levelKey(), -1), 1);
        } else if (std::string(c.what) == "merge") {
            // The piece that was dragged becomes unit 3 and stays in slot 1; the one it landed on
            // is gone. That is why the check above can expect the same object after a merge too.
            EXPECT_EQ(b.g.slot(0)->item(), nullptr);
            EXPECT_EQ(b.g.unitIn(1), b.g.unit(3));
        } else if (other) {
            // Reached by the unit swap, the last-level pair and the pair without a unit table: the
            // other piece moves into the slot the dragged one left. The own-slot and empty-slot
            // rows have no other piece and skip this.
            EXPECT_EQ(b.g.slot(0)->item(), other);
        }
        for (int i = 0; i < 9; ++i) {
            EXPECT_FALSE(b.g.slot(i)->destinationMarker()->activeSelf()) << i;
            EXPECT_FALSE(b.g.slot(i)->highlightMarker()->activeSelf()) << i;
        }
    }
}

TEST(UnitPiece, AHeldPieceRidesOverTheMainScreenUnderThePointer) {
    Board b;
    b.load();
    b.g.placeUnit(0, 2);
    b.g.placeUnit(3, 2);
    Object* held = b.g.slot(0)->item();
    b.pickUp(0, 4);

    Object* canvas = b.g.tw.scene().find("Canvas");
    EXPECT_EQ(held->parent(), canvas);
    // The index is taken relative to the main menu panel, so the check holds however many screens
    // the canvas has.
    EXPECT_EQ(held->siblingIndex(), findPanel(canvas, ScreenId::MainMenu)->siblingIndex() + 1)
        << "drawn over the board and the main screen, under every other screen";
    EXPECT_EQ(engine::worldPosition(*held), b.centre(4)) << "grabbed at its centre";
    EXPECT_EQ(DragableUnit::itemBeingDraged.get(), held);
    EXPECT_FLOAT_EQ(DragableUnit::itemDragedPerSecondReward, b.g.unit(2)->perSecondReward());
    EXPECT_FALSE(held->getComponent<engine::FadeGroup>()->blocksPointer);
    // The start slot is reserved through slotNotFree while its type already reads Empty. Code that
    // looks for a free slot has to respect both, or something could be put where the held piece
    // may have to return.
    EXPECT_EQ(b.g.grid().slotNotFree.get(), b.g.slot(0));
    EXPECT_EQ(b.g.slot(0)->type(), SlotType::Empty);
    EXPECT_TRUE(b.g.slot(4)->destinationMarker()->activeSelf()) << "where it would land";
    EXPECT_TRUE(b.g.slot(3)->highlightMarker()->activeSelf()) << "what it could merge with";
    // One share comes from the unit still in slot 3 and the other from itemDragedPerSecondReward,
    // so the displayed income does not dip while a piece is in the air.
    EXPECT_FLOAT_EQ(b.g.grid().CoinsPerSec(), 2 * b.g.unit(2)->perSecondReward())
        << "a held piece still counts";

    b.g.tw.release(b.centre(4));
    EXPECT_EQ(b.g.slot(4)->item(), held);
}

TEST(UnitPiece, AHeldPieceStaysWhereItWasGrabbedAndLandsUnderThePointer) {
    // Bottom-right up to top-right on the 3x3 board, grabbed off its centre: it must show over
    // the top-right slot all the way there, not over the middle-right unit below it.
    Board b;
    b.load();
    b.g.placeUnit(8, 2);
    b.g.placeUnit(5, 6);
    Object* held = b.g.slot(8)->item();
    const Vec2 grab{14, -22};  // from the piece's centre
    // Both ends carry the same offset, so the pointer travels parallel to the line between the two
    // slot centres and the piece, drawn at pointer minus grab, should go exactly from centre to
    // centre.
    const Vec2 from = b.centre(8) + grab, to = b.centre(2) + grab;

    b.g.tw.press(from);
    // Six equal steps; at i = 6 the pointer is at `to`, 14 right of slot 2's centre and off it by
    // -22 in y, while the piece is centred on the slot.
    for (int i = 1; i <= 6; ++i) {
        const Vec2 pointer = from + (to - from) * (static_cast<float>(i) / 6);
        b.g.tw.move(pointer);
        SCOPED_TRACE(i);
        EXPECT_EQ(engine::worldPosition(*held), pointer - grab);
        EXPECT_TRUE(engine::worldRect(*held).contains(pointer));
    }
    EXPECT_EQ(engine::worldPosition(*held), b.centre(2));
    EXPECT_FALSE(engine::worldRect(*held).contains(b.centre(5)));
    EXPECT_TRUE(b.g.slot(2)->destinationMarker()->activeSelf());

    b.g.tw.release(to);
    EXPECT_EQ(b.g.slot(2)->item(), held);
    EXPECT_EQ(engine::worldPosition(*held), b.centre(2));
    // Unit 6 differs from the dragged unit 2, so a landing decided for slot 5 by mistake would
    // swap the two and show up here.
    EXPECT_EQ(b.g.unitIn(5), b.g.unit(6));
}

TEST(UnitPiece, APieceOffTheBoardWhileItGrowsTakesTheNewCellSizeWhenItLands) {
    enum class How { Dropped, AutomaticMerge, PutBackOnPause };
    struct Case {
        const char* what;
        How how;
    };
    for (const Case c : {Case{"dropped", How::Dropped}, Case{"automatic", How::AutomaticMerge},
                         Case{"pause", How::PutBackOnPause}}) {
        SCOPED_TRACE(c.what);
        Board b;
        b.load();
        b.g.placeUnit(0, 3);
        b.g.placeUnit(1, 3);
        b.g.tw.step();
        Object* moved = b.g.slot(0)->item();
        const Vec2 before = CustomGridLayout::CURRENT_BOXSIZE();
        // The automatic step moves the piece of slot 0 onto its equal in slot 1, so all three ways
        // have the same object off the board.
        if (c.how == How::AutomaticMerge)
            b.g.grid().AutoMerge();
        else
            b.pickUp(0, 4);
        ASSERT_EQ(DragableUnit::itemBeingDraged.get(), moved);

        for (int i = 0; i < 3; ++i) b.g.grid().UnlockNewGridSlot();  // 12 slots: a smaller cell
        const Vec2 box = CustomGridLayout::CURRENT_BOXSIZE();
        // The test proves nothing unless the cell really shrank, so it stops here if it did not.
        ASSERT_LT(box.x, before.x);
        EXPECT_EQ(engine::rectSize(*b.g.slot(1)->item()), box) << "a piece on the board resizes";
        EXPECT_EQ(engine::rectSize(*moved), before) << "the one off it is left alone meanwhile";

        switch (c.how) {
            case How::Dropped:
                b.g.tw.release(b.centre(4));
                break;
            case How::AutomaticMerge:
                // One second is longer than the automatic move takes, so the piece has landed in
                // slot 1 and turned from unit 3 into unit 4.
                b.g.tw.run(1);
                ASSERT_EQ(b.g.unitIn(1), b.g.unit(4));
                break;
            case How::PutBackOnPause:
                b.g.tw.pause();
                b.g.tw.resume();
                ASSERT_EQ(b.g.slot(0)->item(), moved);
                break;
        }
        ASSERT_NE(moved->parent(), nullptr);
        ASSERT_NE(moved->getComponent<DragableUnit>()->currentSlot(), nullptr);
        EXPECT_EQ(engine::rectSize(*moved), box);
        // Child 1 is the unit's picture, which has its own element size apart from the cell size
        // of the piece.
        EXPECT_EQ(engine::rectSize(*moved->child(1)), CustomGridLayout::CURRENT_ELEMENTSIZE());
        auto* piece = moved->getComponent<DragableUnit>();
        // The pop-up scales with the cell, with a width of 200 as full size: a cell 160 wide gives
        // 0.8 of coinPopupScale.
        EXPECT_FLOAT_EQ(piece->coinPopUp->object()->rect().localScale.x,
                        piece->coinPopupScale.x * box.x / 200);
    }
}

// ---- merge consequences -------------------------------------------------------------------------

TEST(UnitPiece, AMergeIntoANewUnitUnlocksAndAnnouncesIt) {
    Board b;
    b.load();
    b.g.placeUnit(0, 0);
    b.g.placeUnit(1, 0);
    // Unit 1 has to start locked, because the pop-up, the unlock count and the new-item sound
    // below belong to a first unlock.
    ASSERT_EQ(b.g.unit(1)->status(), UnitStatus::locked);
    // Read before the merge so that the checks are on the increase and not on a total.
    const int merges = AchievementsManager::ACH_DATA_MERGES();
    const int unlocks = AchievementsManager::ACH_DATA_ITEMSUNLOCKED();

    b.dragSlot(0, 1);

    DragableUnit* merged = b.piece(1);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->unit, b.g.unit(1));
    EXPECT_EQ(merged->image()->sprite, b.g.unit(1)->sprite);
    EXPECT_EQ(b.g.unit(1)->status(), UnitStatus::unlocked);
    EXPECT_EQ(b.g.gameData().highestUnitUnlocked(), 1);
    EXPECT_EQ(AchievementsManager::ACH_DATA_MERGES(), merges + 1);
    EXPECT_EQ(AchievementsManager::ACH_DATA_ITEMSUNLOCKED(), unlocks + 1);
    EXPECT_EQ(b.plays(Sound::Merge), 1u);
    EXPECT_EQ(b.plays(Sound::NewItem), 1u);

    ASSERT_EQ(b.onTop(), ScreenId::NewUnit);
    auto* message = b.gui()->CURRENTPANEL()->getComponent<NewUnitMessage>();
    EXPECT_EQ(message->index, 1);
    EXPECT_EQ(message->unitName_Text->text, b.g.unit(1)->name);

    // Level points equal to the new unit's id fly off.
    int flying = 0;
    // The merge makes unit 1, so a single flying object worth 1 point is expected.
    for (auto* points : b.g.tw.scene().findComponents<ScorePointsToAdd>()) {
        EXPECT_EQ(points->pointsToAdd, 1);
        ++flying;
    }
    EXPECT_EQ(flying, 1);

    // The shine spins and grows, the picture pops in, and the shine hides when done.
    Object* shine = merged->object()->findChild(kMergeShineName);
    EXPECT_TRUE(shine->activeSelf());
    EXPECT_TRUE(shine->getComponent<engine::RotationTween>()->isPlaying());
    EXPECT_TRUE(shine->getComponent<engine::ScaleTween>()->isPlaying());
    EXPECT_TRUE(merged->unitUpdatedTween->isPlaying());
    b.g.tw.run(1);
    EXPECT_FALSE(shine->activeSelf());
}

TEST(UnitPiece, StoreBadgeAndInterstitialThresholds) {
    struct Case {
        int merged;  // id of the pair
        bool badge;
        bool interstitial;
    };
    // Crate level 2: the badge from new id 7 on, the interstitial from new id 9 on.
    for (const Case c :
         {Case{5, false, false}, Case{6, true, false}, Case{7, true, false}, Case{8, true, true}}) {
        SCOPED_TRACE(c.merged);
        Board b;
        b.load();
        adskit::interstitialReady(b.g.tw);
        b.g.gameData().setCurrentBoxLevel(2);
        b.g.placeUnit(0, c.merged);
        b.g.placeUnit(1, c.merged);
        b.dragSlot(0, 1);
        ASSERT_EQ(b.g.unitIn(1), b.g.unit(c.merged + 1));
        EXPECT_EQ(StoreChangeIcon::storeItemStatus(), c.badge);
        // Each row waits the same 3.6 s before counting, so a show that comes with a delay is
        // included and a count of 0 means none came in that time.
        b.g.tw.run(3.6f);
        EXPECT_EQ(adskit::interstitialShows(b.g.tw), c.interstitial ? 1u : 0u);
    }
}

TEST(UnitPiece, EveryThirtiethDropOntoAUnitMayOfferAutomaticMerge) {
    // A seed whose first draw from 0 to 99 is above 50, or not.
    auto seedDrawing = [](bool high) {
        // Tries seeds from 1 upwards until the first draw falls on the wanted side; a draw of
        // exactly 50 counts as low. The search leaves the generator in use, so the test has to
        // seed again before the drop.
        for (std::uint64_t s = 1;; ++s) {
            engine::Random::seed(s);
            const int r = engine::Random::range(0, 100);
            if ((r > 50) == high) return s;
        }
    };
    const std::uint64_t highSeed = seedDrawing(true), lowSeed = seedDrawing(false);

    struct Case {
        const char* what;
        int dropsBefore;
        int levelNo;
        bool vip;
        bool video;
        bool high;
        bool merge;  // else the pair differs and swaps
        ScreenId expected;
    };
    const std::vector<Case> cases = {
        {"30th, no video", 29, 3, false, false, true, true, ScreenId::VipMember},
        {"30th, video, low draw", 29, 3, false, true, false, true, ScreenId::VipMember},
        {"30th, video, high draw", 29, 3, false, true, true, true, ScreenId::MessagePanel},
        {"60th", 59, 4, false, false, true, true, ScreenId::VipMember},
        {"29th", 28, 3, false, false, true, true, ScreenId::MainMenu},
        {"level number 2", 29, 2, false, false, true, true, ScreenId::MainMenu},
        {"member", 29, 3, true, true, true, true, ScreenId::MainMenu},
        {"a swap", 29, 3, false, true, true, false, ScreenId::MainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        b.load();
        b.atLevelNo(c.levelNo);
        DataProvider::setIsVipMember(c.vip);
        adskit::videoReady(b.g.tw, c.video);
        // Unit 5 is what two units 4 merge into. Left locked, it would open the new-unit screen,
        // and onTop() would say nothing about the offer.
        b.g.unit(5)->setStatus(UnitStatus::unlocked);  // no new-unit pop-up
        b.g.placeUnit(0, 4);
        // Units 4 and 6 differ, so the swap row makes its 30th counted drop without a merge and
        // expects no offer.
        b.g.placeUnit(1, c.merge ? 4 : 6);
        b.data().dragMergeCount = c.dropsBefore;

        b.pickUp(0, 1);
        // Seeded between the pick-up and the release, so that any draw made while dragging cannot
        // use up the one the offer depends on.
        engine::Random::seed(c.high ? highSeed : lowSeed);
        b.g.tw.release(b.centre(1));

        // Holds in every row, also where no offer follows: the level, membership and merge
        // conditions decide about the offer, not about the counting.
        EXPECT_EQ(b.data().dragMergeCount, c.dropsBefore + 1);
        EXPECT_EQ(b.onTop(), c.expected);
        if (c.expected != ScreenId::MessagePanel) continue;

        auto* dialog = b.gui()->CURRENTPANEL()->getComponent<MessagePanel>();
        EXPECT_EQ(dialog->title_Text->text, "AUTOMATIC MERGE ");
        EXPECT_EQ(dialog->message_Text->text, "watching video to activate automatic merge?");
        EXPECT_EQ(dialog->button_Text->text, "GET");
        EXPECT_FALSE(dialog->cancelAction);
        EXPECT_FALSE(dialog->rays->activeSelf());
        // Confirming closes the dialog and plays the video, which grants the time when it pays.
        const float before = b.data().audoMergeSecond;
        dialog->Button_Confirm();
        EXPECT_EQ(b.onTop(), ScreenId::MainMenu);
        EXPECT_EQ(adskit::videoShows(b.g.tw), 1u);
        b.g.tw.step();  // the video's result arrives on the next frame
        EXPECT_FLOAT_EQ(b.data().audoMergeSecond, before + 180);
        const auto logged = b.g.analyticsEvents();
        EXPECT_NE(std::find(logged.begin(), logged.end(), "VideoAutoMergeActivae"), logged.end());
    }
}

TEST(UnitPiece, WithTheFirstTutorialUnfinishedAMergeReportsToIt) {
    struct Case {
        bool newUnit;
        bool closesDialog;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.newUnit ? "new unit" : "known unit");
        Board b;
        b.load(false);
        b.atLevelNo(3);
        if (!c.newUnit) b.g.unit(3)->setStatus(UnitStatus::unlocked);
        b.g.placeUnit(0, 2);
        b.g.placeUnit(1, 2);
        // Drop number 30 at level number 3 would bring an offer once the tutorial is done; the
        // last check shows that it stays away during part 1.
        b.data().dragMergeCount = 29;  // an offer would be due
        b.dragSlot(0, 1);
        EXPECT_EQ(b.g.unitIn(1), b.g.unit(3));
        EXPECT_EQ(TutorialManager::completeTaskCalls, 1);
        // A known unit brings no pop-up for the player to close, so the merge itself has to set
        // the flag, or part 1 would wait for it. With a new unit the flag stays false as long as
        // the pop-up is open.
        EXPECT_EQ(TutorialManager::newUnitDLGClosed, c.closesDialog);
        EXPECT_EQ(b.onTop(), c.newUnit ? ScreenId::NewUnit : ScreenId::MainMenu);
    }
}

// ---- income -------------------------------------------------------------------------------------

namespace {

// Game times at which the player's coins grew, and by how much, over `seconds`.
struct Payment {
    // Level time read after the step in which the balance changed.
    double at;
    double amount;
};
// Steps the game and records each frame in which the balance differs from the frame before.
// Payments that fall in the same frame are joined into one entry, so tests that count payments
// keep a single paying piece on the board.
std::vector<Payment> watchCoins(GameFixture& g, float seconds) {
    std::vector<Payment> out;
    double coins = g.gameData().playerCoins();
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
        g.tw.step();
        const double now = g.gameData().playerCoins();
        if (now != coins) out.push_back({engine::Time::timeSinceLevelLoad(), now - coins});
        coins = now;
    }
    return out;
}

}  // namespace

TEST(UnitPiece, AFreshBoardPaysFirstAtARandomEarlyTimeThenEveryRewardTime) {
    Board b;
    b.load();
    const double placed = engine::Time::timeSinceLevelLoad();
    b.g.placeUnit(0, 0);
    const auto paid = watchCoins(b.g, 5.5f);
    ASSERT_GE(paid.size(), 2u);
    // The first payment may come from 0.5 to 2.3 s after placing; the extra frame on the upper
    // bound allows for seeing it at the end of a step, and the tiny slack below for rounding.
    EXPECT_GE(paid[0].at - placed, 0.5 - 1e-6);
    EXPECT_LE(paid[0].at - placed, 2.3 + kFrame);
    EXPECT_NEAR(paid[1].at - paid[0].at, b.g.unit(0)->rewardTime, kFrame);
    EXPECT_FLOAT_EQ(paid[0].amount, b.g.unit(0)->rewardCoins());
}

TEST(UnitPiece, ALaterPiecePaysFirstAfterItsRewardTime) {
    Board b;
    b.load();
    // Gets past the early phase of a fresh board, in which the first payment comes at a random
    // time, so that the delay measured here is the unit's own reward time.
    b.g.tw.run(5.1f);
    const double placed = engine::Time::timeSinceLevelLoad();
    b.g.placeUnit(0, 3);
    const auto paid = watchCoins(b.g, 3.5f);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_NEAR(paid[0].at - placed, b.g.unit(3)->rewardTime, kFrame);
}

TEST(UnitPiece, AMergedPieceKeepsItsIntervalAndPaysTheNewUnit) {
    Board b;
    b.load();
    b.g.tw.run(5.1f);
    b.g.placeUnit(0, 0);
    b.g.placeUnit(1, 0);
    b.dragSlot(0, 1);  // a few frames, well before the first payment
    ASSERT_EQ(b.g.unitIn(1), b.g.unit(1));
    // With equal reward times the last check could not tell whether the interval came from the old
    // unit or from the new one.
    ASSERT_NE(b.g.unit(1)->rewardTime, b.g.unit(0)->rewardTime);
    const auto paid = watchCoins(b.g, 5.5f);
    ASSERT_EQ(paid.size(), 2u) << "one piece is left, paying";
    EXPECT_FLOAT_EQ(paid[0].amount, b.g.unit(1)->rewardCoins());
    EXPECT_NEAR(paid[1].at - paid[0].at, b.g.unit(0)->rewardTime, kFrame);
}

TEST(UnitPiece, IncomeCountsInFullOnALargeBalance) {
    // Units with whole rewards, so every sum here is exact in double precision.
    auto earned = [](double start) {
        Board b;
        b.load();
        b.g.tw.run(5.1f);
        b.g.placeUnit(0, 0);
        b.g.placeUnit(1, 10);
        b.g.placeUnit(2, 13);
        b.g.gameData().setPlayerCoins(start);
        b.g.tw.run(600);
        return b.g.gameData().playerCoins() - start;
    };
    const double fromZero = earned(0);
    // Makes sure that a substantial sum was earned, over 2,317,500, so that the comparison below
    // is not between zeros.
    ASSERT_GT(fromZero, 15450.0 * 150);
    // 16777216 is 2^24, from where single precision no longer holds every whole number, so small
    // payments would be rounded or lost. 1e15 is still below 2^53, about 9e15, where whole sums in
    // double precision stay exact.
    for (double start : {1e6, 16777216.0, 1e8, 1e15}) EXPECT_EQ(earned(start), fromZero) << start;
}

TEST(UnitPiece, PayingShowsThePopUpAndPulseExceptWhileHeld) {
    Board b;
    b.load();
    b.g.tw.run(5.1f);
    b.g.placeUnit(0, 2);
    b.g.placeUnit(1, 2);
    b.g.tw.step();
    DragableUnit* shown = b.piece(1);
    Object* popUp = shown->coinPopUp->object();
    EXPECT_FALSE(popUp->activeSelf()) << "hidden until the first payment";
    // The nine-slot cell is 160 wide and the pop-up's full size belongs to a width of 200, which
    // gives 0.8.
    EXPECT_FLOAT_EQ(popUp->rect().localScale.x, 160.0f / 200);

    b.pickUp(0, 4);  // the other one is held through its first payment
    DragableUnit* held = DragableUnit::itemBeingDraged->getComponent<DragableUnit>();
    ASSERT_NE(held, nullptr);
    const double before = b.g.gameData().playerCoins();
    // The pieces were placed a few frames earlier, so one reward time from here takes both past
    // their first payment and not yet to a second.
    b.g.tw.run(b.g.unit(2)->rewardTime);
    EXPECT_FLOAT_EQ(b.g.gameData().playerCoins(), before + 2 * b.g.unit(2)->rewardCoins())
        << "both pay";
    EXPECT_TRUE(popUp->activeSelf());
    EXPECT_EQ(shown->coinPopUp->coinText->text, "4.41");
    EXPECT_TRUE(shown->object()->getComponent<engine::ScaleTween>()->isPlaying());
    EXPECT_FALSE(held->coinPopUp->object()->activeSelf());
    EXPECT_FALSE(held->object()->getComponent<engine::ScaleTween>()->isPlaying());
    b.g.tw.release(b.centre(4));
}

// ---- press and long press -----------------------------------------------------------------------

TEST(UnitPiece, APressMarksItsSlotAndEqualUnitsUntilReleased) {
    Board b;
    b.load();
    b.g.placeUnit(0, 2);
    b.g.placeUnit(3, 2);
    b.g.placeUnit(4, 5);
    b.g.tw.press(b.centre(0));
    // The pressed slot gets the destination marker but no highlight, as the piece cannot merge
    // with itself. Slot 3 holds the same unit and lights up; slot 4, with unit 5, stays dark.
    EXPECT_TRUE(b.g.slot(0)->destinationMarker()->activeSelf());
    EXPECT_FALSE(b.g.slot(0)->highlightMarker()->activeSelf());
    EXPECT_TRUE(b.g.slot(3)->highlightMarker()->activeSelf());
    EXPECT_FALSE(b.g.slot(4)->highlightMarker()->activeSelf());
    EXPECT_EQ(b.piece(0)->startSlot.get(), b.g.slot(0));
    b.g.tw.release(b.centre(0));
    for (int i : {0, 3, 4}) {
        EXPECT_FALSE(b.g.slot(i)->destinationMarker()->activeSelf()) << i;
        EXPECT_FALSE(b.g.slot(i)->highlightMarker()->activeSelf()) << i;
    }
    EXPECT_EQ(b.g.unitIn(0), b.g.unit(2)) << "a tap moves nothing";
}

TEST(UnitPiece, HoldingInPlaceOpensTheInformationJustPastTheThreshold) {
    Board b;
    b.load();
    b.g.placeUnit(0, 2);
    // Two frames of 0.175 s add up to exactly 0.35 s.
    b.g.tw.input().pointerDown(b.centre(0));
    // The comparison is strict: 0.175 + 0.175 = 0.35 does not open the panel, and the third frame,
    // at 0.525, does. Doubling a float is exact, so the sum carries no rounding error that could
    // tip it over.
    b.g.tw.step(2, 0.175f);
    EXPECT_FALSE(b.info->activeSelf()) << "exactly the threshold is not enough";
    EXPECT_TRUE(b.piece(0)->pressedInPlace);
    b.g.tw.step(1, 0.175f);
    EXPECT_TRUE(b.info->activeSelf());
    EXPECT_FALSE(b.piece(0)->pressedInPlace);
    EXPECT_FLOAT_EQ(b.piece(0)->pressedInPlaceTime, 0);
    b.g.tw.release(b.centre(0));
    EXPECT_FALSE(b.info->activeSelf()) << "the release closes it";
}

TEST(UnitPiece, MovingOrReleasingEndsTheLongPress) {
    for (bool moveFirst : {true, false}) {
        SCOPED_TRACE(moveFirst ? "moved" : "released");
        Board b;
        b.load();
        b.g.placeUnit(0, 2);
        b.g.tw.press(b.centre(0));
        // 0.2 s is short of the 0.35 s threshold, and with the 0.5 s below it adds up to 0.7 s, so
        // a press that was still being timed would open the panel.
        b.g.tw.run(0.2f);
        if (moveFirst)
            b.g.tw.move(b.centre(0) + Vec2{30, 0});
        else
            b.g.tw.release(b.centre(0));
        b.g.tw.run(0.5f);
        EXPECT_FALSE(b.info->activeSelf());
        // The moved case still has the pointer down and ends its gesture here.
        if (moveFirst) b.g.tw.release(b.centre(0) + Vec2{30, 0});
    }
}

// ---- automatic merge ----------------------------------------------------------------------------

TEST(UnitPiece, TheAutomaticMoveCarriesThePieceOverAndMerges) {
    Board b;
    b.load();
    b.g.placeUnit(2, 4);
    b.g.placeUnit(5, 4);
    Object* mover = b.g.slot(2)->item();
    const Vec2 from = engine::worldPosition(*mover), to = b.centre(5);
    b.g.grid().AutoMerge();
    EXPECT_EQ(DragableUnit::itemBeingDraged.get(), mover);
    EXPECT_EQ(b.g.grid().slotNotFree.get(), b.g.slot(2));
    // Checked in the middle of the move, where the piece must be clear of both ends, so a jump
    // straight to the target would fail. The next 0.45 s bring the total to 0.85 s, by which time
    // it has landed.
    b.g.tw.run(0.4f);
    const Vec2 halfway = engine::worldPosition(*mover);
    EXPECT_GT((halfway - from).length(), 1);
    EXPECT_GT((to - halfway).length(), 1);
    b.g.tw.run(0.45f);
    EXPECT_EQ(b.g.slot(5)->item(), mover);
    EXPECT_EQ(b.g.unitIn(5), b.g.unit(5));
    EXPECT_EQ(b.g.slot(2)->item(), nullptr);
    EXPECT_EQ(b.record(2).kind, 0);
    EXPECT_EQ(b.record(5), (Record{1, 5, "Normal"}));
    EXPECT_FALSE(DragableUnit::itemBeingDraged);
    EXPECT_EQ(b.data().dragMergeCount, 1);
}

TEST(UnitPiece, AnAutomaticStepNeverMovesAPieceWhileThePlayerDragsOne) {
    Board b;
    b.load();
    b.g.placeUnit(0, 1);
    b.g.placeUnit(2, 4);
    b.g.placeUnit(3, 4);
    b.pickUp(0, 4);
    b.g.grid().AutoMerge();
    // Asked directly, the piece refuses too rather than sliding off inside its slot.
    b.piece(2)->AutoMergeSlot(b.g.slot(3));
    b.g.tw.run(1);
    for (int i : {2, 3}) {
        // The second after the request is longer than a whole automatic move, so a move that had
        // begun would show as a changed unit, an offset or a tween still running.
        ASSERT_NE(b.piece(i), nullptr) << i;
        EXPECT_EQ(b.g.unitIn(i), b.g.unit(4)) << i;
        EXPECT_EQ(b.g.slot(i)->item()->rect().anchoredPosition, (Vec2{0, 0})) << i;
        EXPECT_FALSE(
            b.g.tw.world().service<engine::TweenRunner>().isTweening(*b.g.slot(i)->item()));
    }
    b.g.tw.release(b.centre(4));
    EXPECT_EQ(b.g.unitIn(4), b.g.unit(1));

    b.g.grid().AutoMerge();
    b.g.tw.run(0.85f);
    EXPECT_EQ(b.g.unitIn(3), b.g.unit(5)) << "the next pass merges";
}

TEST(UnitPiece, AnAutomaticStepLeavesAPieceThePlayerHolds) {
    Board b;
    b.load();
    b.g.placeUnit(2, 4);
    b.g.placeUnit(3, 4);
    // Pressed without moving, so no drag has begun and itemBeingDraged is empty. The automatic
    // step therefore has to notice the press itself and cannot rely on that static.
    b.g.tw.press(b.centre(2));
    b.g.grid().AutoMerge();
    b.g.tw.run(1);
    EXPECT_EQ(b.g.unitIn(2), b.g.unit(4));
    EXPECT_FALSE(DragableUnit::itemBeingDraged);
    b.g.tw.release(b.centre(2));
    b.g.grid().AutoMerge();
    b.g.tw.run(0.85f);
    EXPECT_EQ(b.g.unitIn(3), b.g.unit(5));
}

// ---- application pause --------------------------------------------------------------------------

TEST(UnitPiece, APauseDuringADragPutsThePieceBackAndSavesIt) {
    Board b;
    // The process id keeps test processes running side by side from sharing a file, and the
    // removal below clears what an aborted run may have left under the same name.
    const auto file = std::filesystem::temp_directory_path() /
                      ("unit_piece_pause_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    // Opened before the load so that the game keeps its records in this file from the start.
    ASSERT_TRUE(b.g.prefs().open(file));
    b.load();
    b.g.placeUnit(0, 3);
    Object* held = b.g.slot(0)->item();
    b.pickUp(0, 4);
    ASSERT_EQ(b.record(0), (Record{1, 3, "Normal"})) << "while held, the start slot keeps it";
    EXPECT_EQ(b.g.slot(0)->type(), SlotType::Empty) << "though the board sees it empty";

    // The file is examined before any resume, so the pause alone has to put the piece back and
    // write it out.
    b.g.tw.pause();
    EXPECT_EQ(b.g.slot(0)->item(), held);
    EXPECT_EQ(held->rect().anchoredPosition, (Vec2{0, 0}));
    EXPECT_TRUE(held->getComponent<engine::FadeGroup>()->blocksPointer);
    EXPECT_FALSE(DragableUnit::itemBeingDraged);
    EXPECT_FLOAT_EQ(DragableUnit::itemDragedPerSecondReward, 0);
    EXPECT_FALSE(b.g.grid().slotNotFree);
    const auto copy = file.string() + ".copy";
    {
        // What a process killed now would leave; the game holds the file's lock, so a copy.
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        engine::Prefs onDisk;
        ASSERT_TRUE(onDisk.open(copy));
        EXPECT_EQ(onDisk.getInt(b.g.slotData(0).typeKey(), -1), 1);
        EXPECT_EQ(onDisk.getInt(b.g.slotData(0).unitKey(), -1), 3);
    }

    // The gesture that goes on after the resume moves nothing.
    b.g.tw.resume();
    // The pointer was never released, so these events continue the old gesture. The pause has
    // ended the drag, and the release over slot 5 must find nothing to drop.
    b.g.tw.move(b.centre(5));
    b.g.tw.release(b.centre(5));
    EXPECT_EQ(b.g.slot(0)->item(), held);
    EXPECT_EQ(b.g.slot(5)->item(), nullptr);
    EXPECT_EQ(b.record(0), (Record{1, 3, "Normal"}));
    for (const std::string& f : {file.string(), file.string() + ".lock", copy, copy + ".lock"})
        std::filesystem::remove(f);
}

TEST(UnitPiece, APauseDuringTheAutomaticMoveCallsItOff) {
    Board b;
    b.load();
    b.g.placeUnit(2, 4);
    b.g.placeUnit(3, 4);
    Object* mover = b.g.slot(2)->item();
    b.g.grid().AutoMerge();
    // 0.3 s is well inside the move, so the piece is between the slots when the pause comes. The
    // full second after the resume would be enough to finish a move that had survived it.
    b.g.tw.run(0.3f);
    b.g.tw.pause();
    b.g.tw.resume();
    b.g.tw.run(1);
    EXPECT_EQ(b.g.slot(2)->item(), mover);
    EXPECT_EQ(mover->rect().anchoredPosition, (Vec2{0, 0}));
    EXPECT_EQ(b.g.unitIn(3), b.g.unit(4));
    EXPECT_EQ(b.record(2), (Record{1, 4, "Normal"}));
}

// ---- the template -------------------------------------------------------------------------------

TEST(UnitPiece, APlacedPieceShowsItsUnitAndFollowsTheBoardSize) {
    Board b;
    b.load();
    b.g.placeUnit(0, 6);
    b.g.tw.step();
    DragableUnit* p = b.piece(0);
    Object* o = p->object();
    EXPECT_EQ(o->child(1)->name(), kUnitPictureName);
    EXPECT_EQ(p->image()->sprite, b.g.unit(6)->sprite);
    // The component's references are compared with the objects found in the hierarchy, because a
    // reference left pointing at the template would make one piece fade or animate another.
    EXPECT_EQ(p->canvasGroup.get(), o->getComponent<engine::FadeGroup>());
    EXPECT_EQ(p->unitUpdatedTween.get(), o->child(1)->getComponent<engine::ScaleTween>());
    EXPECT_FALSE(o->findChild(kMergeShineName)->activeSelf());
    EXPECT_EQ(p->coinPopUp->object()->parent(), o);
    EXPECT_EQ(p->currentSlot(), b.g.slot(0));

    for (int i = 0; i < 3; ++i) b.g.grid().UnlockNewGridSlot();  // 12 slots: a smaller cell
    const Vec2 box = CustomGridLayout::CURRENT_BOXSIZE();
    // 160 is the cell width with nine slots, so this confirms that twelve slots led to a smaller
    // one before the sizes are compared.
    ASSERT_LT(box.x, 160);
    EXPECT_EQ(engine::rectSize(*o), box);
    EXPECT_EQ(engine::rectSize(*o->child(1)), CustomGridLayout::CURRENT_ELEMENTSIZE());
    EXPECT_FLOAT_EQ(p->coinPopUp->object()->rect().localScale.x, box.x / 200);
}
