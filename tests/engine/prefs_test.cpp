// The preference store: typed values in memory, saves to SQLite, corrupt files, crash safety.
#include "engine/prefs.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "engine/world.h"

namespace fs = std::filesystem;
using engine::Console;
using engine::LogLevel;
using engine::Prefs;

namespace {

// A second, raw connection to a preference file.
class Db {
  public:
    // Opens an existing file and throws when it is missing, unless create adds SQLITE_OPEN_CREATE.
    // A check against a path the store never wrote therefore fails here instead of reading a new,
    // empty database.
    explicit Db(const fs::path& p, bool create = false) {
        if (sqlite3_open_v2(p.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0),
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + p.string());
        // A statement that meets a lock held by the store keeps retrying for up to 2000 ms before
        // it fails with SQLITE_BUSY, so a write in progress does not upset the checks.
        sqlite3_busy_timeout(db_, 2000);
    }
    // Closing rolls back a transaction that exec() began and nobody ended, which also releases its
    // lock.
    ~Db() { sqlite3_close_v2(db_); }
    // Each object owns one handle; a copy would close the same handle twice.
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs one or more statements separated by semicolons and drops their result rows. The first
    // failure stops the run and throws with the SQL and SQLite's own message.
    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            // The message belongs to SQLite, so it is copied before sqlite3_free releases it.
            std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(sql + ": " + msg);
        }
    }
    // Every row of the query, its columns joined by '|'.
    std::vector<std::string> rows(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        // Prepares just the first statement of the text, so a query passed here must be a single
        // statement.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        std::vector<std::string> out;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                if (c) row += '|';
                // SQLite converts numbers to text here and returns null for an SQL NULL. The
                // pointer lasts no longer than the next step, so the text is appended at once; a
                // value with an embedded NUL would be cut there.
                const unsigned char* t = sqlite3_column_text(s, c);
                row += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
            out.push_back(row);
        }
        sqlite3_finalize(s);
        // The loop ends on SQLITE_DONE or on an error such as a lock timeout. Finalizing first
        // means that the statement is released on both paths before the throw.
        if (rc != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        return out;
    }
    std::string one(const std::string& sql) {
        auto r = rows(sql);
        return r.empty() ? std::string("<none>") : r.front();
    }

  private:
    sqlite3* db_ = nullptr;
};

// A missing file reads as an empty string, because a stream that failed to open yields no
// characters.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares without printing kilobytes of binary on failure.
::testing::AssertionResult sameBytes(const fs::path& p, const std::string& expected) {
    const std::string got = readFile(p);
    if (got == expected) return ::testing::AssertionSuccess();
    // Walks to the first mismatch or to the end of the shorter string: "abc" against "abd" gives
    // 2, and so does "ab" against "abc".
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << p << " holds " << got.size() << " bytes, expected "
                                         << expected.size() << "; first difference at byte " << at;
}

// Replaces what the path held. The stream closes as the function returns, so a store opened
// afterwards sees the bytes.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Fills n bytes from a linear congruential generator, so the same size and seed give the same
// bytes on each run and can be compared later. n must be at least 1, as the first byte is
// overwritten.
std::string garbage(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the state, since the low bits of such a generator repeat after
        // short periods.
        c = static_cast<char>(seed >> 16);
    }
    s[0] = 'X';  // never the SQLite header
    return s;
}

size_t errorCount() {
    size_t n = 0;
    for (const auto& l : Console::lines())
        if (l.level == LogLevel::Error) ++n;
    return n;
}

// The one error line, which must name every given text.
std::string onlyErrorNaming(const std::vector<std::string>& texts) {
    // Stays empty when no error was logged, and then every nonempty text given is reported as
    // lacking. So none and more than one error both fail the test.
    std::string found;
    for (const auto& l : Console::lines()) {
        if (l.level != LogLevel::Error) continue;
        EXPECT_TRUE(found.empty()) << "second error: " << l.text;
        found = l.text;
    }
    for (const auto& t : texts)
        EXPECT_NE(found.find(t), std::string::npos) << "\"" << found << "\" lacks " << t;
    return found;
}

// Files in the folder whose names start with the prefix and carry none of the SQLite suffixes.
std::vector<fs::path> asideFiles(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    // The folder is listed in no particular order, so callers with several matches have to find
    // theirs by content.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // rfind from position 0 can match just at the start, which makes it a prefix test.
        if (name.rfind(prefix, 0) != 0) continue;
        // The length is compared first because the subtraction is unsigned and would wrap for a
        // name shorter than the suffix.
        auto ends = [&](const std::string& s) {
            return name.size() >= s.size() &&
                   name.compare(name.size() - s.size(), s.size(), s) == 0;
        };
        if (ends("-wal") || ends("-shm") || ends("-journal")) continue;
        out.push_back(e.path());
    }
    return out;
}

// Gives each test a folder of its own and captures the console, so error counts start from
// nothing. Stores are locals of the test bodies: they are destroyed, and have made their last
// write, before TearDown removes the folder.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so it needs a string it may
        // modify; afterwards tmpl holds the real path. The folder it makes is open to its owner
        // alone.
        std::string tmpl = (fs::temp_directory_path() / "prefs_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Just a path at this point. Each test decides whether a store, a raw connection or
        // writeFile creates the file.
        file = dir / "prefs.db";
        Console::beginCapture();
    }
    void TearDown() override {
        Console::endCapture();
        // With an error code remove_all does not throw, so a failed cleanup cannot end the test
        // run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    fs::path file;
};

// ---- in memory -----------------------------------------------------------------------------

