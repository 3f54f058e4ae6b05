// Slot records and the slots that show them.
#include <gtest/gtest.h>

#include "game/support/game_fixture.h"

using namespace Corvantis;

namespace {

// A slot asset over a small unit table, without a scene.
struct RecordFixture {
    // Declared first, so the world and its prefs are built before the assets below and destroyed
    // after them.
    TestWorld tw;
    GameData data;
    // Sized once and not grown afterwards: table holds pointers into this vector, and a
    // reallocation would leave them dangling.
    std::vector<Unit> unitStore = std::vector<Unit>(5);
    std::vector<Unit*> table;
    SlotData slot;

    RecordFixture() {
        data.setName("G");
        for (size_t i = 0; i < unitStore.size(); ++i) {
            // Each id equals its index, so a stored id of 3 means table[3], and the known ids are
            // 0 to 4.
            unitStore[i].id = static_cast<int>(i);
            table.push_back(&unitStore[i]);
        }
        // The prefs keys of the record end in this name, which is why the tests can spell them out
        // as slotTypeS, slotUnitIDS, slotBoxS and boxLevelS.
        slot.setName("S");
        slot.unitTable = &table;
        slot.gameData = &data;
    }
    engine::Prefs& prefs() { return tw.prefs(); }
};

}  // namespace

TEST(SlotRecord, KindIsStoredWithUnitAndCrateSwapped) {
    RecordFixture f;
    // A unit slot whose unit is not known reads as Empty, so the row that stores 1 needs an id
    // from the table to come back as Unit.
    f.prefs().setInt("slotUnitIDS", 1);
    struct Case {
        int stored;
        SlotType read;
    };
    // 0 is Empty and 1 is Unit. The other numbers tried, 7 and -3 included, read as Box.
    for (Case c : {Case{0, SlotType::Empty}, Case{1, SlotType::Unit}, Case{2, SlotType::Box},
                   Case{7, SlotType::Box}, Case{-3, SlotType::Box}}) {
        f.prefs().setInt("slotTypeS", c.stored);
        EXPECT_EQ(f.slot.type(), c.read) << c.stored;
        // Reading the kind also refreshes this field, so it has to agree with the returned value
        // after each new stored number.
        EXPECT_EQ(f.slot._type, c.read);
    }
    for (auto [kind, stored] : {std::pair{SlotType::Empty, 0}, std::pair{SlotType::Unit, 1},
                                std::pair{SlotType::Box, 2}}) {
        f.slot.setType(kind);
        EXPECT_EQ(f.prefs().getInt("slotTypeS"), stored);
    }
}

TEST(SlotRecord, CrateKindIsStoredByName) {
    RecordFixture f;
    for (BoxType t : {BoxType::Normal, BoxType::Mystry, BoxType::Gift, BoxType::UnitSpawner,
                      BoxType::FreeVideo}) {
        f.slot.setBoxType(t);
        EXPECT_EQ(f.prefs().getString("slotBoxS"), boxTypeName(t));
        EXPECT_EQ(f.slot.boxType(), t);
    }
    EXPECT_EQ(boxTypeName(BoxType::Mystry), "Mystry");
    // A name that matches no kind falls back to Gift, while a missing key gives Normal, as the
    // first-run test below shows.
    f.prefs().setString("slotBoxS", "Golden");
    EXPECT_EQ(f.slot.boxType(), BoxType::Gift);
    f.prefs().setInt("slotBoxS", 1);
    EXPECT_EQ(f.slot.boxType(), BoxType::Gift) << "a number is no crate name";
}

