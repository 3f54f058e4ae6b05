// The grid manager's board queries, automatic merge, rescue, raising and growth, and the unit
// manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui.h"
#include "game/support/game_fixture.h"

using namespace Corvantis;

namespace {

// Units by id into the first slots, one each.
void fill(GameFixture& g, std::initializer_list<int> ids) {
    // The position in the list is the slot index: {2, 2, 3, 2} puts unit 3 in slot 2 and unit 2 in
    // slots 0, 1 and 3. The list cannot skip a slot, so tests that need a gap or a crate between
    // units call placeUnit or placeCrate themselves.
    int i = 0;
    for (int id : ids) g.placeUnit(i++, id);
}

}  // namespace

// The count is stored before load(), because the grid builds its list of slots in use while the
// scene loads.
TEST(GridPopulate, UsesTheSavedNumberOfSlotsInBoardOrder) {
    GameFixture g;
    g.gameData().setMaxGridSlots(9);
    g.load();
    auto& active = g.grid().slots;
    ASSERT_EQ(active.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        // The same pointers in the same order: other code relies on index i in the list being slot
        // i of the board.
        EXPECT_EQ(active[i].get(), g.slot(i));
        EXPECT_TRUE(g.slot(i)->object()->activeInHierarchy());
    }
    // Nine slots take the indices 0 to 8, so slot 9 is the first one outside the saved count.
    EXPECT_FALSE(g.slot(9)->object()->activeInHierarchy());
    // gridSlots holds the whole layout of 40 whatever the saved count, while slots holds just the
    // part in use.
    EXPECT_EQ(g.grid().gridSlots.size(), 40u);
}

// Four is less than the six slots used when no usable count is stored, so slots 4 and 5 are the
// two that must be switched off again.
TEST(GridPopulate, ASavedCountBelowTheFirstRunCountLeavesTheRestSwitchedOff) {
    GameFixture g;
    g.completeTutorial();
    g.gameData().setMaxGridSlots(4);
    g.load();
    EXPECT_EQ(g.grid().slots.size(), 4u);
    EXPECT_FALSE(g.slot(4)->object()->activeSelf());
    EXPECT_FALSE(g.slot(5)->object()->activeSelf());
    // Land added later joins the grid's list like any unlocked slot.
    g.grid().UnlockNewGridSlot();
    // With indices 0 to 3 in use, the next slot unlocked is index 4, and it goes to the back of
    // the list so that list order stays board order.
    EXPECT_EQ(g.grid().slots.size(), 5u);
    EXPECT_EQ(g.grid().slots.back().get(), g.slot(4));
}

