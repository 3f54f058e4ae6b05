// What the slot records hold after play, a reset and a reload: the board as shown, in memory
// and in the file, with nothing skipped after a wipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/support/game_fixture.h"

using namespace Corvantis;

namespace {

// The path carries the process id, so test processes running side by side never share a file. The
// constructor only clears what an earlier process with the same id left behind; it does not create
// the directory.
struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("slot_records_" + std::to_string(::getpid()));
    TempDir() { std::filesystem::remove_all(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path file() const { return path / "prefs.db"; }
};

// Every slot's record, read through plain keys: "<kind> <unit> <crate> <level>", "-" for a
// missing key.
std::string records(GameFixture& g) {
    std::string out;
    auto& p = g.prefs();
    // Presence is tested apart from the value, so a stored 0 prints as "0" and stays distinct from
    // a key that was never written.
    auto intAt = [&](const std::string& k) {
        return p.hasKey(k) ? std::to_string(p.getInt(k, -1)) : std::string("-");
    };
    for (SlotData* d : g.content.slots)
        out += intAt(d->typeKey()) + " " + intAt(d->unitKey()) + " " +
               p.getString(d->boxKey(), "-") + " " + intAt(d->levelKey()) + "|";
    return out;
}

}  // namespace

// The records after each step of a scripted game, as the store held them before remembered
// keys: a write of the stored value changes nothing, and after a wipe every write stores again.
TEST(SlotRecords, HoldWhatTheyHeldBeforeAfterPlayAResetAndAReload) {
    // One group per slot, forty in all. "1 4 Normal -" is kind 1 with unit 4, while "2 6
    // UnitSpawner 0" is a crate holding unit 6 at level 0. Past the ninth slot only the kind is
    // stored, as 0.
    const std::string afterPlay =
        "0 - Normal -|1 4 Normal -|1 4 Normal -|2 6 UnitSpawner 0|"
        "2 - Mystry 0|0 - Normal -|0 - Normal -|0 - Normal -|"
        "0 - Normal -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|";
    // Only slot 2 differs from the play record: its kind drops from 1 to 0, while its unit key
    // still reads 4.
    const std::string afterEmptying =
        "0 - Normal -|1 4 Normal -|0 4 Normal -|2 6 UnitSpawner 0|"
        "2 - Mystry 0|0 - Normal -|0 - Normal -|0 - Normal -|"
        "0 - Normal -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|"
        "0 - - -|0 - - -|0 - - -|0 - - -|";
    // The wipe removes every key, and only the nine slots written again come back. Slot 2 has lost
    // its old unit 4, slot 1 has no crate kind yet, and the slots from the tenth on stay without
    // keys.
    const std::string afterWipe =
        "0 - Normal -|1 4 - -|0 - Normal -|2 6 UnitSpawner 0|"
        "2 - Mystry 0|0 - Normal -|0 - Normal -|0 - Normal -|"
        "0 - Normal -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|";
    // Loading adds one thing to the wiped record: slot 1 gets its "Normal" crate kind back.
    const std::string afterReload =
        "0 - Normal -|1 4 Normal -|0 - Normal -|2 6 UnitSpawner 0|"
        "2 - Mystry 0|0 - Normal -|0 - Normal -|0 - Normal -|"
        "0 - Normal -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|"
        "- - - -|- - - -|- - - -|- - - -|";
    // Declared before both fixtures, so it is destroyed after them and the directory goes only
    // once neither uses it.
    TempDir dir;
    std::string saved;
    {
        // The inner block ends this fixture before the second one opens the same file.
        GameFixture g;
        g.withBoxManager = true;
        ASSERT_TRUE(g.prefs().open(dir.file()));
        g.completeTutorial();
        g.emptyBoard();
        g.gameData().setMaxGridSlots(9);
        g.load();
        g.tw.step(3);
        g.placeUnit(1, 4);
        g.placeUnit(2, 4);
        g.placeCrate(3, BoxType::UnitSpawner, 0, g.unit(6));
        g.placeCrate(4, BoxType::Mystry);
        for (int i = 0; i < 9; ++i) g.slot(i)->SaveData();
        g.tw.step(30);
        EXPECT_EQ(records(g), afterPlay);
        g.slot(2)->item()->destroy();
        g.tw.step();
        // The result is dropped. The call stands between the destroy and the comparison that
        // expects kind 0 in slot 2.
        g.slot(2)->type();
        EXPECT_EQ(records(g), afterEmptying);

        DataProvider::instance->ResetData();
        for (int i = 0; i < 9; ++i) {
            g.slot(i)->type();
            g.slot(i)->SaveData();
        }
        g.tw.step(30);
        EXPECT_EQ(records(g), afterWipe);
        saved = records(g);
        g.tw.world().quit();
    }
    GameFixture g;
    g.withBoxManager = true;
    ASSERT_TRUE(g.prefs().open(dir.file()));
    // Compared before load(), so the records come from the file alone and not from anything the
    // scene writes while starting.
    EXPECT_EQ(records(g), saved) << "the file holds what memory held";
    g.gameData().setMaxGridSlots(9);
    g.load();
    g.tw.step(3);
    EXPECT_EQ(records(g), afterReload);
}
