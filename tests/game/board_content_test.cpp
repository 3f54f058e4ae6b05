// The board's designer data: what content/ ships and what the loader refuses.
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/ui.h"
#include "game/support/game_fixture.h"

using namespace Corvantis;

// Checks the board's content documents from both sides: the shipped ones must load with the
// expected shape, pay progressively more and fit the board, and edited copies must be refused with
// an error that names the file and the field. Tests that just read the data call
// reloadBoardContent inside a TestWorld, while those that need income or a layout build a real
// board through GameFixture. The refusal test edits freshly read documents, installs them and
// finally confirms that the earlier content is still in place.
TEST(BoardContent, ShippedUnitsRiseWithTheLevel) {
    TestWorld tw;
    const BoardContent& c = reloadBoardContent();
    ASSERT_GE(c.units.size(), 36u);
    EXPECT_EQ(c.units[0]->_status, UnitStatus::unlocked);
    for (size_t i = 0; i < c.units.size(); ++i) {
        const Unit& u = *c.units[i];
        EXPECT_EQ(u.id, static_cast<int>(i));
        EXPECT_FALSE(u.name.empty());
        ASSERT_NE(u.sprite, nullptr);
        // Unit 0 has no unit below it and is the one that starts unlocked, so the comparisons
        // begin at index 1.
        if (i == 0) continue;
        const Unit& below = *c.units[i - 1];
        EXPECT_EQ(u._status, UnitStatus::locked) << i;
        EXPECT_GT(u.rewardMoney, below.rewardMoney) << i;
        // Reward times may repeat but not fall, while income per second must rise strictly. If the
        // time went from 2 to 4, the money would have to more than double.
        EXPECT_GE(u.rewardTime, below.rewardTime) << i;
        EXPECT_GT(u.perSecondReward(), below.perSecondReward()) << i;
        EXPECT_GT(u._price, below._price) << i;
    }
}

TEST(BoardContent, ShippedSlotsAndGameData) {
    TestWorld tw;
    const BoardContent& c = reloadBoardContent();
    ASSERT_EQ(c.slots.size(), 40u);
    // The set merges duplicates, so 40 entries at the end mean that all 40 names differ.
    std::set<std::string> names;
    for (size_t i = 0; i < c.slots.size(); ++i) {
        names.insert(c.slots[i]->name());
        // The first six slots match the starting _maxGridSlots of 6 and may carry first-run
        // content; the rest must begin empty.
        if (i >= 6) {
            EXPECT_EQ(c.slots[i]->TUT_Type, SlotType::Empty) << i;
        }
    }
    EXPECT_EQ(names.size(), 40u);
    const GameData& d = *c.gameData;
    EXPECT_FALSE(d.name().empty());
    EXPECT_EQ(d._playerCoins, 0);
    EXPECT_EQ(d._playerCoinsMultiplier, 1);
    EXPECT_EQ(d._currentBoxLevel, 0);
    EXPECT_EQ(d._highestUnitUnlocked, 0);
    EXPECT_EQ(d._boxIAPMultiplier, 1);
    EXPECT_EQ(d._giftProbMultiplier, 1);
    EXPECT_EQ(d._removeAds, 0);
    EXPECT_EQ(d._currentPlayerLevelIndex, 0);
    EXPECT_EQ(d._playerLevelValue, 1);
    EXPECT_EQ(d._maxGridSlots, 6);
}

TEST(BoardContent, AFullBoardOfHighUnitsEarnsFarMore) {
    GameFixture low;
    // Raised before the load, so the board is built with all 40 slots in use.
    low.gameData().setMaxGridSlots(40);
    low.load();
    for (int i = 0; i < 40; ++i) low.placeUnit(i, i % 3);
    const float lowIncome = low.grid().CoinsPerSec();
    for (int i = 0; i < 40; ++i) {
        low.slot(i)->item()->destroy();
        // 30 + i % 6 covers units 30 to 35, the top of a 36-unit table; the low board above uses
        // units 0 to 2. The old item is destroyed first to free the slot.
        low.placeUnit(i, 30 + i % 6);
    }
    EXPECT_GT(low.grid().CoinsPerSec(), 1000 * lowIncome);
}