// The cases write the raw key instead of calling setMaxGridSlots, so that the stored value can
// have a wrong type or lie outside the layout. Zero, negative, text and real values read as 6, and
// 500 reads as 40. A stored 1 is kept, so six is the fallback for unusable values and not a
// minimum for usable ones.
TEST(GridPopulate, AStoredCountOutsideTheLayoutReadsAsItsNearestBound) {
    const std::string key = "maxGridSlots";
    struct Case {
        const char* what;
        std::function<void(engine::Prefs&, const std::string&)> store;
        int slots;
    };
    const Case cases[] = {
        {"zero", [](engine::Prefs& p, const std::string& k) { p.setInt(k, 0); }, 6},
        {"negative", [](engine::Prefs& p, const std::string& k) { p.setInt(k, -7); }, 6},
        {"text", [](engine::Prefs& p, const std::string& k) { p.setString(k, "twelve"); }, 6},
        {"real", [](engine::Prefs& p, const std::string& k) { p.setDouble(k, 12.0); }, 6},
        {"above the layout", [](engine::Prefs& p, const std::string& k) { p.setInt(k, 500); }, 40},
        {"one, which the first row covers",
         [](engine::Prefs& p, const std::string& k) { p.setInt(k, 1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture g;
        g.completeTutorial();
        g.emptyBoard();
        // The store happens before load() and through key(), which turns the plain name into the
        // one the game data reads.
        c.store(g.prefs(), g.gameData().key(key));
        g.load();
        EXPECT_EQ(g.gameData().maxGridSlots(), c.slots);
        ASSERT_EQ(g.grid().slots.size(), static_cast<size_t>(c.slots));
        // The layout table answers with a zero size for a count that none of its rows covers, so a
        // positive width shows that the count read back has a row.
        EXPECT_GT(CustomGridLayout::CURRENT_BOXSIZE().x, 0);
        // The board pays and grows from there.
        g.placeUnit(0, 3);
        EXPECT_GT(g.grid().CoinsPerSec(), 0);
        // At 40 slots the layout has nothing left to unlock, so the growth check applies to the
        // smaller boards.
        if (c.slots < 40) {
            g.grid().UnlockNewGridSlot();
            EXPECT_EQ(g.gameData().maxGridSlots(), c.slots + 1);
            // Indices start at zero, so the old count is also the index of the slot just added.
            EXPECT_TRUE(g.slot(c.slots)->object()->activeSelf());
        }
    }
}

// In a tie the returned slot and currentSlotIndex name the later slot, but the destination markers
// of both tied slots are on. Code that reads the markers therefore cannot assume that a single one
// is lit.
TEST(GridQueries, NearestSlotPrefersTheLaterOfEquallyNearOnes) {
    GameFixture g;
    g.load();
    // Slot positions come from the layout pass, so it has to run before any world position is
    // read.
    g.layout();
    Slot* a = g.slot(0);
    Slot* b = g.slot(1);
    const engine::Vec2 pa = engine::worldPosition(*a->object());
    const engine::Vec2 pb = engine::worldPosition(*b->object());
    // If the two slots stood at the same x, the midpoint below would prove nothing about ties.
    ASSERT_NE(pa.x, pb.x);
    EXPECT_EQ(g.grid().GetDestination({(pa.x + pb.x) / 2, pa.y}), b);
    EXPECT_TRUE(a->destinationMarker()->activeSelf());
    EXPECT_TRUE(b->destinationMarker()->activeSelf());
    EXPECT_EQ(g.grid().currentSlotIndex, 1);

    // The point is exactly the centre of slot 4, hence the distance of 0. The new query must also
    // switch off the two markers left by the previous one.
    const engine::Vec2 p4 = engine::worldPosition(*g.slot(4)->object());
    EXPECT_EQ(g.grid().GetDestination(p4), g.slot(4));
    EXPECT_FLOAT_EQ(g.grid().minDistance, 0);
    EXPECT_FALSE(a->destinationMarker()->activeSelf());
    EXPECT_FALSE(b->destinationMarker()->activeSelf());

    g.grid().ResetGrid();
    EXPECT_FALSE(g.slot(4)->destinationMarker()->activeSelf());
}

// Slot 0 stands for the place the held unit 2 came from. Of the other slots, 1 and 3 hold an equal
// unit and light up, while slot 2 holds unit 3 and stays dark.
TEST(GridQueries, HighlightsEqualUnitsButNotTheHeldOnesSlot) {
    GameFixture g;
    g.load();
    fill(g, {2, 2, 3, 2});
    g.placeCrate(4, BoxType::Normal);
    // Lit by hand, so that a HighlightTargets that cleared the slots it does not match would show
    // up at the crate.
    g.slot(4)->ShowHighlight(true);
    g.grid().HighlightTargets(2, g.slot(0));
    EXPECT_FALSE(g.slot(0)->highlightMarker()->activeSelf());
    EXPECT_TRUE(g.slot(1)->highlightMarker()->activeSelf());
    EXPECT_FALSE(g.slot(2)->highlightMarker()->activeSelf());
    EXPECT_TRUE(g.slot(3)->highlightMarker()->activeSelf());
    EXPECT_TRUE(g.slot(4)->highlightMarker()->activeSelf()) << "other kinds are not touched";
    g.grid().ResetGrid();
    // ResetGrid has no such exception: it also clears the highlight set by hand on the crate's
    // slot.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(g.slot(i)->highlightMarker()->activeSelf());
}

// Three queries look at the same empty slot and differ. FREESLOTS counts slots without an item,
// while hasFreeSlot and GetRandomFreeSlot also leave out slotNotFree, so that nothing new lands
// where the held piece may have to return.
TEST(GridQueries, AHeldPiecesStartSlotIsReservedButCountsAsFree) {
    GameFixture g;
    g.load();
    fill(g, {0, 1, 2, 3, 4, 5});
    GridManager& grid = g.grid();
    EXPECT_FALSE(grid.hasFreeSlot());
    EXPECT_EQ(grid.FREESLOTS(), 0);
    EXPECT_EQ(grid.GetRandomFreeSlot(), nullptr);

    // The piece leaves its slot while it is dragged.
    engine::Object* held = g.slot(2)->item();
    held->setParent(nullptr);
    // Slot 2 has no item from here on, and this reservation is what keeps it from being handed
    // out.
    grid.slotNotFree = g.slot(2);
    EXPECT_FALSE(grid.hasFreeSlot());
    EXPECT_EQ(grid.FREESLOTS(), 1);
    EXPECT_EQ(grid.GetRandomFreeSlot(), nullptr);

    // Two slots are now empty, 2 and 4, but one is reserved, so the draw has a single possible
    // result. No frame passes in between: a destroyed item stops filling its slot at once.
    g.slot(4)->item()->destroy();
    EXPECT_TRUE(grid.hasFreeSlot());
    EXPECT_EQ(grid.FREESLOTS(), 2);
    EXPECT_EQ(grid.GetRandomFreeSlot(), g.slot(4));
}

TEST(GridQueries, RandomFreeSlotDrawsAmongTheEmptyOnes) {
    GameFixture g;
    g.load();
    fill(g, {0, 1});
    std::set<Slot*> seen;
    // With a uniform draw among four slots, the chance that 200 draws miss a given one is 0.75 to
    // the power of 200, about 1 in 10^25. An occupied slot or a null result would enter the set
    // too and break the comparison.
    for (int i = 0; i < 200; ++i) seen.insert(g.grid().GetRandomFreeSlot());
    EXPECT_EQ(seen, (std::set<Slot*>{g.slot(2), g.slot(3), g.slot(4), g.slot(5)}));
}

TEST(GridQueries, CoinsPerSecSumsTheUnitsAndTheHeldPiece) {
    GameFixture g;
    g.load();
    fill(g, {0, 3, 7});
    g.placeCrate(3, BoxType::Normal);
    // The crate in slot 3 is left out of the expected sum because crates earn nothing.
    const float expected =
        g.unit(0)->perSecondReward() + g.unit(3)->perSecondReward() + g.unit(7)->perSecondReward();
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), expected);

    g.gameData().setPlayerCoinsMultiplier(2);
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), 2 * expected);

    // The held piece's reward is added after the multiplier, which gives 2 * expected + 4 and not
    // 2 * (expected + 4).
    DragableUnit::itemDragedPerSecondReward = 4;
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), 2 * expected + 4);
    // The field is static and outlives this fixture, so a value left here would raise the sums of
    // later tests.
    DragableUnit::itemDragedPerSecondReward = 0;

    // Every slot asked writes its record.
    EXPECT_EQ(g.prefs().getInt(g.slotData(3).typeKey()), 2);
    EXPECT_EQ(g.prefs().getInt(g.slotData(5).typeKey()), 0);
}

