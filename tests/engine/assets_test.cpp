/*
 * Tests how JSON content is found and read: AssetReader's typed reads and defaults, the text and
 * fields of AssetError, the choice of content folder, and AssetStore's lookup by type and name.
 * The fixture writes units.json to a temporary folder and makes that the content folder, so tests
 * load files by relative name. The folder setting is shared by the whole process, which is why the
 * fixture clears it after each test.
 */
#include "engine/assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Scout is the well-formed entry, while Tank carries the values that reads must refuse: 3000000000
// is above the 32-bit int limit of 2147483647, 1e300 is above the float limit of about 3.4e38, and
// 2.5 is not whole. The error cases quote these members, so change both together.
constexpr const char* kUnits = R"({
  "title": "Campaign",
  "version": 3,
  "units": [
    {"name": "Scout", "rewardMoney": 10, "speed": 2.5, "flying": true, "kind": "air"},
    {"name": "Tank", "rewardMoney": "lots", "speed": 1, "kind": "naval", "armor": 3000000000,
     "flying": "yes", "tags": 7, "range": 1e300, "cost": 2.5}
  ]
})";

// The order counts: choice() returns a position in this list, and its error text names the kinds
// in the same order.
const std::vector<std::string> kKinds = {"ground", "air"};

// A throwaway content folder holding the fixture files.
class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number and the test's name keep folders apart when several test processes run
        // at once.
        dir_ = fs::temp_directory_path() /
               ("assets_test_" + std::to_string(std::random_device{}()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "sub");
        write("units.json", kUnits);
        setContentDir(dir_);
    }
    void TearDown() override {
        // An empty path removes the explicit setting, so later tests do not look in a deleted
        // folder.
        setContentDir({});
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& rel, const std::string& text) {
        // Binary mode writes the bytes as given, which the byte positions in the load errors
        // depend on. The temporary stream closes at the end of the statement, so the file is
        // complete before it is read.
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    fs::path dir_;
};

TEST_F(AssetsTest, ReadsValuesAndDefaults) {
    const nlohmann::json doc = loadContentJson("units.json");
    const AssetReader root("content/units.json", doc);
    EXPECT_EQ(root.str("title"), "Campaign");
    EXPECT_EQ(root.integer("version"), 3);
    EXPECT_TRUE(root.has("units"));
    EXPECT_FALSE(root.has("maps"));

    const AssetReader units = root.child("units");
    EXPECT_EQ(units.path(), "units");
    ASSERT_EQ(units.size(), 2u);
    const AssetReader scout = units.at(0);
    EXPECT_EQ(scout.path(), "units[0]");
    EXPECT_EQ(scout.str("name"), "Scout");
    EXPECT_EQ(scout.integer("rewardMoney"), 10);
    EXPECT_FLOAT_EQ(scout.number("speed"), 2.5f);
    EXPECT_FLOAT_EQ(units.at(1).number("speed"), 1.0f);  // whole numbers read as numbers too
    EXPECT_TRUE(scout.boolean("flying", false));
    // "air" is the second entry of kKinds, hence 1.
    EXPECT_EQ(scout.choice("kind", kKinds), 1);

    // Absent optional members give the default.
    EXPECT_EQ(scout.str("nickname", "none"), "none");
    // Tank has armor and range but Scout does not: a default depends on the object being read, not
    // on its siblings.
    EXPECT_EQ(scout.integer("armor", 5), 5);
    EXPECT_FLOAT_EQ(scout.number("range", 4.0f), 4.0f);
    EXPECT_FALSE(scout.boolean("hidden", false));
    // The default of choice() is a position too, here that of "ground".
    EXPECT_EQ(scout.choice("move", kKinds, 0), 0);
}

TEST_F(AssetsTest, ErrorsNameFileAndField) {
    const nlohmann::json doc = loadContentJson("units.json");
    // This name is only the label that errors carry; the data comes from `doc`.
    const AssetReader root("content/units.json", doc);
    const AssetReader units = root.child("units");
    const AssetReader tank = units.at(1);
    // Each message is the file, the path from the root and the reason, joined by colons. A bad
    // member of the second unit is units[1].rewardMoney, while a complaint about the unit itself,
    // such as size() on an object, stops at units[1]. A default does not excuse a wrong type: tags
    // holds 7, so reading it as a string fails even with a default given.
    const struct {
        const char* name;
        std::function<void()> read;
        std::string field, message;
    } cases[] = {
        {"wrong type", [&] { tank.number("rewardMoney"); }, "units[1].rewardMoney",
         "content/units.json: units[1].rewardMoney: expected a number"},
        {"missing", [&] { units.at(0).str("armor"); }, "units[0].armor",
         "content/units.json: units[0].armor: missing"},
        {"string", [&] { root.str("version"); }, "version",
         "content/units.json: version: expected a string"},
        {"fraction as int", [&] { tank.integer("cost"); }, "units[1].cost",
         "content/units.json: units[1].cost: expected a whole number"},
        {"int overflow", [&] { tank.integer("armor"); }, "units[1].armor",
         "content/units.json: units[1].armor: number out of range"},
        {"float overflow", [&] { tank.number("range"); }, "units[1].range",
         "content/units.json: units[1].range: number out of range"},
        {"bool", [&] { tank.boolean("flying", false); }, "units[1].flying",
         "content/units.json: units[1].flying: expected true or false"},
        {"optional of wrong type", [&] { tank.str("tags", ""); }, "units[1].tags",
         "content/units.json: units[1].tags: expected a string"},
        {"choice", [&] { tank.choice("kind", kKinds); }, "units[1].kind",
         "content/units.json: units[1].kind: unknown value \"naval\"; expected one of: ground, "
         "air"},
        {"child of scalar", [&] { root.child("title"); }, "title",
         "content/units.json: title: expected an object or a list"},
        {"index", [&] { units.at(2); }, "units[2]",
         "content/units.json: units[2]: index out of range (list has 2)"},
        {"size of object", [&] { tank.size(); }, "units[1]",
         "content/units.json: units[1]: expected a list"},
        {"member of list", [&] { units.str("name"); }, "units",
         "content/units.json: units: expected an object"},
        {"caller's check", [&] { tank.fail("name", "duplicate name \"Tank\""); }, "units[1].name",
         "content/units.json: units[1].name: duplicate name \"Tank\""},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.what(), c.message) << c.name;
            EXPECT_EQ(e.file, "content/units.json") << c.name;
            EXPECT_EQ(e.field, c.field) << c.name;
        }
    }
}