TEST(BoardContent, EveryBoardSizeFitsTheBoard) {
    GameFixture g;
    g.load();
    const engine::Rect board = engine::worldRect(*g.board.board);
    for (int n = 6; n <= 40; ++n) {
        SCOPED_TRACE(n);
        // Active slots and the stored slot count are changed together, so the layout below works
        // on n cells by either measure.
        for (int i = 0; i < 40; ++i) g.slot(i)->object()->setActive(i < n);
        g.gameData().setMaxGridSlots(n);
        g.layout();
        for (int i = 0; i < n; ++i) {
            const engine::Rect r = engine::worldRect(*g.slot(i)->object());
            // The 0.01 margin absorbs floating-point rounding where a cell touches the board's
            // edge.
            EXPECT_GE(r.x, board.x - 0.01f) << i;
            EXPECT_GE(r.y, board.y - 0.01f) << i;
            EXPECT_LE(r.x + r.width, board.x + board.width + 0.01f) << i;
            EXPECT_LE(r.y + r.height, board.y + board.height + 0.01f) << i;
        }
        // Pieces are as wide as the cells they sit in.
        EXPECT_EQ(CustomGridLayout::CURRENT_BOXSIZE().x, engine::rectSize(*g.slot(0)->object()).x);
    }
}

TEST(BoardContent, InvalidDocumentsNameTheFileAndTheField) {
    // Each case breaks one thing in the documents and states the file and field path the error
    // must carry; indices in the path count from zero.
    struct Case {
        const char* what;
        std::function<void(BoardDocuments&)> edit;
        const char* file;
        const char* field;
    };
    const Case cases[] = {
        {"unit id not its index", [](BoardDocuments& d) { d.units["units"][3]["id"] = 7; },
         "content/units.json", "units[3].id"},
        {"unit without reward time",
         [](BoardDocuments& d) { d.units["units"][2]["rewardTime"] = 0; }, "content/units.json",
         "units[2].rewardTime"},
        {"unknown unit status",
         [](BoardDocuments& d) { d.units["units"][1]["status"] = "sleeping"; },
         "content/units.json", "units[1].status"},
        {"slot name used twice",
         [](BoardDocuments& d) { d.slots["slots"][5]["name"] = d.slots["slots"][4]["name"]; },
         "content/slots.json", "slots[5].name"},
        {"unit slot without a unit",
         [](BoardDocuments& d) {
             // Replaces the whole slot object, so whatever it held before is gone and TUT_UID is
             // truly absent.
             d.slots["slots"][8] = {{"name", "X"}, {"TUT_Type", "Unit"}};
         },
         "content/slots.json", "slots[8].TUT_UID"},
        {"first-run unit past the table",
         [](BoardDocuments& d) { d.slots["slots"][0]["TUT_UID"] = 99; }, "content/slots.json",
         "slots[0].TUT_UID"},
        {"slots missing", [](BoardDocuments& d) { d.slots["slots"].erase(39); },
         "content/slots.json", "slots"},
        {"more slots in use than the board has",
         [](BoardDocuments& d) { d.gameData["maxGridSlots"] = 41; }, "content/game_data.json",
         "maxGridSlots"},
        {"crate boost that divides by zero",
         [](BoardDocuments& d) { d.gameData["boxIAPMultiplier"] = 0; }, "content/game_data.json",
         "boxIAPMultiplier"},
        {"crate level with no unit above it",
         [](BoardDocuments& d) { d.gameData["currentBoxLevel"] = 35; }, "content/game_data.json",
         "currentBoxLevel"},
        {"no game data name", [](BoardDocuments& d) { d.gameData.erase("name"); },
         "content/game_data.json", "name"},
        {"rows not covering 40 slots",
         [](BoardDocuments& d) { d.layout["rows"].erase(d.layout["rows"].size() - 1); },
         "content/grid_layout.json", "rows"},
        {"rows out of order", [](BoardDocuments& d) { d.layout["rows"][1]["validChildCount"] = 6; },
         "content/grid_layout.json", "rows[1].validChildCount"},
        {"cells too large for the board",
         [](BoardDocuments& d) {
             d.layout["rows"][8]["cellSize"] = {90, 90};
         },
         "content/grid_layout.json", "rows[8].cellSize"},
        {"cell size of one number",
         [](BoardDocuments& d) { d.layout["rows"][0]["cellSize"] = {160}; },
         "content/grid_layout.json", "rows[0].cellSize"},
    };
    TestWorld tw;
    const BoardContent& before = reloadBoardContent();
    // Copies the pointer itself, because the reference above could show new content if a refused
    // load replaced it.
    GameData* installed = before.gameData;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read again for every case, so that one case's edit cannot cause the next one's refusal.
        BoardDocuments docs = BoardDocuments::read();
        c.edit(docs);
        try {
            installBoardContent(docs);
            // Reached just when the install did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            EXPECT_EQ(e.file, c.file);
            EXPECT_EQ(e.field, c.field);
        }
    }
    EXPECT_EQ(loadBoardContent().gameData, installed) << "a refused load installs nothing";
}