// The sum is kept between frames; each kind of change between two asks shows in the next one.
TEST(GridQueries, CoinsPerSecFollowsEveryChangeBetweenTwoAsks) {
    GameFixture g;
    g.load();
    fill(g, {0, 3, 7});
    // Works out the expected sum from the units themselves, without the multiplier, so it cannot
    // repeat a stale value kept by the grid.
    auto sumOf = [&](std::initializer_list<int> ids) {
        float sum = 0;
        for (int id : ids) sum += g.unit(id)->perSecondReward();
        return sum;
    };
    ASSERT_FLOAT_EQ(g.grid().CoinsPerSec(), sumOf({0, 3, 7}));
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), sumOf({0, 3, 7})) << "asked again, nothing changed";

    // A piece given another unit, with no record written.
    g.slot(1)->item()->getComponent<DragableUnit>()->unit = g.unit(5);
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), sumOf({0, 5, 7}));
    EXPECT_EQ(g.prefs().getInt(g.slotData(1).unitKey()), 5) << "and the record follows the piece";

    // A unit placed, a piece destroyed, a crate component added to a piece.
    g.placeUnit(4, 2);
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), sumOf({0, 5, 7, 2}));
    g.slot(0)->item()->destroy();
    g.tw.step();
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), sumOf({5, 7, 2}));
    // The piece keeps its unit component, but a Box on it makes the slot count as a crate: the
    // reward of unit 7 drops out and the type is recorded as 2.
    g.slot(2)->item()->addComponent<Box>();
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), sumOf({5, 2}));
    EXPECT_EQ(g.prefs().getInt(g.slotData(2).typeKey()), 2);

    // Stored values: the multiplier, and a wipe of every key, after which the records are
    // written again.
    const float base = sumOf({5, 2});
    g.gameData().setPlayerCoinsMultiplier(3);
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), 3 * base);
    // The wipe takes the multiplier with it, so the sum falls from 3 * base to base although no
    // piece has changed.
    g.prefs().deleteAll();
    EXPECT_FLOAT_EQ(g.grid().CoinsPerSec(), base);
    // The default of -1 separates a key that is missing from one that holds 0, which matters most
    // for the empty slot 0, whose rewritten type is 0.
    EXPECT_EQ(g.prefs().getInt(g.slotData(1).typeKey(), -1), 1);
    EXPECT_EQ(g.prefs().getInt(g.slotData(1).unitKey(), -1), 5);
    EXPECT_EQ(g.prefs().getInt(g.slotData(0).typeKey(), -1), 0);
}

