// The board across a restart, and what a first run leaves in the save file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/ui.h"
#include "game/scene/game_scene.h"
#include "game/support/game_fixture.h"

using namespace Corvantis;

namespace {

struct TempDir {
    std::filesystem::path path;
    // Per process: each store locks its folder, and other runs of the suite may share /tmp.
    explicit TempDir(const char* name)
        : path(std::filesystem::temp_directory_path() /
               (std::string(name) + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path file() const { return path / "prefs.db"; }
};

}  // namespace

namespace {

// What each slot in use shows: "-" when empty, "U<id>" for a piece, "<kind><level>:<unit>" for a
// crate.
std::vector<std::string> snapshot(GameFixture& g) {
    std::vector<std::string> out;
    for (auto& h : g.grid().slots) {
        engine::Object* item = h->item();
        if (!item) {
            out.push_back("-");
        } else if (Box* box = item->getComponent<Box>()) {
            out.push_back(std::string(boxTypeName(box->boxType)) + std::to_string(box->boxlevel) +
                          ":" + (box->unit() ? std::to_string(box->unit()->id) : "none"));
        } else {
            Unit* u = item->getComponent<DragableUnit>()->unit;
            out.push_back("U" + std::to_string(u ? u->id : -1));
        }
    }
    return out;
}

}  // namespace

TEST(BoardPersistence, ABoardComesBackAfterARestart) {
    TempDir dir("board_restart");
    const std::vector<std::pair<int, int>> placed = {{3, 2}, {5, 9}, {7, 0}, {11, 5}};
    std::vector<std::string> before;
    {
        GameFixture g;
        g.withBoxManager = true;
        ASSERT_TRUE(g.prefs().open(dir.file()));
        TutorialManager::setTUT_1_COMPLETE(true);
        g.gameData().setMaxGridSlots(12);
        g.load();
        for (auto [slot, id] : placed) g.placeUnit(slot, id);
        g.placeCrate(9, BoxType::UnitSpawner, 0, g.unit(6));
        g.slot(9)->SaveData();
        g.tw.step(3);
        before = snapshot(g);
        g.tw.world().quit();
    }
    ASSERT_EQ(before.size(), 12u);
    EXPECT_EQ(before[0], "U0") << "the first-run layout";
    EXPECT_EQ(before[9], "UnitSpawner0:6");

    GameFixture g;
    g.withBoxManager = true;
    ASSERT_TRUE(g.prefs().open(dir.file()));
    g.load();
    EXPECT_EQ(snapshot(g), before);
    for (auto [slot, id] : placed) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(g.unitIn(slot), g.unit(id));
        EXPECT_EQ(engine::rectSize(*g.slot(slot)->item()), (engine::Vec2{124, 124}))
            << "sized by the row for 12 slots";
    }
}

TEST(BoardPersistence, AFirstRunLeavesTheSlotRecordsAndProgressInTheFile) {
    TempDir dir("board_first_run");
    std::vector<std::string> expected;
    {
        TestWorld tw;
        const BoardContent& content = reloadBoardContent();
        ASSERT_TRUE(tw.prefs().open(dir.file()));
        registerGameScene(tw.world(), GameOptions{});
        ASSERT_TRUE(tw.world().loadScene(kGameSceneName));
        tw.run(2);
        tw.world().quit();
        const int inUse = content.gameData->_maxGridSlots;
        for (int i = 0; i < inUse; ++i) {
            expected.push_back("slotType" + content.slots[i]->name());
            expected.push_back("slotBox" + content.slots[i]->name());
        }
        expected.push_back(content.gameData->key("maxGridSlots"));
        expected.push_back(content.gameData->key("currentBoxLevel"));
        EXPECT_FALSE(tw.prefs().hasKey("slotType" + content.slots[inUse]->name()))
            << "slots not in use are not touched";
    }
    engine::Prefs file;
    ASSERT_TRUE(file.open(dir.file()));
    for (const auto& key : expected) EXPECT_TRUE(file.hasKey(key)) << key;
}

// A piece off its slot (held by the player, or carried by the automatic merge) is saved in the
// slot it came from: a quit, or a kill after any autosave, brings it back there.
TEST(BoardPersistence, AHeldPieceComesBackInItsSlotAfterAQuitOrAKill) {
    struct Case {
        const char* what;
        bool automatic;  // carried by the automatic merge instead of the player's pointer
        bool kill;       // the process dies after an autosave instead of quitting
    };
    for (const Case& c : {Case{"held, quit", false, false}, Case{"held, killed", false, true},
                          Case{"automatic move, killed", true, true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir("board_held");
        const auto copy = dir.path / "killed.db";
        {
            GameFixture g;
            ASSERT_TRUE(g.prefs().open(dir.file()));
            g.completeTutorial();
            g.emptyBoard();
            g.gameData().setMaxGridSlots(6);
            g.load();
            g.layout();
            g.placeUnit(1, 4);
            g.placeUnit(2, 3);
            if (c.automatic) g.placeUnit(4, 4);
            engine::Object* moving = g.slot(1)->item();
            if (c.automatic) {
                g.grid().AutoMerge();
                g.tw.run(0.4f);  // halfway over
            } else {
                const engine::Vec2 from = engine::worldRect(*g.slot(1)->object()).center();
                const engine::Vec2 over = engine::worldRect(*g.slot(3)->object()).center();
                g.tw.press(from);
                g.tw.move(from + (over - from) * 0.5f);
                g.tw.move(over);
                g.tw.run(7);  // held across two autosaves
            }
            ASSERT_EQ(DragableUnit::itemBeingDraged.get(), moving);
            ASSERT_EQ(g.slot(1)->item(), nullptr);
            if (c.kill) {
                ASSERT_TRUE(g.prefs().flush());  // what the autosave does, once written
                std::filesystem::copy_file(dir.file(), copy);
            } else {
                g.tw.world().quit();
            }
        }
        // The held piece went down with its world.
        DragableUnit::itemBeingDraged.reset();
        DragableUnit::itemDragedPerSecondReward = 0;
        GameFixture g;
        ASSERT_TRUE(g.prefs().open(c.kill ? copy : dir.file()));
        g.load();
        EXPECT_EQ(g.unitIn(1), g.unit(4));
        EXPECT_EQ(g.unitIn(2), g.unit(3));
        if (c.automatic) {
            EXPECT_EQ(g.unitIn(4), g.unit(4));
        }
        EXPECT_EQ(g.slot(3)->item(), nullptr);
    }
}