TEST_F(PrefsTest, TypedValuesAndDefaults) {
    Prefs p;
    EXPECT_FALSE(p.persistent());
    EXPECT_EQ(p.getInt("missing"), 0);
    EXPECT_EQ(p.getInt("missing", 7), 7);
    EXPECT_EQ(p.getFloat("missing"), 0.0f);
    EXPECT_EQ(p.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(p.getString("missing"), "");
    EXPECT_EQ(p.getString("missing", "fallback"), "fallback");

    p.setInt("video.width", 1920);
    p.setFloat("audio.music", 0.75f);
    p.setString("player.name", "Ada");
    EXPECT_EQ(p.getInt("video.width", -1), 1920);
    EXPECT_EQ(p.getFloat("audio.music", -1.0f), 0.75f);
    EXPECT_EQ(p.getString("player.name", "x"), "Ada");
    // Three keys, although "missing" was read many times: a read with a default does not create an
    // entry.
    EXPECT_EQ(p.size(), 3u);

    p.setInt("video.width", -5);
    EXPECT_EQ(p.getInt("video.width"), -5);
    std::string longText(1000, 'q');
    p.setString("player.name", longText);
    EXPECT_EQ(p.getString("player.name"), longText);
    // Overwriting two keys with a new number and a longer text leaves the count at 3.
    EXPECT_EQ(p.size(), 3u);
}

TEST_F(PrefsTest, WrongTypeReadsAsDefault) {
    Prefs p;
    p.setInt("i", 3);
    p.setFloat("f", 1.5f);
    p.setString("s", "text");
    // The stored 3 is not converted to 3.0f. Each default here differs from the stored number, so
    // a silent conversion would show.
    EXPECT_EQ(p.getFloat("i", 9.0f), 9.0f);
    EXPECT_EQ(p.getString("i", "d"), "d");
    EXPECT_EQ(p.getInt("f", 9), 9);
    EXPECT_EQ(p.getString("f", "d"), "d");
    EXPECT_EQ(p.getInt("s", 9), 9);
    EXPECT_EQ(p.getFloat("s", 9.0f), 9.0f);

    // Setting another type replaces the value and its type.
    p.setString("i", "now a string");
    EXPECT_EQ(p.getInt("i", 42), 42);
    EXPECT_EQ(p.getString("i"), "now a string");
    p.setFloat("s", 0.25f);
    EXPECT_EQ(p.getString("s", "d"), "d");
    EXPECT_EQ(p.getFloat("s"), 0.25f);
}

TEST_F(PrefsTest, HasDeleteAndDeleteAll) {
    Prefs p;
    EXPECT_FALSE(p.hasKey("a"));
    p.setInt("a", 1);
    p.setString("b", "two");
    p.setFloat("c", 3.0f);
    EXPECT_TRUE(p.hasKey("a"));
    // The same call takes a std::string as well as a literal.
    EXPECT_TRUE(p.hasKey(std::string("b")));
    p.deleteKey("a");
    EXPECT_FALSE(p.hasKey("a"));
    EXPECT_EQ(p.getInt("a", -1), -1);
    p.deleteKey("a");  // deleting a missing key is harmless
    p.deleteKey("never");
    // "b" and "c" are left; deleting "a" a second time and "never" must not disturb the count.
    EXPECT_EQ(p.size(), 2u);
    p.deleteAll();
    EXPECT_EQ(p.size(), 0u);
    EXPECT_FALSE(p.hasKey("b"));
    EXPECT_EQ(p.getString("b", "gone"), "gone");
    // A wiped store takes new values, also under a key that was deleted before.
    p.setInt("a", 5);
    EXPECT_EQ(p.getInt("a"), 5);
}

TEST_F(PrefsTest, WritingTheSameValueIsNoChange) {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_FALSE(p.dirty());
    p.setInt("i", 1);
    p.setFloat("f", 0.0f);
    p.setString("s", "x");
    EXPECT_TRUE(p.dirty());
    EXPECT_TRUE(p.save());
    // The mark clears as soon as save() has handed the changes over, without waiting for the disk.
    EXPECT_FALSE(p.dirty());
    p.setInt("i", 1);
    p.setFloat("f", 0.0f);
    p.setString("s", "x");
    EXPECT_FALSE(p.dirty());
    // 0.0f == -0.0f is true, so a store that compared with == would drop this change and keep the
    // wrong sign.
    p.setFloat("f", -0.0f);  // a different value, though it compares equal
    EXPECT_TRUE(p.dirty());
    // Clears the mark again, so that the next check measures the change of type alone.
    p.save();
    p.setString("i", "1");  // same text, other type
    EXPECT_TRUE(p.dirty());
}

// Without a file nothing can be on a disk: saves say so and the changes stay, marked.
TEST_F(PrefsTest, AStoreWithoutAFileNeverReportsAChangeDurable) {
    Prefs p;
    std::vector<std::function<void()>> posted;
    // Collects the work instead of running it, so the test can tell an answer that was posted from
    // one given inside whenDurable().
    p.setPoster([&](std::function<void()> work) { posted.push_back(std::move(work)); });
    p.setInt("granted.tx1", 1);
    EXPECT_FALSE(p.save());
    EXPECT_FALSE(p.flush());
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(p.getInt("granted.tx1"), 1);
    std::optional<bool> answer;
    p.whenDurable([&](bool durable) { answer = durable; });
    // Tests whether the optional holds anything at all. The later comparison with false is
    // stricter: it needs an answer, and that answer must be false.
    EXPECT_FALSE(answer) << "answered before returning";
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(errorCount(), 0u) << "a store without a file is not an error each time it saves";
}

// ---- the file ------------------------------------------------------------------------------

TEST_F(PrefsTest, OpenCreatesFoldersAndRoundTrips) {
    const fs::path nested = dir / "a" / "b" / "settings.db";
    {
        // The inner scope destroys the store before the same file is opened again below, so the
        // values must come from the file and not from memory.
        Prefs p;
        ASSERT_TRUE(p.open(nested));
        EXPECT_TRUE(p.persistent());
        EXPECT_EQ(p.path(), nested);
        EXPECT_EQ(p.size(), 0u);
        p.setInt("int.max", 2147483647);
        // The lowest int is written as a subtraction because 2147483648 does not fit an int and
        // negating it would give a wider type.
        p.setInt("int.min", -2147483647 - 1);
        // One third has no exact binary form, so a round trip through rounded text would return a
        // different float.
        p.setFloat("float.third", 1.0f / 3.0f);
        p.setFloat("float.tiny", 1e-30f);
        p.setFloat("float.inf", INFINITY);
        p.setString("text.utf8", "Grüße, 世界");
        p.setString("text.empty", "");
        // Explicit lengths carry the embedded NUL: 3 + 1 + 3 = 7 bytes for the key and 3 for the
        // value. Passed as plain C strings, they would end at the NUL.
        p.setString(std::string_view("nul\0key", 7), std::string_view("a\0b", 3));
        EXPECT_TRUE(p.save());
        EXPECT_FALSE(p.dirty());
    }
    EXPECT_TRUE(fs::exists(nested));
    Prefs q;
    ASSERT_TRUE(q.open(nested));
    // Two ints, three floats and three strings. A key lost, or merged with another, would change
    // the count.
    EXPECT_EQ(q.size(), 8u);
    EXPECT_EQ(q.getInt("int.max"), 2147483647);
    EXPECT_EQ(q.getInt("int.min"), -2147483647 - 1);
    EXPECT_EQ(q.getFloat("float.third"), 1.0f / 3.0f);
    EXPECT_EQ(q.getFloat("float.tiny"), 1e-30f);
    EXPECT_EQ(q.getFloat("float.inf"), INFINITY);
    EXPECT_EQ(q.getString("text.utf8"), "Grüße, 世界");
    EXPECT_TRUE(q.hasKey("text.empty"));
    EXPECT_EQ(q.getString("text.empty", "d"), "");
    EXPECT_EQ(q.getString(std::string_view("nul\0key", 7)), std::string("a\0b", 3));
    // A key cut at its NUL on the way to the file or back would turn up under this name.
    EXPECT_FALSE(q.hasKey("nul"));
    // Loading fills the store without marking it changed, otherwise every start would cause a
    // write.
    EXPECT_FALSE(q.dirty());
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(PrefsTest, FileFollowsTheDocumentedSchema) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(file));
        p.setInt("i", 7);
        p.setFloat("f", 0.5f);
        p.setString("s", "hi");
        // flush() returns after the write has been tried, so the raw connection can read the rows
        // at once. After save() they might still be waiting for the writer.
        ASSERT_TRUE(p.flush());
        Db db(file);
        EXPECT_EQ(db.one("PRAGMA journal_mode"), "wal");
        // Fixes the kind numbers in the file: 0 for an int, 1 for a real, 2 for a text. Changing
        // them would make existing files read wrongly.
        EXPECT_EQ(db.rows("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
                  (std::vector<std::string>{"f|1|real|0.5", "i|0|integer|7", "s|2|text|hi"}));
    }
    // A row written by another tool is read by its kind.
    {
        Db db(file);
        db.exec("INSERT INTO prefs VALUES('other', 0, 12)");
    }
    Prefs q;
    ASSERT_TRUE(q.open(file));
    EXPECT_EQ(q.getInt("other"), 12);
}