TEST(SlotRecord, FirstReadsMaterialiseTheFirstRunLayout) {
    RecordFixture f;
    // These two fields stand in while the save file has no entry for the slot: kind Unit, holding
    // the unit with id 3.
    f.slot.TUT_Type = SlotType::Unit;
    f.slot.TUT_UID = 3;
    EXPECT_EQ(f.slot.unit(), f.table[3]);
    EXPECT_FALSE(f.prefs().hasKey("slotUnitIDS")) << "the first-run unit is not written";
    // Only unit() has been read from the record so far, and the kind is already stored. The
    // default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(f.prefs().getInt("slotTypeS", -1), 1) << "the first-run kind is";
    EXPECT_EQ(f.slot.type(), SlotType::Unit);
    EXPECT_EQ(f.slot.boxType(), BoxType::Normal);
    EXPECT_EQ(f.prefs().getString("slotBoxS"), "Normal");

    // The crate level follows the crate level of the progress until one is written.
    EXPECT_EQ(f.slot.boxLevel(), 0);
    // Reading the level stores nothing, so it moves from 0 to 2 with the progress. Once 1 is
    // written below, raising the progress to 3 no longer shows.
    f.data.setCurrentBoxLevel(2);
    EXPECT_EQ(f.slot.boxLevel(), 2);
    EXPECT_FALSE(f.prefs().hasKey("boxLevelS"));
    f.slot.setBoxLevel(1);
    f.data.setCurrentBoxLevel(3);
    EXPECT_EQ(f.slot.boxLevel(), 1);

    RecordFixture none;
    none.slot.TUT_Type = SlotType::Box;
    // An id of -1 stands for no unit and has to give null, not an index into the table.
    none.slot.TUT_UID = -1;
    EXPECT_EQ(none.slot.unit(), nullptr);
}

TEST(SlotRecord, ResetKeepsTheCrateLevel) {
    RecordFixture f;
    f.slot.setType(SlotType::Box);
    f.slot.setUnit(f.table[2]);
    f.slot.setBoxType(BoxType::Mystry);
    f.slot.setBoxLevel(3);
    // Reset stores 0 for the kind and Normal for the crate and removes the unit id altogether. The
    // level 3 written above stays.
    f.slot.Reset();
    EXPECT_EQ(f.prefs().getInt("slotTypeS", -1), 0);
    EXPECT_FALSE(f.prefs().hasKey("slotUnitIDS"));
    EXPECT_EQ(f.prefs().getString("slotBoxS"), "Normal");
    EXPECT_EQ(f.prefs().getInt("boxLevelS"), 3);
}

TEST(SlotRecord, ARecordThatCannotBeRebuiltReadsAndIsRewrittenAsEmpty) {
    struct Case {
        const char* what;
        int kind;  // stored coding
        const char* crate;
        // nullopt leaves the key out of the prefs, which is a different input from a stored id of
        // -1.
        std::optional<int> unitId;
        SlotType read;
    };
    // The table ends at id 4, so 5 is the first id past it. A bad id matters only where the kind
    // needs a unit: 99 breaks a UnitSpawner crate but not a Normal one.
    const Case cases[] = {
        {"unit id past the table", 1, "Normal", 5, SlotType::Empty},
        {"negative unit id", 1, "Mystry", -1, SlotType::Empty},
        {"unit slot without a unit", 1, "Normal", std::nullopt, SlotType::Empty},
        {"unit crate holding no known unit", 2, "UnitSpawner", 99, SlotType::Empty},
        {"video crate without a unit", 2, "FreeVideo", std::nullopt, SlotType::Empty},
        {"normal crate needs no unit", 2, "Normal", 99, SlotType::Box},
        {"a valid unit", 1, "Normal", 4, SlotType::Unit},
        {"a valid unit crate", 2, "UnitSpawner", 0, SlotType::Box},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordFixture f;
        f.prefs().setInt("slotTypeS", c.kind);
        f.prefs().setString("slotBoxS", c.crate);
        if (c.unitId) f.prefs().setInt("slotUnitIDS", *c.unitId);
        EXPECT_EQ(f.slot.type(), c.read);
        // Reading a broken record also repairs it. The row with id -1 starts as kind 1 with a
        // Mystry crate and ends as kind 0 with Normal. A good record keeps its stored kind.
        if (c.read == SlotType::Empty) {
            EXPECT_EQ(f.prefs().getInt("slotTypeS", -1), 0);
            EXPECT_EQ(f.prefs().getString("slotBoxS"), "Normal");
        } else {
            EXPECT_EQ(f.prefs().getInt("slotTypeS", -1), c.kind);
        }
    }
}