// The count goes by the kind in each slot's record and not by the item standing there, so slot 2
// counts as a mystery crate although it holds a unit.
TEST(GridQueries, CrateCountReadsTheRecordedCrateKind) {
    GameFixture g;
    g.load();
    g.placeCrate(0, BoxType::Mystry);
    g.placeCrate(1, BoxType::Gift);
    g.slot(0)->SaveData();
    g.slot(1)->SaveData();
    // A mystery crate's unit keeps the crate kind in its record until the slot is saved empty.
    g.slotData(2).setBoxType(BoxType::Mystry);
    g.placeUnit(2, 1);
    EXPECT_EQ(g.grid().GetBoxCount(BoxType::Mystry), 2);
    EXPECT_EQ(g.grid().GetBoxCount(BoxType::Gift), 1);
    // These are slots 3, 4 and 5, which hold nothing: a record whose kind was not set reads as
    // Normal. The three counts add up to the six slots on the board.
    EXPECT_EQ(g.grid().GetBoxCount(BoxType::Normal), 3);
}

TEST(GridAutoMerge, MergesOnlyTheFirstPairFound) {
    GameFixture g;
    g.emptyBoard();
    g.load();
    // The search goes by the earliest slot that has a partner. Unit 4 in slot 0 finds its match in
    // slot 3 before the neighbouring pair of sixes is considered, and the third 4 in slot 4 is
    // left over.
    fill(g, {4, 6, 6, 4, 4});
    engine::Object* first = g.slot(0)->item();
    g.grid().AutoMerge();
    EXPECT_EQ(DragableUnit::itemBeingDraged.get(), first) << "the earlier piece moves";
    EXPECT_EQ(first->getComponent<DragableUnit>()->targetSlot.get(), g.slot(3));
    // The merge is set up at once but finishes over time: the dragged piece and its target can be
    // checked straight away, the result not until the move has run.
    g.tw.run(1);
    EXPECT_EQ(g.slot(0)->item(), nullptr);
    EXPECT_EQ(g.unitIn(3), g.unit(5));
    EXPECT_EQ(g.unitIn(1), g.unit(6));
    EXPECT_EQ(g.unitIn(2), g.unit(6));
    EXPECT_EQ(g.unitIn(4), g.unit(4));
}

TEST(GridAutoMerge, LastLevelUnitsNeverMerge) {
    GameFixture g;
    g.emptyBoard();
    g.load();
    // Merging two units of id n gives id n + 1, and the highest id has no successor. The pair must
    // therefore stay as it is, without a drag being started.
    const int last = static_cast<int>(g.content.units.size()) - 1;
    fill(g, {last, last, 1});
    g.grid().AutoMerge();
    EXPECT_FALSE(DragableUnit::itemBeingDraged);
    g.tw.run(1);
    EXPECT_EQ(g.unitIn(0), g.unit(last));
    EXPECT_EQ(g.unitIn(1), g.unit(last));
}