TEST_F(PrefsTest, RealsKeepDoublePrecisionUnderTheRealKind) {
    {
        // A row as an earlier version wrote it: a float value under the real kind.
        Prefs p;
        ASSERT_TRUE(p.open(file));
        p.setFloat("old", 0.1f);
        ASSERT_TRUE(p.flush());
        // The store is open but does not know these rows. They survive its closing because it
        // writes its own changes and not the whole table.
        Db(file).exec("INSERT INTO prefs VALUES('huge', 1, 1e300), ('negHuge', 1, -1e300)");
    }
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_EQ(p.getFloat("old"), 0.1f);
    // The float widened to double is about 0.100000001490116, not 0.1. The row keeps exactly what
    // setFloat stored.
    EXPECT_EQ(p.getDouble("old"), static_cast<double>(0.1f));
    EXPECT_EQ(p.getDouble("huge"), 1e300);
    // 1e300 is far beyond the float range of about 3.4e38, so the float read gives infinity while
    // getDouble still returns the full value.
    EXPECT_EQ(p.getFloat("huge"), INFINITY);
    EXPECT_EQ(p.getFloat("negHuge"), -INFINITY);
    EXPECT_EQ(p.getInt("huge", 7), 7);
    p.setFloat("old", 0.1f);  // the value it holds: no change
    EXPECT_FALSE(p.dirty());
    // Near 1e15 neighbouring doubles lie 0.125 apart, so this sum is exact. Floats there are
    // 67108864 apart, so a detour through float would lose both the fraction and the + 1 below.
    p.setDouble("coins", 1e15 + 0.125);
    p.setDouble("old", 1e15 + 1);
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(Db(file).rows("SELECT key, kind, typeof(value) FROM prefs WHERE key IN ('coins', "
                            "'old') ORDER BY key"),
              (std::vector<std::string>{"coins|1|real", "old|1|real"}));
    ASSERT_TRUE(p.open(file));  // read back
    EXPECT_EQ(p.getDouble("coins"), 1e15 + 0.125);
    EXPECT_EQ(p.getDouble("old"), 1e15 + 1);
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(PrefsTest, DeletionsAndDeleteAllSurviveReopen) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(file));
        for (int i = 0; i < 10; ++i) p.setInt("k" + std::to_string(i), i);
        ASSERT_TRUE(p.save());
    }
    {
        // Starts from ten saved keys and mixes deletions and changes of the same key before one
        // save. The last operation on each key must win.
        Prefs p;
        ASSERT_TRUE(p.open(file));
        EXPECT_EQ(p.size(), 10u);
        p.deleteKey("k3");
        p.deleteKey("k4");
        p.setInt("k4", 40);  // deleted, then set again
        p.setInt("k5", 50);
        p.deleteKey("k5");  // changed, then deleted
        p.setInt("new", 1);
        // The file has no row of this name, so the save must cope with a deletion that finds
        // nothing.
        p.deleteKey("new");  // never saved
        ASSERT_TRUE(p.save());
    }
    {
        Prefs p;
        ASSERT_TRUE(p.open(file));
        // Ten keys less k3 and k5. k4 was set again after its deletion, and "new" never reached
        // the file.
        EXPECT_EQ(p.size(), 8u);
        EXPECT_FALSE(p.hasKey("k3"));
        EXPECT_EQ(p.getInt("k4"), 40);
        EXPECT_FALSE(p.hasKey("k5"));
        EXPECT_FALSE(p.hasKey("new"));
        EXPECT_EQ(p.getInt("k9"), 9);
        // The wipe, a key set and deleted after it, and one that stays all go into a single save.
        // Just "kept" may remain, which shows that changes made after a wipe are not wiped with
        // it.
        p.deleteAll();
        p.setString("after", "clear");
        p.deleteKey("after");
        p.setString("kept", "yes");
        ASSERT_TRUE(p.save());
    }
    {
        Prefs p;
        ASSERT_TRUE(p.open(file));
        EXPECT_EQ(p.size(), 1u);
        EXPECT_EQ(p.getString("kept"), "yes");
        p.deleteAll();
        ASSERT_TRUE(p.save());
    }
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_EQ(p.size(), 0u);
    // Looks at the table itself, since an empty store alone would not prove that the rows are gone
    // from the file.
    EXPECT_EQ(Db(file).one("SELECT count(*) FROM prefs"), "0");
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(PrefsTest, SaveWritesOnlyWhatChanged) {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    for (int i = 0; i < 20; ++i) p.setInt("k" + std::to_string(i), i);
    p.setString("name", "Ada");
    // Puts all 21 rows into the file before the triggers exist, so the log starts empty.
    ASSERT_TRUE(p.flush());

    // Log every write to the table from now on.
    Db db(file);
    // Triggers are part of the database, so they also fire for writes made through the store's own
    // connection. They tell an update from an insert, so replacing a row by inserting it anew
    // would show up as the wrong operation.
    db.exec(
        "CREATE TABLE writes(op TEXT, key TEXT);"
        "CREATE TRIGGER wi AFTER INSERT ON prefs BEGIN INSERT INTO writes VALUES('insert', "
        "new.key); END;"
        "CREATE TRIGGER wu AFTER UPDATE ON prefs BEGIN INSERT INTO writes VALUES('update', "
        "new.key); END;"
        "CREATE TRIGGER wd AFTER DELETE ON prefs BEGIN INSERT INTO writes VALUES('delete', "
        "old.key); END;");

    EXPECT_TRUE(p.flush());  // nothing changed: nothing written
    EXPECT_EQ(db.one("SELECT count(*) FROM writes"), "0");

    p.setInt("k1", 100);
    p.setInt("k1", 101);  // twice: one write
    p.setInt("k2", 2);    // its current value: no write
    p.setString("name", "Ada");
    p.setFloat("k3", 3.0f);  // same number, other type: a write
    p.setString("fresh", "new");
    p.deleteKey("k4");
    ASSERT_TRUE(p.flush());
    std::vector<std::string> writes =
        db.rows("SELECT op || ' ' || key FROM writes ORDER BY op, key");
    // k2 and name are absent because their values did not change, and k1 appears once, with the
    // later of its two values.
    EXPECT_EQ(writes,
              (std::vector<std::string>{"delete k4", "insert fresh", "update k1", "update k3"}));
    EXPECT_EQ(db.one("SELECT kind || ' ' || value FROM prefs WHERE key = 'k1'"), "0 101");
    // The number is still 3, but the row now has the real kind, and SQLite prints a real as 3.0.
    EXPECT_EQ(db.one("SELECT kind || ' ' || value FROM prefs WHERE key = 'k3'"), "1 3.0");

    db.exec("DELETE FROM writes");
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(db.one("SELECT count(*) FROM writes"), "0");
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(PrefsTest, FailedSaveLogsAndKeepsChangesForRetry) {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    p.setInt("a", 1);
    p.setInt("gone", 1);
    p.setInt("wiped", 1);
    ASSERT_TRUE(p.flush());

    Db other(file);
    // IMMEDIATE takes the write lock at once instead of at the first write. Readers are not
    // blocked in WAL mode, but the store's commit is.
    other.exec("BEGIN IMMEDIATE");  // another writer holds the lock
    p.setInt("a", 2);
    p.setString("b", "bee");
    p.deleteKey("gone");
    EXPECT_FALSE(p.flush());
    // The failed changes count as unsaved again, so a later save includes them.
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(errorCount(), 1u);
    EXPECT_TRUE(Console::saw(LogLevel::Error, file.string()));
    // A second failing save goes with the first; the later word on a key wins.
    p.setString("b", "bea");
    p.setInt("c", 3);
    p.deleteKey("wiped");
    // Returns false although the new changes join the pending ones: the result reflects that the
    // file last refused a write.
    EXPECT_FALSE(p.save()) << "the last write failed";
    EXPECT_FALSE(p.wait());
    // One error line for each failed write, so the count shows how often the file was tried.
    EXPECT_EQ(errorCount(), 2u);
    // tick does not hammer a failing file: the next try is an interval later
    p.autosaveInterval = 1.0;
    p.tick(0.5);
    p.wait();
    EXPECT_EQ(errorCount(), 2u);
    other.exec("ROLLBACK");

    // The old value is still there, so the two failed attempts left nothing behind.
    EXPECT_EQ(other.one("SELECT value FROM prefs WHERE key = 'a'"), "1");
    // 0.5 + 0.6 = 1.1 seconds have passed since the last try, more than the interval of 1.0.
    p.tick(0.6);  // the retry
    EXPECT_TRUE(p.wait());
    EXPECT_FALSE(p.dirty());
    EXPECT_EQ(errorCount(), 2u);
    // Both failed saves merged: a from the first, b with its later text, c from the second, and
    // both deletions carried out.
    EXPECT_EQ(other.rows("SELECT key || '=' || value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"a=2", "b=bea", "c=3"}));

    // A wipe among the failed saves drops what came before it, and only that.
    other.exec("BEGIN IMMEDIATE");
    // The lock is held again. This save returns true because the last write had succeeded, so the
    // failure comes to light later.
    p.setInt("a", 5);
    EXPECT_TRUE(p.save());
    // Waiting here lets this write fail before the next save. The three saves thus fail one by one
    // and have to be merged in order.
    p.wait();
    p.deleteAll();
    p.setInt("d", 4);
    p.save();
    p.wait();
    p.setInt("e", 5);
    p.save();
    p.wait();
    other.exec("ROLLBACK");
    EXPECT_TRUE(p.flush());
    // The wipe removed a, b and c, including the pending a=5 from before it. d came with the wipe
    // and e after it, so both stay.
    EXPECT_EQ(other.rows("SELECT key || '=' || value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"d=4", "e=5"}));
}

TEST_F(PrefsTest, TickAutosavesWhileDirty) {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    p.autosaveInterval = 1.0;
    Db db(file);
    auto stored = [&] { return db.one("SELECT value FROM prefs WHERE key = 'x'"); };

    // Ten seconds pass on a clean store. If they counted, the first change below would be saved on
    // the next tick.
    for (int i = 0; i < 100; ++i) p.tick(0.1);  // clean: nothing to do
    p.setInt("x", 1);
    // 0.4 + 0.4 = 0.8 stays under the interval of 1.0; the further 0.25 makes 1.05 and starts the
    // save.
    p.tick(0.4);
    p.tick(0.4);
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(stored(), "<none>");
    p.tick(0.25);
    EXPECT_FALSE(p.dirty());
    // tick() has cleared the mark, but the writer may still be at work, so the file is read after
    // waiting for it.
    p.wait();
    EXPECT_EQ(stored(), "1");

    // Time spent clean does not count towards the next autosave.
    p.tick(50.0);
    p.setInt("x", 2);
    p.tick(0.5);
    EXPECT_TRUE(p.dirty());
    p.tick(0.6);
    EXPECT_FALSE(p.dirty());
    p.wait();
    EXPECT_EQ(stored(), "2");

    // An explicit save restarts the interval.
    p.setInt("x", 3);
    // Without a restart of the timer, 0.9 + 0.5 would already trigger a save below. Restarted by
    // save(), it reads 0.5, and then 1.0, which is just enough. Halves add up exactly in binary,
    // so this equality does not depend on rounding.
    p.tick(0.9);
    ASSERT_TRUE(p.save());
    p.setInt("x", 4);
    p.tick(0.5);
    EXPECT_TRUE(p.dirty());
    p.tick(0.5);
    EXPECT_FALSE(p.dirty());
    p.wait();
    EXPECT_EQ(stored(), "4");

    // Nonsense deltas are ignored rather than breaking the timer.
    p.setInt("x", 5);
    // A NaN added to the timer would stay there, and every later comparison with the interval
    // would be false, ending autosaves for good.
    p.tick(std::nan(""));
    p.tick(-3.0);
    EXPECT_TRUE(p.dirty());
    // Exactly one interval. It suffices only if the timer still stands at 0; had the -3.0 been
    // added, it would now be at -2.
    p.tick(1.0);
    EXPECT_FALSE(p.dirty());
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(PrefsTest, DestructorAndReopenSavePendingChanges) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(file));
        // No save() follows: the destructor alone has to bring this to the file.
        p.setInt("a", 1);
    }
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_EQ(p.getInt("a"), 1);
    p.setInt("a", 2);
    const fs::path second = dir / "second.db";
    ASSERT_TRUE(p.open(second));  // saves the first file before switching
    // The new file starts empty; values of the first file are not carried into it.
    EXPECT_EQ(p.size(), 0u);
    EXPECT_EQ(Db(file).one("SELECT value FROM prefs WHERE key = 'a'"), "2");
}

// ---- files that cannot be used -------------------------------------------------------------

TEST_F(PrefsTest, GarbageFileIsMovedAsideWithItsSiblings) {
    // Three different seeds, so each file can be recognised by its bytes after the move.
    const std::string bytes = garbage(8192, 1);
    const std::string walBytes = garbage(3000, 2);
    const std::string shmBytes = garbage(32768, 3);
    writeFile(file, bytes);
    writeFile(file.string() + "-wal", walBytes);
    writeFile(file.string() + "-shm", shmBytes);

    Prefs p;
    // Succeeds although the file was unusable: once that is out of the way, a new one is created
    // under the same name.
    ASSERT_TRUE(p.open(file));
    EXPECT_TRUE(p.persistent());
    EXPECT_EQ(p.size(), 0u);

    auto aside = asideFiles(dir, "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(sameBytes(aside[0], bytes));
    EXPECT_TRUE(sameBytes(aside[0].string() + "-wal", walBytes));
    // The -shm is only an index of the -wal, which SQLite resets on open; it moves along all the
    // same.
    EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));
    // The new database may have a -wal of its own by now, so the check is not that none exists but
    // that it is not the old one. Left in place, the old one would sit beside a database it does
    // not belong to.
    EXPECT_FALSE(fs::exists(file.string() + "-wal") &&
                 readFile(file.string() + "-wal") == walBytes);
    const std::string name = aside[0].filename().string();
    // The suffix is the time of the move in Unix seconds. Five seconds of difference allow for a
    // slow run.
    const long long stamp = std::stoll(name.substr(std::string("prefs.db.corrupt-").size()));
    EXPECT_LE(std::llabs(stamp - static_cast<long long>(std::time(nullptr))), 5);
    onlyErrorNaming({file.string(), aside[0].string()});

    // A fresh, working file took its place.
    p.setInt("a", 1);
    ASSERT_TRUE(p.save());
    // Drops the error of the move, so the count below belongs to the second open alone.
    Console::clearCaptured();
    ASSERT_TRUE(p.open(file));  // read back
    EXPECT_EQ(p.getInt("a"), 1);
    EXPECT_EQ(errorCount(), 0u);
    EXPECT_EQ(asideFiles(dir, "prefs.db.corrupt-").size(), 1u);
}

TEST_F(PrefsTest, TakenAsideNamesAreNeverOverwritten) {
    const long long now = static_cast<long long>(std::time(nullptr));
    std::vector<std::pair<fs::path, std::string>> existing;
    // Takes seven names, from one second ago to five seconds ahead, so that whichever of those
    // seconds open() runs in, its first choice is occupied.
    for (long long t = now - 1; t <= now + 5; ++t) {
        fs::path p = dir / ("prefs.db.corrupt-" + std::to_string(t));
        existing.push_back({p, "older " + std::to_string(t)});
        writeFile(p, existing.back().second);
    }
    // A wal sibling alone also makes a name taken.
    writeFile(dir / ("prefs.db.corrupt-" + std::to_string(now) + "-1-wal"), "sibling");
    const std::string bytes = garbage(5000, 9);
    writeFile(file, bytes);

    Prefs p;
    ASSERT_TRUE(p.open(file));
    for (const auto& [path, content] : existing) EXPECT_EQ(readFile(path), content) << path;
    auto all = asideFiles(dir, "prefs.db.corrupt-");
    // The lone -wal sibling is not counted, since asideFiles() leaves such suffixes out. That
    // makes the older files plus the one just moved.
    ASSERT_EQ(all.size(), existing.size() + 1);
    fs::path moved;
    // The name was chosen by the store, so the moved file is found by its content.
    for (const auto& a : all)
        if (readFile(a) == bytes) moved = a;
    ASSERT_FALSE(moved.empty());
    const std::string name = moved.filename().string();
    if (std::time(nullptr) <= now + 5) {  // the clock stayed within the taken names
        // A second '-' must follow the time, as in a name ending in -2. The search starts behind
        // the prefix, which contains a '-' of its own.
        EXPECT_NE(name.find('-', std::string("prefs.db.corrupt-").size()), std::string::npos)
            << name;
        EXPECT_NE(name, "prefs.db.corrupt-" + std::to_string(now) + "-1")
            << "sibling name was taken";
    }
    onlyErrorNaming({file.string(), moved.string()});
    EXPECT_EQ(p.size(), 0u);
}

TEST_F(PrefsTest, FailedIntegrityCheckIsMovedAside) {
    {
        // A real database whose index no longer matches its table.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // The index is filled from column b, then its definition is rewritten to name column a,
        // which writable_schema permits. The prefs table stays intact, so reading it would reveal
        // nothing; the damage shows in an integrity check of the whole database.
        const char* sql =
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
            "INSERT INTO prefs VALUES('volume', 0, 5);"
            "CREATE TABLE junk(a INTEGER PRIMARY KEY, b TEXT); CREATE INDEX junk_b ON junk(b);"
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300)"
            "  INSERT INTO junk SELECT x, hex(randomblob(8)) FROM c;"
            "PRAGMA writable_schema = ON;"
            "UPDATE sqlite_schema SET sql = 'CREATE INDEX junk_b ON junk(a)' WHERE name = "
            "'junk_b';";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Taken after the raw connection closed and before the store opens the file, as the reference
    // for the file set aside.
    const std::string bytes = readFile(file);
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_EQ(p.size(), 0u);
    // The row itself was readable, but nothing is carried over from a file that failed the check.
    EXPECT_FALSE(p.hasKey("volume"));
    auto aside = asideFiles(dir, "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(sameBytes(aside[0], bytes));
    const std::string line = onlyErrorNaming({file.string(), aside[0].string(), "integrity"});
    // An integrity check can report many problems, one to a row; the log still gets a single line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST_F(PrefsTest, DatabaseOfAnotherShapeIsMovedAside) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // A healthy database whose prefs table lacks the columns key, kind and value, so an
        // integrity check alone would accept it.
        ASSERT_EQ(
            sqlite3_exec(
                db,
                "CREATE TABLE prefs(name TEXT, setting INTEGER); INSERT INTO prefs VALUES('a', 1);",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    Prefs p;
    ASSERT_TRUE(p.open(file));
    auto aside = asideFiles(dir, "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    onlyErrorNaming({file.string(), aside[0].string()});
    p.setInt("a", 2);
    EXPECT_TRUE(p.flush());
}

TEST_F(PrefsTest, UnusableFolderLeavesAWorkingMemoryStore) {
    writeFile(dir / "blocker", "a file where a folder should be");
    // "blocker" is a regular file, so no folder can be created beneath it.
    const fs::path bad = dir / "blocker" / "sub" / "prefs.db";
    Prefs p;
    EXPECT_FALSE(p.open(bad));
    EXPECT_FALSE(p.persistent());
    onlyErrorNaming({bad.string()});
    p.setInt("a", 1);
    EXPECT_EQ(p.getInt("a"), 1);
    // The store works on in memory, but it must not claim that anything was saved, and the change
    // stays marked.
    EXPECT_FALSE(p.save());
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(p.getInt("a"), 1);
    EXPECT_EQ(readFile(dir / "blocker"), "a file where a folder should be");

    // A folder at the file's path is not renamed aside either.
    fs::create_directories(dir / "isdir");
    Console::clearCaptured();
    Prefs q;
    // Renaming a folder would succeed, so moving aside whatever fails to open would take the
    // player's folder away.
    EXPECT_FALSE(q.open(dir / "isdir"));
    EXPECT_TRUE(fs::is_directory(dir / "isdir"));
    EXPECT_EQ(errorCount(), 1u);
}

// ---- files the store reads but must not set aside, and a second game ------------------------

// Runs the checks in a child process whose user cannot write what the modes forbid (root, who
// ignores modes, becomes nobody there). True when every check in the child passed.
bool passesAsPlayer(const std::function<void()>& checks) {
    // The child works on a copy of this process, so failures recorded there do not reach the
    // parent's test result; the exit status carries the verdict back. Threads are not copied, so
    // checks must open a store of its own: one opened before the fork would have no writer in the
    // child.
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Groups go first and the user last, because once the user is no longer root the process
        // may not change its groups.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        checks();
        // _exit ends the child without running destructors or the rest of the test, so it does not
        // remove the folder the parent still uses.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // A child killed by a signal did not exit normally and counts as failed too.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A returning player's progress, in the given journal mode, with the tutorial flag's kind.
void writeProgress(const fs::path& file, const char* journal, int tutorialKind = 0) {
    // The connection closes when the function returns. As the last one on the file it then moves a
    // WAL into the main file, so callers can read the whole content from that one file.
    Db db(file, true);
    db.exec(std::string("PRAGMA journal_mode=") + journal +
            ";CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value) WITHOUT "
            "ROWID;INSERT INTO prefs VALUES('TUT_1_COMPLETE', " +
            std::to_string(tutorialKind) +
            ", 1), ('playerCoinsX', 1, 1000000000000000.5), ('playerLevelValueX', 0, 7)");
}

TEST_F(PrefsTest, HealthyFilesAreReadAndOnlyBrokenOnesSetAside) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::perms fileMode, folderMode;
        bool anotherGame;   // another store holds the folder
        bool saves;         // open() says saves reach the file
        bool reads;         // the progress is there
        bool setAside;      // the file was moved aside
        const char* error;  // text of the one error line; none when empty
        const char* warning;
    };
    using P = fs::perms;
    const P rw = P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read |
                 P::others_write;
    const P ro = P::owner_read | P::group_read | P::others_read;
    const P dirRw = P::all;
    // The execute bits let the player enter the folder and open files in it; without write
    // permission no -wal, -shm or journal can be created beside the database.
    const P dirRo = ro | P::owner_exec | P::group_exec | P::others_exec;
    auto wal = [](const fs::path& f) { writeProgress(f, "WAL"); };
    auto rollback = [](const fs::path& f) { writeProgress(f, "DELETE"); };
    const Case cases[] = {
        {"writable, WAL", wal, rw, dirRw, false, true, true, false, "", ""},
        {"read-only file, WAL", wal, ro, dirRw, false, false, true, false, "saves are off", ""},
        {"read-only file, rollback journal", rollback, ro, dirRw, false, false, true, false,
         "saves are off", ""},
        {"read-only folder, WAL", wal, rw, dirRo, false, false, true, false, "saves are off", ""},
        {"read-only folder, rollback journal", rollback, rw, dirRo, false, false, true, false,
         "saves are off", ""},
        {"unknown kind of the tutorial flag", [](const fs::path& f) { writeProgress(f, "WAL", 7); },
         rw, dirRw, false, true, true, false, "", "unknown kind 7"},
        {"held by another game", wal, rw, dirRw, true, false, false, false,
         "in use by another game", ""},
        {"not a database", [](const fs::path& f) { writeFile(f, garbage(4096, 5)); }, rw, dirRw,
         false, true, false, true, "moved it aside", ""},
        {"a schema format SQLite does not know",
         [](const fs::path& f) {
             // Starts from a valid database, so the single byte changed below is all that is wrong
             // with it.
             writeProgress(f, "DELETE");
             std::string bytes = readFile(f);
             bytes[47] = 9;  // the low byte of the big-endian schema format number
             writeFile(f, bytes);
         },
         rw, dirRw, false, true, false, true, "moved it aside", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / "case";
        const fs::path f = folder / "prefs.sqlite";
        fs::create_directories(folder);
        c.make(f);
        // Taken before any store or change of permissions touches the file; compared later in the
        // cases where it must stay untouched.
        const std::string bytes = readFile(f);
        // Lives in the parent until the reset below, so it holds the folder while the child, a
        // separate process, tries to open the same file.
        std::optional<Prefs> other;
        if (c.anotherGame) {
            ASSERT_TRUE(other.emplace().open(f));
        }
        fs::permissions(f, c.fileMode);
        fs::permissions(folder, c.folderMode);
        // mkdtemp gave the outer folder to its owner alone, so the user the child becomes could
        // not even pass through it.
        fs::permissions(dir, P::all);
        auto checks = [&] {
            // The child inherits the lines captured so far, among them those of earlier cases.
            Console::clearCaptured();
            Prefs p;
            EXPECT_EQ(p.open(f), c.saves);
            EXPECT_EQ(p.persistent(), c.saves);
            EXPECT_EQ(p.heldElsewhere(), c.anotherGame);
            EXPECT_EQ(p.getInt("TUT_1_COMPLETE"), c.reads ? 1 : 0);
            EXPECT_EQ(p.getDouble("playerCoinsX"), c.reads ? 1e15 + 0.5 : 0);
            EXPECT_EQ(p.getInt("playerLevelValueX"), c.reads ? 7 : 0);
            // Tests the first character, so an empty string means that no error is expected.
            if (*c.error)
                onlyErrorNaming({f.string(), c.error});
            else
                EXPECT_EQ(errorCount(), 0u);
            if (*c.warning) {
                EXPECT_TRUE(Console::saw(LogLevel::Warning, c.warning));
            }
            // Play goes on, in memory when the file cannot take it.
            p.setInt("playerLevelValueX", 8);
            // True in the very cases where open() was. In the others the value lives in memory for
            // the rest of the session.
            EXPECT_EQ(p.flush(), c.saves);
            EXPECT_EQ(p.getInt("playerLevelValueX"), 8);
        };
        EXPECT_TRUE(passesAsPlayer(checks)) << "see the failures above, from the player's process";
        // Gives the write permission back, without which a parent that is not root could not
        // remove the files.
        fs::permissions(folder, P::all);
        EXPECT_EQ(asideFiles(folder, "prefs.sqlite.corrupt-").size(), c.setAside ? 1u : 0u);
        // Neither written nor moved: the file must then be the same byte for byte.
        if (!c.setAside && !c.saves) {
            EXPECT_TRUE(sameBytes(f, bytes));
        }
        if (c.saves && c.reads) {
            // The row of the unknown kind is kept as it was.
            Db db(f);
            // The unknown kind 7 must survive a save of another key, so this gives "7 1" there and
            // "0 1" in the other cases.
            EXPECT_EQ(db.one("SELECT kind || ' ' || value FROM prefs WHERE key = "
                             "'TUT_1_COMPLETE'"),
                      std::string(*c.warning ? "7" : "0") + " 1");
            EXPECT_EQ(db.one("SELECT value FROM prefs WHERE key = 'playerLevelValueX'"), "8");
        }
        // Lets go of the folder before it is removed and set up again for the next case.
        other.reset();
        fs::remove_all(folder);
    }
}

TEST_F(PrefsTest, UnknownKindsReadByTheirStoredType) {
    {
        Prefs p;
        // Opened and closed just to have the store create its table; the rows are then added by
        // hand.
        ASSERT_TRUE(p.open(file));
    }
    Db(file).exec(
        "INSERT INTO prefs VALUES('int', 3, 42), ('wide', 3, 10000000000), ('real', 4, 2.5), "
        "('text', 5, 'hello'), ('blob', 6, x'610062'), ('null', 7, NULL)");
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_EQ(p.getInt("int"), 42);
    // 10000000000 is beyond the int maximum of 2147483647, so it comes back as a double.
    EXPECT_EQ(p.getDouble("wide"), 1e10);
    EXPECT_EQ(p.getDouble("real"), 2.5);
    EXPECT_EQ(p.getString("text"), "hello");
    // The bytes 61 00 62 are "a", NUL and "b"; the blob is taken with its full length.
    EXPECT_EQ(p.getString("blob"), std::string("a\0b", 3));
    // With neither a known kind nor a value there is nothing to return, so the key counts as
    // absent.
    EXPECT_FALSE(p.hasKey("null"));
    size_t warnings = 0;
    for (const auto& l : Console::lines())
        if (l.level == LogLevel::Warning) ++warnings;
    // One for each of the six rows, the NULL included.
    EXPECT_EQ(warnings, 6u);
    EXPECT_EQ(errorCount(), 0u);
}

// Coins saved as an integer once read 0, and the next save wrote over the balance.
TEST_F(PrefsTest, NumberRowsReadTheNumberTheyHoldWhateverItsStoredType) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(file));
    }
    struct Row {
        const char* key;
        const char* kindAndValue;
        bool readsAsInt;
        double value;
        bool warns;
    };
    // Kind 1 reads as a double whatever the row stores, 0 if it holds no number. Kind 0 reads as
    // an int where the number is whole and fits: 7.0 and '12' do, while 2.5 and 10000000000 keep
    // their value for getDouble and warn.
    const Row rows[] = {
        {"coinsInteger", "1, 5000", false, 5000, false},
        {"coinsIntKind", "0, 5000", true, 5000, false},
        {"coinsText", "1, '1234.5'", false, 1234.5, false},
        {"coinsWord", "1, 'lots'", false, 0, true},
        {"coinsBlob", "1, x'00ff'", false, 0, true},
        {"coinsNull", "1, NULL", false, 0, true},
        {"levelReal", "0, 7.0", true, 7, false},
        {"levelText", "0, '12'", true, 12, false},
        {"levelHalf", "0, 2.5", false, 2.5, true},
        {"levelWide", "0, 10000000000", false, 1e10, true},
        {"levelBlob", "0, x'01'", true, 0, true},
    };
    {
        Db db(file);
        for (const Row& r : rows)
            db.exec(std::string("INSERT INTO prefs VALUES('") + r.key + "', " + r.kindAndValue +
                    ")");
    }
    // The second pass reads the file after the first one saved another key, so a save that rewrote
    // these rows in a converted form would change the results.
    for (int pass = 0; pass < 2; ++pass) {
        Console::clearCaptured();
        Prefs p;
        ASSERT_TRUE(p.open(file));
        for (const Row& r : rows) {
            SCOPED_TRACE(r.key);
            EXPECT_TRUE(p.hasKey(r.key));
            EXPECT_EQ(p.getDouble(r.key, -1), r.value);
            // With -1 as the default a refused read can be told from a stored 0: levelHalf gives
            // -1, levelBlob gives 0.
            EXPECT_EQ(p.getInt(r.key, -1), r.readsAsInt ? static_cast<int>(r.value) : -1);
            // The quotes around the key keep a warning about one key from matching a longer key
            // that contains it.
            EXPECT_EQ(Console::saw(LogLevel::Warning, std::string("\"") + r.key + "\""), r.warns);
        }
        EXPECT_EQ(errorCount(), 0u);
        // A save of other keys leaves the rows as they are, read again the same way.
        p.setInt("other", 1);
        ASSERT_TRUE(p.flush());
    }
}

TEST_F(PrefsTest, TheFolderLockLastsAsLongAsTheStore) {
    // An optional, so that the test can end this store's life at a chosen point while the second
    // one goes on.
    std::optional<Prefs> first;
    ASSERT_TRUE(first.emplace().open(file));
    first->setInt("a", 1);
    // The store must not be shut out by the lock it holds itself.
    ASSERT_TRUE(first->open(file));  // opening its own file again keeps working
    Prefs second;
    EXPECT_FALSE(second.open(file));
    EXPECT_TRUE(second.heldElsewhere());
    // The refused store starts empty and does not show the other one's values.
    EXPECT_EQ(second.size(), 0u);
    first.reset();
    Console::clearCaptured();
    // The same object can try again after a refusal, and heldElsewhere() then turns false.
    EXPECT_TRUE(second.open(file));
    EXPECT_FALSE(second.heldElsewhere());
    EXPECT_EQ(second.getInt("a"), 1);
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(PrefsTest, TheMainFileAloneHoldsTheLastSave) {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Every value depends on the round, so a copy that missed the latest save is noticed: k49
        // is 149, 249 and then 349.
        for (int k = 0; k < 50; ++k) p.setInt("k" + std::to_string(k), round * 100 + k);
        p.setString("blob", std::string(5000, static_cast<char>('a' + round)));
        ASSERT_TRUE(p.flush());
        // What a player copying the one file gets while the game runs.
        const fs::path copy = dir / ("copy" + std::to_string(round) + ".sqlite");
        // The -wal is deliberately not copied. In WAL mode a commit lands there first, so this
        // works only if flush() has also brought it into the main file.
        fs::copy_file(file, copy);
        Prefs q;
        // Opens beside the live store, whose hold on its own file must not extend to the copy.
        ASSERT_TRUE(q.open(copy));
        EXPECT_EQ(q.getInt("k49"), round * 100 + 49);
        EXPECT_EQ(q.getString("blob"), std::string(5000, static_cast<char>('a' + round)));
    }
    EXPECT_EQ(errorCount(), 0u);
}

// ---- crash safety --------------------------------------------------------------------------

// The child saves in a loop: each save sets the counter and a set of keys derived from it.
[[noreturn]] void saveForever(const fs::path& file, int out) {
    // The kernel kills the child when its parent dies, so an aborted test leaves no endless writer
    // behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    Prefs p;
    if (!p.open(file)) _exit(2);
    // Carries on from the value in the file, which lets the parent check the count across rounds.
    const int start = p.getInt("counter");
    for (int n = start + 1; n < start + 1000000; ++n) {
        p.setInt("counter", n);
        p.setString("mirror", std::to_string(n));
        // k stays below 41, so no two saves share a value: save 1 writes 41 to 80, save 2 writes
        // 82 to 121. A mixture of two saves would be noticed.
        for (int k = 0; k < 40; ++k) p.setInt("k" + std::to_string(k), n * 41 + k);
        // Length and letter both follow from n, with lengths from 1500 to 3499, so rows grow and
        // shrink between saves.
        p.setString("blob", std::string(1500 + n % 2000, static_cast<char>('a' + n % 26)));
        if (n % 7 == 0)
            p.deleteKey("sometimes");
        else
            p.setFloat("sometimes", static_cast<float>(n));
        // The number goes into the pipe after flush() has succeeded, so each number the parent
        // reads stands for a finished save. The exit codes 2 to 4 tell it which step failed.
        if (!p.flush()) _exit(3);
        if (write(out, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
    }
    _exit(0);
}

TEST_F(PrefsTest, KilledDuringSavesKeepsTheLastCommittedSave) {
    int lastSeen = 0;
    for (int round = 0; round < 8; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            saveForever(file, fds[1]);
        }
        // The parent must drop its own write end. Otherwise the pipe would never report its end
        // after the child's death, and the draining loop below would hang.
        close(fds[1]);

        // Let it complete a varying number of saves, then kill it at a varying moment.
        const int wanted = 20 + round * 90;
        int reported = 0;
        int count = 0;
        // Reads one whole int, which may take several reads. It returns false at the end of the
        // pipe or on an error and leaves reported and count as they were.
        auto readOne = [&] {
            int n;
            size_t got = 0;
            while (got < sizeof n) {
                ssize_t r = read(fds[0], reinterpret_cast<char*>(&n) + got, sizeof n - got);
                if (r <= 0) return false;
                got += static_cast<size_t>(r);
            }
            reported = n;
            ++count;
            return true;
        };
        while (count < wanted && readOne()) {
        }
        ASSERT_EQ(count, wanted) << "the child stopped early";
        // From 0 in round 0 to 37 * 49 = 1813 microseconds in round 7, so the kill meets the saves
        // at different stages.
        std::this_thread::sleep_for(std::chrono::microseconds(37 * round * round));
        kill(pid, SIGKILL);
        // Collects what the child reported between the last read and its death; these saves must
        // be in the file as well.
        while (readOne()) {
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit status " << WEXITSTATUS(status);
        // The child begins one above the stored counter and reports each save, so with 25 in the
        // file and 110 reports the last one must be 135.
        EXPECT_EQ(reported, lastSeen + count) << "saves went missing between rounds";

        {
            // Checked before the store opens the file, because the store would set a broken one
            // aside and start afresh.
            Db db(file);
            EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
        }
        Prefs p;
        ASSERT_TRUE(p.open(file));
        const int counter = p.getInt("counter");
        // One more than reported is allowed: the kill can fall after the commit but before the
        // number was written to the pipe.
        EXPECT_TRUE(counter == reported || counter == reported + 1)
            << "round " << round << ": reported " << reported << ", file holds " << counter;
        // The whole save is there, not part of it.
        EXPECT_EQ(p.getString("mirror"), std::to_string(counter));
        for (int k = 0; k < 40; ++k) EXPECT_EQ(p.getInt("k" + std::to_string(k)), counter * 41 + k);
        EXPECT_EQ(p.getString("blob"),
                  std::string(1500 + counter % 2000, static_cast<char>('a' + counter % 26)));
        EXPECT_EQ(p.hasKey("sometimes"), counter % 7 != 0);
        EXPECT_EQ(errorCount(), 0u);
        // Takes the stored counter and not the reported one, since an unreported save is where the
        // next child starts.
        lastSeen = counter;
    }
}

// ---- the writer thread --------------------------------------------------------------------

class PrefsWriter : public PrefsTest {
  protected:
    // A poster as the world's: any thread may post, the test's thread runs what was posted.
    Prefs::Poster poster() {
        // The returned function keeps a pointer to the fixture, so a store that uses it must be
        // gone before the fixture is.
        return [this](std::function<void()> work) {
            std::lock_guard lock(postedMutex);
            posted.push_back(std::move(work));
        };
    }
    size_t runPosted() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(postedMutex);
            // Takes the queue under the lock and runs it outside, so work that posts again does
            // not lock the mutex twice. What it adds waits for the next call.
            batch.swap(posted);
        }
        for (auto& work : batch) work();
        return batch.size();
    }
    // Guards posted, which the writer thread fills while the test's thread empties it.
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
};

// Saves queue faster than the writer commits; what reaches the file is the store's last word,
// through wipes and deletions in batches written together.
TEST_F(PrefsWriter, BatchesQueuedBehindTheWriterLeaveTheFileAsTheStore) {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    // A fixed seed repeats the same sequence of operations, so a failure can be reproduced.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int step = 0; step < 4000; ++step) {
        const std::string key = "k" + std::to_string(pick(40));
        // Of 20 draws 13 set an int, 2 a string, 1 a double, 2 save and 1 deletes. The last leads
        // to a wipe once in ten, so 4000 steps bring about 400 saves and 20 wipes.
        switch (pick(20)) {
            case 0:
                p.deleteKey(key);
                break;
            case 1:
                if (pick(10) == 0) p.deleteAll();
                break;
            case 2:
            case 3:
                p.setString(key, std::string(static_cast<size_t>(pick(300)), 'a' + pick(26)));
                break;
            case 4:
                // Eighths are exact in binary and need three decimals at most, so the six printed
                // by both sides below lose nothing.
                p.setDouble(key, pick(1000) / 8.0);
                break;
            case 5:
            case 6:
                ASSERT_TRUE(p.save());
                break;
            default:
                p.setInt(key, pick(1000));
                break;
        }
    }
    ASSERT_TRUE(p.flush());
    std::set<std::string> expected;
    for (int k = 0; k < 40; ++k) {
        const std::string key = "k" + std::to_string(k);
        if (!p.hasKey(key)) continue;
        // Finds the type by elimination. No string here contains \x01 and no int is negative, so
        // getting a default back means that the key has another type; a double falls through both
        // tests.
        std::string v = p.getString(key, "\x01");
        if (v == "\x01") v = std::to_string(p.getInt(key, -1));
        if (v == "-1") v = std::to_string(p.getDouble(key));
        expected.insert(key + "=" + v);
    }
    std::set<std::string> got;
    // std::to_string prints a double with six decimals, so the query formats real rows the same
    // way, and 2.5 is "2.500000" on both sides.
    for (const auto& row : Db(file).rows(
             "SELECT key, kind, CASE kind WHEN 1 THEN printf('%f', value) ELSE value END FROM "
             "prefs")) {
        // Skips the kind between the two bars, so "k3|0|17" becomes "k3=17". Neither keys nor
        // values contain a bar.
        const auto bar = row.find('|'), bar2 = row.find('|', bar + 1);
        got.insert(row.substr(0, bar) + "=" + row.substr(bar2 + 1));
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(errorCount(), 0u);
}

// An autosave wakes no one: the writer must find it by itself, or a kill loses more than the
// seconds between saves.
TEST_F(PrefsWriter, ASaveNobodyWaitsForReachesTheFile) {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    Db db(file);
    // Three rounds, because the writer must notice new work again after it has gone idle.
    for (int n = 1; n <= 3; ++n) {
        p.setInt("x", n);
        ASSERT_TRUE(p.save());
        // Polls the file through the raw connection, since wait() or flush() would wake the writer
        // and hide the fault this test looks for.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (db.one("SELECT value FROM prefs WHERE key = 'x'") != std::to_string(n) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(db.one("SELECT value FROM prefs WHERE key = 'x'"), std::to_string(n));
    }
}

// A grant is answered on the thread that runs the posted work, and only once it is on disk.
TEST_F(PrefsWriter, WhenDurableAnswersThroughThePosterOnceTheWriterHasWritten) {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    p.setPoster(poster());
    Db other(file);
    std::vector<bool> answers;

    other.exec("BEGIN IMMEDIATE");  // the file cannot take a write
    p.setInt("granted.tx1", 1);
    // A save that wrote here would fail at once; it returns as handed over instead.
    EXPECT_TRUE(p.save());
    p.whenDurable([&](bool durable) { answers.push_back(durable); });
    EXPECT_EQ(runPosted(), 0u) << "answered before the write was tried";
    // Returns when the write has been tried and refused. By then the answer is already in the
    // queue, so the next line can count on it.
    EXPECT_FALSE(p.wait());
    EXPECT_EQ(runPosted(), 1u);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(errorCount(), 1u);
    other.exec("ROLLBACK");

    // The next one carries the failed grant along, and the file holds it when the answer runs.
    std::string onDisk;
    // No new value is set here: the pending grant alone gives the writer something to write.
    p.whenDurable([&](bool durable) {
        answers.push_back(durable);
        // Runs inside the answer, on the test's thread, so it sees what the file holds at the
        // moment the game would act on it.
        onDisk = other.one("SELECT value FROM prefs WHERE key = 'granted.tx1'");
    });
    EXPECT_TRUE(p.wait());
    EXPECT_EQ(runPosted(), 1u);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(onDisk, "1");
    // With nothing new to write the answer comes all the same.
    p.whenDurable([&](bool durable) { answers.push_back(durable); });
    p.wait();
    EXPECT_EQ(runPosted(), 1u);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(p.dirty());
}

// Quitting and pausing leave the last change in the file; answers pending when the world goes
// are dropped, not posted into a world that is gone.
TEST_F(PrefsWriter, TheWorldWaitsForTheLastWriteAndAnswersInAFrame) {
    {
        engine::World world;
        // The store belongs to the world, so this reference ends with the inner scope.
        Prefs& p = world.prefs();
        ASSERT_TRUE(p.open(file));
        Db db(file);
        auto stored = [&] { return db.one("SELECT value FROM prefs WHERE key = 'x'"); };
        p.setInt("x", 1);
        world.pause(true);
        // Read right after pause() with no wait() in between, so pause() itself must have waited
        // for the write.
        EXPECT_EQ(stored(), "1");
        world.pause(false);

        std::optional<bool> answer;
        p.setInt("x", 2);
        // No save() comes before it: whenDurable() hands the change over itself.
        p.whenDurable([&](bool durable) { answer = durable; });
        p.wait();
        EXPECT_FALSE(answer) << "answers run in a frame, not on the writer";
        // Runs one frame, which is when the world carries out posted work.
        world.step(1.0f / 60);
        EXPECT_EQ(answer, true);

        p.setInt("x", 3);
        world.quit();
        EXPECT_EQ(stored(), "3");
        EXPECT_FALSE(p.dirty());

        // Twenty changes, each with an answer pending, are left to the world's destructor. The
        // writes must be completed while none of the answers may run.
        for (int i = 0; i < 20; ++i) {
            p.setInt("x", 10 + i);
            p.whenDurable([](bool) { ADD_FAILURE() << "ran after the world went"; });
        }
    }
    Prefs p;
    ASSERT_TRUE(p.open(file));
    // The last turn of the loop set 10 + 19 = 29, so even the final change was written before the
    // world was gone.
    EXPECT_EQ(p.getInt("x"), 29);
    EXPECT_EQ(errorCount(), 0u);
}

}  // namespace