TEST(Slot, KindFollowsTheItemAndWritesTheRecord) {
    GameFixture g;
    g.load();
    Slot* s = g.slot(0);
    // The markers are children of the slot too, so the item cannot simply be the first child.
    ASSERT_EQ(s->object()->childCount(), 2u) << "two markers, no item";
    EXPECT_EQ(s->type(), SlotType::Empty);
    EXPECT_EQ(g.prefs().getInt(g.slotData(0).typeKey(), -1), 0);

    g.placeUnit(0, 4);
    // With the id removed, the 4 expected below can only have been written by the type() call that
    // follows.
    g.prefs().deleteKey(g.slotData(0).unitKey());
    EXPECT_EQ(s->type(), SlotType::Unit);
    EXPECT_EQ(g.prefs().getInt(g.slotData(0).typeKey()), 1);
    EXPECT_EQ(g.prefs().getInt(g.slotData(0).unitKey()), 4);

    // A destroyed item leaves at once; the child after it becomes the item.
    g.placeCrate(0, BoxType::Gift);
    // The unit was placed first, so item() still returns it here. No frame runs before the next
    // check, so the crate has to take over immediately.
    s->item()->destroy();
    EXPECT_EQ(s->type(), SlotType::Box);
    EXPECT_EQ(g.prefs().getInt(g.slotData(0).typeKey()), 2);
}

TEST(Slot, MarkersShowAndHide) {
    GameFixture g;
    g.load();
    Slot* s = g.slot(1);
    EXPECT_FALSE(s->destinationMarker()->activeSelf());
    EXPECT_FALSE(s->highlightMarker()->activeSelf());
    s->ShowDestination(true);
    s->ShowHighlight(true);
    EXPECT_TRUE(s->destinationMarker()->activeSelf());
    EXPECT_TRUE(s->highlightMarker()->activeSelf());

    // Without markers nothing happens.
    engine::Object* bare = g.tw.scene().createObject("Bare");
    // Nothing here gives this slot markers or a record, and type() still has to answer.
    Slot* lone = bare->addComponent<Slot>();
    lone->ShowHighlight(true);
    lone->ShowDestination(true);
    EXPECT_EQ(lone->type(), SlotType::Empty);
}

TEST(Slot, SaveDataWritesWhatTheSlotHolds) {
    GameFixture g;
    g.load();
    SlotData& record = g.slotData(2);
    g.placeCrate(2, BoxType::Mystry, 3);
    g.slot(2)->SaveData();
    EXPECT_EQ(record.type(), SlotType::Box);
    EXPECT_EQ(record.boxType(), BoxType::Mystry);
    EXPECT_EQ(record.boxLevel(), 3);

    // The old item must go before the new one is placed, or item() would still return the crate
    // and SaveData would write that.
    g.slot(2)->item()->destroy();
    g.placeUnit(2, 5);
    g.slot(2)->SaveData();
    EXPECT_EQ(record.type(), SlotType::Unit);
    EXPECT_EQ(record.unit(), g.unit(5));
    EXPECT_EQ(record.boxType(), BoxType::Mystry) << "the crate kind stays until saved empty";

    g.slot(2)->item()->destroy();
    // Saving an empty slot stores kind 0 and resets the crate to Normal but keeps unit id 5 and
    // level 3. Reset, by contrast, removes the id.
    g.slot(2)->SaveData();
    EXPECT_EQ(g.prefs().getInt(record.typeKey()), 0);
    EXPECT_EQ(record.boxType(), BoxType::Normal);
    EXPECT_EQ(g.prefs().getInt(record.unitKey()), 5) << "the old unit id stays";
    EXPECT_EQ(record.boxLevel(), 3);
}