TEST_F(AssetsTest, LoadErrorsNameTheFile) {
    // Counting from 1 and taking the line break as byte 9, the closing brace where a value should
    // be is byte 16.
    write("sub/broken.json", "{\"a\": 1,\n \"b\": }");
    // Valid JSON syntax, but 1e400 is beyond a double's limit of about 1.8e308, so loading has to
    // fail.
    write("sub/huge.json", "{\"a\": 1e400}");
    write("sub/empty.json", "");
    const struct {
        const char* rel;
        std::string expect;
    } cases[] = {
        {"sub/missing.json", "content/sub/missing.json: cannot open"},
        {"sub/broken.json", "content/sub/broken.json: invalid JSON at byte 16"},
        {"sub/huge.json", "content/sub/huge.json: invalid JSON"},
        {"sub/empty.json", "content/sub/empty.json: invalid JSON at byte 1"},
    };
    for (const auto& c : cases) {
        try {
            loadContentJson(c.rel);
            ADD_FAILURE() << c.rel << ": no error";
        } catch (const AssetError& e) {
            // rfind from position 0 tests for a prefix, which leaves the rest of the parser's
            // wording open.
            EXPECT_EQ(std::string(e.what()).rfind(c.expect, 0), 0u) << e.what();
            EXPECT_EQ(e.file, std::string("content/") + c.rel);
        }
    }
}

TEST_F(AssetsTest, ContentDirPrecedence) {
    const char* env = std::getenv("CORVANTIS_CONTENT_DIR");
    // Copied into a string because the setenv and unsetenv calls below may invalidate the pointer
    // from getenv. The value is put back at the end for later tests in this process.
    const std::optional<std::string> savedEnv =
        env ? std::optional<std::string>(env) : std::nullopt;
    EXPECT_EQ(contentDir(), dir_);
    // With neither the setting nor the variable, the source tree's content folder is the last
    // resort.
    setContentDir({});
    unsetenv("CORVANTIS_CONTENT_DIR");
    EXPECT_EQ(contentDir(), fs::path(CORVANTIS_SOURCE_DIR) / "content");
    setenv("CORVANTIS_CONTENT_DIR", dir_.c_str(), 1);
    EXPECT_EQ(contentDir(), dir_);
    EXPECT_EQ(loadContentJson("units.json")["version"], 3);
    setContentDir("/elsewhere");  // an explicit setting wins over the environment
    EXPECT_EQ(contentDir(), fs::path("/elsewhere"));
    if (savedEnv)
        setenv("CORVANTIS_CONTENT_DIR", savedEnv->c_str(), 1);
    else
        unsetenv("CORVANTIS_CONTENT_DIR");
}

// Two unrelated types, so that one name can be stored once for each.
struct Sprite {
    int frames = 0;
};
struct Sound {
    int length = 0;
};

TEST(AssetStoreTest, GlobalKeepsAssetsByTypeAndName) {
    AssetStore& store = AssetStore::global();
    EXPECT_EQ(&store, &AssetStore::global());
    // The store takes ownership; the returned pointer refers to the stored object itself, as the
    // find below confirms.
    Sprite* sprite = store.add("hero", std::make_unique<Sprite>(Sprite{4}));
    store.add("hero", std::make_unique<Sound>(Sound{9}));
    EXPECT_EQ(store.find<Sprite>("hero"), sprite);
    EXPECT_EQ(store.find<Sprite>("hero")->frames, 4);
    EXPECT_EQ(store.find<Sound>("hero")->length, 9);
    EXPECT_EQ(store.find<Sprite>("villain"), nullptr);
    // The store outlives the test, so clearing it also keeps these entries away from later ones.
    store.clear();
    EXPECT_EQ(store.find<Sprite>("hero"), nullptr);
}

}  // namespace
}  // namespace engine