TEST(GridRescue, AFullBoardOfDifferentUnitsGetsAPair) {
    GameFixture g;
    g.completeTutorial();
    g.emptyBoard();
    g.load();
    // All six units differ, so no merge is possible and no slot is free. The lowest is 2 and the
    // second lowest is 3, so slot 1 turns into a 3 that can merge with slot 3.
    fill(g, {5, 2, 7, 3, 9, 4});
    // The rescue comes after a delay that ends between 0.3 and 0.5 seconds, and the two runs stop
    // on either side of it.
    g.tw.run(0.3f);
    EXPECT_EQ(g.unitIn(1), g.unit(2)) << "not before the wait";
    g.tw.run(0.2f);
    EXPECT_EQ(g.unitIn(1), g.unit(3)) << "the lowest becomes the second lowest";
    // The record has to change along with the piece, or the next load would bring unit 2 back.
    EXPECT_EQ(g.slotData(1).unit(), g.unit(3));
    for (int i : {0, 2, 3, 4, 5}) EXPECT_NE(g.unitIn(i), g.unit(2)) << i;
}

// Starting from the board {5, 2, 7, 3, 9, 4} that the rescue does change, each case alters one
// condition: a free slot, a pair that already exists, or an unfinished tutorial.
TEST(GridRescue, LeavesBoardsThatNeedNoRescue) {
    struct Case {
        const char* what;
        std::vector<int> ids;  // -1 leaves the slot empty
        bool tutorialDone = true;
    };
    const Case cases[] = {
        {"one empty slot", {5, 2, 7, -1, 9, 4}},
        {"two equal units", {5, 2, 7, 5, 9, 4}},
        {"tutorial not done", {5, 2, 7, 3, 9, 4}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture g;
        if (c.tutorialDone) g.completeTutorial();
        g.emptyBoard();
        g.load();
        for (size_t i = 0; i < c.ids.size(); ++i)
            if (c.ids[i] >= 0) g.placeUnit(static_cast<int>(i), c.ids[i]);
        // A full second is well past the rescue delay, so an unchanged board means that no rescue
        // is coming.
        g.tw.run(1);
        for (size_t i = 0; i < c.ids.size(); ++i) {
            if (c.ids[i] >= 0) {
                EXPECT_EQ(g.unitIn(static_cast<int>(i)), g.unit(c.ids[i])) << i;
            }
        }
    }
}

// The crate's record still names unit 1, and unit 1 also stands in slot 1. Reading the record as a
// unit would find a pair that does not exist and cancel the rescue, so the type has to be looked
// at before the unit.
TEST(GridRescue, WorksOnASmallBoardAndNeverTakesACrateForAUnit) {
    GameFixture g;
    g.completeTutorial();
    g.emptyBoard();
    g.load();
    // The slots beyond the board in use read as empty; they must not stop the rescue.
    ASSERT_EQ(g.slotData(6).TUT_Type, SlotType::Empty);
    // A crate whose record still names the lowest unit, from a piece that stood there before.
    g.placeUnit(0, 1);
    // The order matters: saving while the unit stands there writes unit 1 into the record, and the
    // later save with the crate changes the type but leaves that unit in place.
    g.slot(0)->SaveData();
    g.slot(0)->item()->destroy();
    engine::Object* crate = g.placeCrate(0, BoxType::Normal);
    g.slot(0)->SaveData();
    for (int i = 1; i < 6; ++i) g.placeUnit(i, i);
    ASSERT_EQ(g.slotData(0).unit(), g.unit(1));

    g.tw.run(0.5f);
    EXPECT_EQ(g.slot(0)->item(), crate) << "the crate stays";
    EXPECT_EQ(g.unitIn(1), g.unit(2)) << "unit 1 becomes unit 2";
    for (int i = 2; i < 6; ++i) EXPECT_EQ(g.unitIn(i), g.unit(i));
}

// With the crate level at 3, normal crates go up to level 3 and units below id 3 become unit 3.
// Mystery crates and higher units stay as they are.
TEST(GridRaise, ItemsBelowTheCrateLevelAreRaised) {
    GameFixture g;
    g.withBoxManager = true;
    g.load();
    g.gameData().setCurrentBoxLevel(3);
    SlotData& normal = g.slotData(0);
    g.placeCrate(0, BoxType::Normal, 2);
    g.slot(0)->SaveData();
    engine::Object* mystery = g.placeCrate(1, BoxType::Mystry, 0);
    g.slot(1)->SaveData();
    g.placeUnit(2, 1);
    g.placeUnit(3, 5);
    // Records without an item are raised in place.
    g.slotData(4).setType(SlotType::Unit);
    g.slotData(4).setUnit(g.unit(0));
    g.slotData(5).setType(SlotType::Box);
    g.slotData(5).setBoxType(BoxType::Normal);
    g.slotData(5).setBoxLevel(1);

    g.grid().ReplaceUpdatedItems();
    EXPECT_EQ(normal.boxLevel(), 3);
    ASSERT_NE(g.slot(0)->item(), nullptr);
    EXPECT_EQ(g.slot(0)->item()->getComponent<Box>()->boxlevel, 3);
    // The pointer is compared, so even replacing the mystery crate with an equal one would fail
    // here.
    EXPECT_EQ(g.slot(1)->item(), mystery);
    EXPECT_EQ(g.unitIn(2), g.unit(3));
    EXPECT_EQ(g.unitIn(3), g.unit(5));
    EXPECT_EQ(g.slotData(4).unit(), g.unit(3));
    // Raising a bare record must not create a piece for it.
    EXPECT_EQ(g.slot(4)->item(), nullptr);
    EXPECT_EQ(g.slotData(5).boxLevel(), 3);
}

TEST(GridGrowth, LevelUpUnlocksOneSlotOrTwoInTheMiddleLevels) {
    struct Case {
        int levelIndex, slotsBefore, slotsAfter;
    };
    // Indices 18 to 25 unlock two slots, and the cases on either side, 17 and 26, unlock one. The
    // limit of 40 comes after that: 39 + 2 ends at 40, and a full layout stays at 40.
    for (Case c : {Case{17, 10, 11}, Case{18, 10, 12}, Case{25, 10, 12}, Case{26, 10, 11},
                   Case{20, 39, 40}, Case{20, 40, 40}}) {
        SCOPED_TRACE(::testing::Message()
                     << "level index " << c.levelIndex << ", " << c.slotsBefore << " slots");
        GameFixture g;
        g.withLevelManager = true;
        g.gameData().setMaxGridSlots(c.slotsBefore);
        g.gameData().setCurrentPlayerLevelIndex(c.levelIndex);
        g.load();
        g.grid().UnlockNewGridSlot();
        EXPECT_EQ(g.gameData().maxGridSlots(), c.slotsAfter);
        EXPECT_EQ(g.grid().slots.size(), static_cast<size_t>(c.slotsAfter));
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(g.slot(i)->object()->activeSelf(), i < c.slotsAfter) << i;
    }
}

// Slot 9 lies just outside the saved count of 9, yet its record names unit 4. The piece appears
// when the slot is unlocked, so a record beyond the board is kept and not cleared on load.
TEST(GridGrowth, NewLandRebuildsItsRecordAndResizesTheBoard) {
    GameFixture g;
    g.completeTutorial();
    g.emptyBoard();
    g.gameData().setMaxGridSlots(9);
    g.slotData(9).setType(SlotType::Unit);
    g.slotData(9).setUnit(g.unit(4));
    g.load();
    g.placeUnit(0, 1);
    engine::Object* piece = g.slot(0)->item();
    // The piece has the size for 9 slots. Going to 10 passes a breakpoint of the layout table, so
    // pieces already on the board must shrink from 160 to 124 together with the new one.
    EXPECT_EQ(engine::rectSize(*piece).x, 160);

    g.grid().UnlockNewGridSlot();
    g.tw.step();
    EXPECT_EQ(g.unitIn(9), g.unit(4));
    EXPECT_EQ(engine::rectSize(*piece).x, 124) << "the row for 12 slots applies";
    EXPECT_EQ(engine::rectSize(*g.slot(9)->item()).x, 124);
    g.layout();
    EXPECT_EQ(engine::rectSize(*g.slot(0)->object()).x, 124);
}

TEST(GridGrowth, NewLandRestartsTheCrateTimerOfAFullBoard) {
    GameFixture g;
    g.withBoxManager = true;
    g.load();
    fill(g, {0, 1, 2, 3, 4, 5});
    BoxManager* boxes = g.boxManager();
    // With six units on six slots the check finds no room and stops the timer; asserting this
    // first makes sure that the unlock is what starts it again.
    boxes->FreeSlotCheck();
    ASSERT_FALSE(boxes->startTimer);
    g.grid().UnlockNewGridSlot();
    EXPECT_TRUE(boxes->startTimer);
}

// The limit is a fixed 14 and not the size of the board: with 16 slots in use, the last two keep
// their pieces. The cleared slots are also recorded as empty, type 0, so that a reload does not
// restore them.
TEST(GridClear, DeleteItemFromGridEmptiesTheFirstFourteenSlots) {
    GameFixture g;
    g.gameData().setMaxGridSlots(16);
    g.load();
    for (int i = 0; i < 16; ++i) g.placeUnit(i, i % 5);
    g.grid().DeleteItemFromGrid();
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(g.slot(i)->item(), nullptr) << i;
        EXPECT_EQ(g.prefs().getInt(g.slotData(i).typeKey()), 0) << i;
    }
    EXPECT_NE(g.slot(14)->item(), nullptr);
    EXPECT_NE(g.slot(15)->item(), nullptr);
}

