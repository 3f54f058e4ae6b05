// Remembered keys read and write exactly what plain keys do, in memory and in the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/prefs.h"

using engine::PrefKey;
using engine::Prefs;

namespace {

// Every row of the file as "key=kind:value".
std::map<std::string, std::string> rows(const std::filesystem::path& file) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                std::to_string(sqlite3_column_int(st, 1)) + ":" +
                reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pref_key_" + std::to_string(::getpid()));
    TempDir() { std::filesystem::remove_all(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

// Two stores see the same random writes, deletes, wipes, saves and reopenings, one through
// remembered keys and one through plain ones: every read, and every file, agrees.
TEST(PrefKeys, AgreeWithPlainKeysThroughDeletesWipesAndReopens) {
    TempDir dir;
    const std::vector<std::string> names{"slotTypeA", "slotTypeB", "slotBoxA", "slotBoxB",
                                         "slotUnitIDA"};
    std::vector<PrefKey> keys;
    for (auto& n : names) keys.emplace_back(n);
    auto cachedFile = dir.path / "cached.db", plainFile = dir.path / "plain.db";
    auto cached = std::make_unique<Prefs>();
    auto plain = std::make_unique<Prefs>();
    ASSERT_TRUE(cached->open(cachedFile));
    ASSERT_TRUE(plain->open(plainFile));
    std::mt19937 rng(3);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int step = 0; step < 3000; ++step) {
        const size_t k = static_cast<size_t>(pick(static_cast<int>(keys.size())));
        const int v = pick(3);
        switch (pick(12)) {
            case 0:
                cached->deleteKey(names[k]);
                plain->deleteKey(names[k]);
                break;
            case 1:
                if (pick(4) == 0) {
                    cached->deleteAll();
                    plain->deleteAll();
                }
                break;
            case 2:
                ASSERT_TRUE(cached->flush());
                ASSERT_TRUE(plain->flush());
                ASSERT_EQ(rows(cachedFile), rows(plainFile)) << "step " << step;
                break;
            case 3:
                if (pick(8) == 0) {  // a restart: the keys meet a new store at the same place
                    cached->save();
                    plain->save();
                    cached.reset();
                    plain.reset();
                    cached = std::make_unique<Prefs>();
                    plain = std::make_unique<Prefs>();
                    ASSERT_TRUE(cached->open(cachedFile));
                    ASSERT_TRUE(plain->open(plainFile));
                }
                break;
            case 4:
            case 5:
                cached->setString(keys[k], v ? "Normal" : "Gift");
                plain->setString(names[k], v ? "Normal" : "Gift");
                break;
            default:
                cached->setInt(keys[k], v);
                plain->setInt(names[k], v);
                break;
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            ASSERT_EQ(cached->hasKey(keys[i]), plain->hasKey(names[i])) << "step " << step;
            ASSERT_EQ(cached->getInt(keys[i], -7), plain->getInt(names[i], -7)) << "step " << step;
            ASSERT_EQ(cached->getString(keys[i], "none"), plain->getString(names[i], "none"));
        }
        ASSERT_EQ(cached->dirty(), plain->dirty()) << "step " << step;
    }
}

// One key used with two live stores in turn reads each store's own value.
TEST(PrefKeys, OneKeyServesTwoStores) {
    Prefs a, b;
    PrefKey key("slotTypeA");
    a.setInt(key, 1);
    b.setInt(key, 2);
    EXPECT_EQ(a.getInt(key), 1);
    EXPECT_EQ(b.getInt(key), 2);
    b.deleteAll();
    EXPECT_EQ(a.getInt(key), 1);
    EXPECT_FALSE(b.hasKey(key));
}

// What a memo of stored values compares: it moves with every change, never with a write of the
// value already stored, and no two stores show the same.
TEST(PrefChanges, MoveWithEveryChangeAndDifferBetweenStores) {
    Prefs p;
    PrefKey k("slotTypeSlot_0");
    auto moved = [&](const std::function<void()>& change) {
        const Prefs::Changes before = p.changes();
        change();
        return p.changes() != before;
    };
    EXPECT_TRUE(moved([&] { p.setInt(k, 1); })) << "a new key";
    EXPECT_FALSE(moved([&] { p.setInt(k, 1); })) << "the stored value again";
    EXPECT_TRUE(moved([&] { p.setInt(k, 2); }));
    EXPECT_TRUE(moved([&] { p.setDouble("coins", 5); }));
    EXPECT_FALSE(moved([&] { p.setDouble("coins", 5); }));
    EXPECT_TRUE(moved([&] { p.setString(k, "2"); })) << "another kind";
    EXPECT_TRUE(moved([&] { p.deleteKey("coins"); }));
    EXPECT_FALSE(moved([&] { p.deleteKey("coins"); })) << "nothing to delete";
    EXPECT_TRUE(moved([&] { p.deleteAll(); }));
    EXPECT_FALSE(moved([&] { (void)p.getInt(k, 7); })) << "reads";
    Prefs other;
    EXPECT_NE(other.changes(), Prefs().changes());
    EXPECT_NE(other.changes(), p.changes());
}