TEST(Slot, SavingACrateThatHoldsAUnitRecordsThatUnit) {
    for (BoxType kind : {BoxType::UnitSpawner, BoxType::FreeVideo}) {
        SCOPED_TRACE(boxTypeName(kind));
        GameFixture g;
        g.load();
        // A swap brings the crate into a slot whose record still names the piece that was there.
        g.placeUnit(0, 5);
        // This puts id 5 in the record. If the later save wrote only the kind of the crate, the
        // crate would come back holding unit 5 instead of 2.
        g.slot(0)->SaveData();
        g.slot(0)->item()->destroy();
        g.placeCrate(0, kind, 0, g.unit(2));
        g.slot(0)->SaveData();
        EXPECT_EQ(g.slotData(0).type(), SlotType::Box);
        EXPECT_EQ(g.slotData(0).boxType(), kind);
        EXPECT_EQ(g.slotData(0).unit(), g.unit(2));
    }
}

TEST(Slot, StartRebuildsTheRecordOnceTheFirstTutorialPartIsDone) {
    // One slot per situation: unit, normal crate, unit crate, mystery crate, empty, broken.
    // Seeding has to come before load, because the slots read their records as the scene starts.
    auto seed = [](GameFixture& g) {
        g.slotData(0).setType(SlotType::Unit);
        g.slotData(0).setUnit(g.unit(3));
        g.slotData(1).setType(SlotType::Box);
        g.slotData(1).setBoxType(BoxType::Normal);
        g.slotData(1).setBoxLevel(2);
        g.slotData(2).setType(SlotType::Box);
        g.slotData(2).setBoxType(BoxType::UnitSpawner);
        g.slotData(2).setUnit(g.unit(6));
        g.slotData(3).setType(SlotType::Box);
        g.slotData(3).setBoxType(BoxType::Mystry);
        g.slotData(4).setType(SlotType::Empty);
        g.slotData(5).setType(SlotType::Unit);
        // Written straight to the prefs, since setUnit takes a unit and no unit has this id.
        g.prefs().setInt(g.slotData(5).unitKey(), 500);  // not in the table
    };
    {
        GameFixture g;
        g.withBoxManager = true;
        seed(g);
        g.load();
        for (int i = 0; i < 6; ++i) EXPECT_EQ(g.slot(i)->item(), nullptr) << "tutorial not done";
    }
    GameFixture g;
    g.withBoxManager = true;
    seed(g);
    // Has to be set before load: the block above shows that the same records place nothing without
    // it.
    TutorialManager::setTUT_1_COMPLETE(true);
    g.load();
    EXPECT_EQ(g.unitIn(0), g.unit(3));
    Box* normal = g.slot(1)->item()->getComponent<Box>();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->boxlevel, 2);
    Box* spawner = g.slot(2)->item()->getComponent<Box>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->boxType, BoxType::UnitSpawner);
    EXPECT_EQ(spawner->unit(), g.unit(6));
    EXPECT_EQ(g.slot(3)->item()->getComponent<Box>()->boxType, BoxType::Mystry);
    EXPECT_EQ(g.slot(4)->item(), nullptr);
    EXPECT_EQ(g.slot(5)->item(), nullptr);
    EXPECT_EQ(g.prefs().getInt(g.slotData(5).typeKey()), 0) << "the broken record is now empty";
}

TEST(Slot, AnEnabledSlotJoinsTheActiveListOnce) {
    GameFixture g;
    g.load();
    auto& active = g.grid().slots;
    // Six slots are in use, so slot 6 is the seventh and not yet in the list. Enabling it twice
    // must end at 7 entries, not 8.
    ASSERT_EQ(active.size(), 6u);
    Slot* seventh = g.slot(6);
    seventh->object()->setActive(true);
    seventh->object()->setActive(false);
    seventh->object()->setActive(true);
    ASSERT_EQ(active.size(), 7u);
    EXPECT_EQ(active.back().get(), seventh);
}