TEST(UnitRange, MinAndMaxItemIds) {
    struct Case {
        int highest, boxLevel, min, max;
    };
    // The minimum is the crate level plus one, capped at the last id, 35. The maximum is the
    // highest unit minus four, but not below the minimum. Highest 10 with level 2 gives 3 and 6;
    // highest 5 gives 1, which is lifted to 3; level 90 gives 91, which is cut to 35 for both.
    for (Case c : {Case{10, 2, 3, 6}, Case{5, 2, 3, 3}, Case{0, 0, 1, 1}, Case{35, 0, 1, 31},
                   Case{3, 90, 35, 35}}) {
        SCOPED_TRACE(::testing::Message()
                     << "highest " << c.highest << ", crate level " << c.boxLevel);
        GameFixture g;
        g.load();
        g.gameData().setHighestUnitUnlocked(c.highest);
        g.gameData().setCurrentBoxLevel(c.boxLevel);
        EXPECT_EQ(g.board.units->MinItemID(), c.min);
        EXPECT_EQ(g.board.units->MaxItemID(), c.max);
        EXPECT_EQ(g.board.units->MaxUnit(), g.unit(c.max));
    }
}

TEST(UnitSpawn, PlacesASizedPieceAndRecordsIt) {
    GameFixture g;
    g.gameData().setMaxGridSlots(20);
    g.load();
    engine::Object* piece = g.placeUnit(11, 7);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(g.slot(11)->item(), piece);
    EXPECT_EQ(g.board.units->currentUnit.get(), piece);
    EXPECT_EQ(g.slotData(11).type(), SlotType::Unit);
    EXPECT_EQ(g.slotData(11).unit(), g.unit(7));
    // On a board of 20 slots a piece measures 100 and its picture 76, both taken from the layout
    // table.
    EXPECT_EQ(engine::rectSize(*piece), (engine::Vec2{100, 100}));
    EXPECT_EQ(piece->rect().anchoredPosition, (engine::Vec2{0, 0}));
    // The picture is the second child of the piece, so the order of children in the piece must be
    // kept.
    engine::Object* picture = piece->child(1);
    EXPECT_EQ(engine::rectSize(*picture), (engine::Vec2{76, 76}));
    EXPECT_EQ(picture->rect().anchorMin, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(picture->rect().pivot, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(picture->getComponent<engine::Image>()->sprite, g.unit(7)->sprite);

    // Ids run from 0 to 35. Both ids just outside that range give null and leave the slot empty.
    EXPECT_EQ(g.placeUnit(12, 36), nullptr) << "no such unit";
    EXPECT_EQ(g.placeUnit(12, -1), nullptr);
    EXPECT_EQ(g.slot(12)->item(), nullptr);
}
