/*
 * Reads four JSON documents into game data, units, slots and layout, checks them against each
 * other, and hands the resulting assets to the run-wide store. Parsing keeps its results in a
 * temporary holder, and installation starts once all four documents have passed, so a bad document
 * leaves the installed board as it was. Units are parsed first because slots and game data are
 * checked against their count. The installed board sits in one static object, which
 * loadBoardContent returns as it is and reloadBoardContent refills.
 */
#include "game/board/Content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/assets.h"
#include "engine/pictures.h"
#include "engine/ui.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"

namespace Corvantis {

namespace {

using engine::AssetReader;

std::string fileName(const char* relative) {
    return std::string("content/") + relative;
}

engine::Vec2 readSize(const AssetReader& r, const std::string& key) {
    engine::Vec2 v = readVec2(r, key);
    if (v.x <= 0 || v.y <= 0) r.fail(key, "sizes must be above 0");
    return v;
}

// The default goes through the same check as a value from the file, so def must not be below min.
int intAtLeast(const AssetReader& r, const std::string& key, int def, int min) {
    const int v = r.integer(key, def);
    if (v < min) r.fail(key, "must be at least " + std::to_string(min));
    return v;
}

float positive(const AssetReader& r, const std::string& key, float def) {
    const float v = r.number(key, def);
    // Written as a negated comparison so that NaN fails too.
    if (!(v > 0)) r.fail(key, "must be above 0");
    return v;
}

// A badge colour per level, walking round the hue circle.
engine::Color badgeColor(int id) {
    // The hue advances 0.13 of the circle per id, and h is its position in six sectors. Id 3 gives
    // h = 2.34 and x = 0.34, so sector 2 sets g = 1 and b = 0.34.
    const float h = std::fmod(static_cast<float>(id) * 0.13f, 1.0f) * 6.0f;
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = 1, g = x;
            break;
        case 1:
            r = x, g = 1;
            break;
        case 2:
            g = 1, b = x;
            break;
        case 3:
            g = x, b = 1;
            break;
        case 4:
            r = x, b = 1;
            break;
        default:
            r = 1, b = x;
            break;
    }
    // Squeezes each channel into 0.25 to 0.9, so no badge is black or fully saturated; id 3 ends
    // as (0.25, 0.9, 0.471).
    auto mix = [](float c) { return 0.25f + 0.65f * c; };
    return {mix(r), mix(g), mix(b), 1};
}

// Owns the parsed assets until installation moves them out; if a later document fails, they are
// freed with this holder.
struct Parsed {
    std::unique_ptr<GameData> gameData;
    std::vector<std::unique_ptr<Unit>> units;
    std::vector<std::unique_ptr<SlotData>> slots;
    BoardContent layout;  // the layout part only
};

std::vector<std::unique_ptr<Unit>> parseUnits(const nlohmann::json& doc) {
    const AssetReader root(fileName(kUnitsFile), doc);
    const AssetReader list = root.child("units");
    // Crate level 0 already hands out unit 1, so a shorter table could not satisfy parseGameData.
    if (list.size() < 2) list.fail("", "the table needs at least two units");
    std::vector<std::unique_ptr<Unit>> units;
    for (size_t i = 0; i < list.size(); ++i) {
        const AssetReader u = list.at(i);
        auto unit = std::make_unique<Unit>();
        unit->id = u.integer("id");
        // Units are looked up by position in the table, so a gap, a duplicate or a reordered entry
        // is refused here.
        if (unit->id != static_cast<int>(i)) u.fail("id", "must equal the unit's index");
        unit->name = u.str("name");
        if (unit->name.empty()) u.fail("name", "must not be empty");
        // The position of the chosen word becomes the enum value, so this list must keep the order
        // of UnitStatus.
        unit->_status = static_cast<UnitStatus>(u.choice("status", {"unlocked", "locked"}, 0));
        unit->rewardMoney = positive(u, "rewardMoney", 1);
        unit->rewardTime = positive(u, "rewardTime", 2.5f);
        unit->_price = positive(u, "price", 1);
        char sprite[32];
        // The fallback picture name when the unit gives neither "picture" nor "sprite": id 7 gives
        // units/unit_07.png.
        std::snprintf(sprite, sizeof sprite, "units/unit_%02d.png", unit->id);
        engine::Color color = badgeColor(unit->id);
        // A colour in the file replaces the badge colour; it has three channels and the alpha
        // stays 1.
        if (u.has("color")) {
            const AssetReader c = u.child("color");
            if (!c.node().is_array() || c.size() != 3) u.fail("color", "expected [r, g, b]");
            color = {finiteNumber(c.at(0)), finiteNumber(c.at(1)), finiteNumber(c.at(2)), 1};
        }
        // The level on the picture's tag counts from 1, as on the badge without the font.
        const std::string level = std::to_string(unit->id + 1);
        if (u.has("picture"))
            unit->sprite = engine::pictureSprite(engine::pictureOf(u, "picture"), level, color);
        else
            unit->sprite = engine::makeSprite(u.str("sprite", sprite), level, color);
        units.push_back(std::move(unit));
    }
    return units;
}

// Takes the unit and slot counts from the tables parsed before it, so that levels and board sizes
// pointing past their ends are refused at load.
std::unique_ptr<GameData> parseGameData(const nlohmann::json& doc, int unitCount, int slotCount) {
    const AssetReader g(fileName(kGameDataFile), doc);
    auto data = std::make_unique<GameData>();
    const std::string name = g.str("name");
    if (name.empty()) g.fail("name", "must not be empty");
    data->setName(name);
    data->_playerCoins = g.number("playerCoins", 0);
    if (data->_playerCoins < 0) g.fail("playerCoins", "must not be negative");
    data->_playerCoinsMultiplier = intAtLeast(g, "playerCoinsMultiplier", 1, 1);
    data->_currentBoxLevel = intAtLeast(g, "currentBoxLevel", 0, 0);
    // Crates of a level hand out the unit one above it.
    if (data->_currentBoxLevel + 1 >= unitCount)
        g.fail("currentBoxLevel", "the unit table must reach one unit above the crate level");
    data->_highestUnitUnlocked = intAtLeast(g, "highestUnitUnlocked", 0, 0);
    if (data->_highestUnitUnlocked >= unitCount)
        g.fail("highestUnitUnlocked", "no such unit in the unit table");
    data->_boxIAPMultiplier = intAtLeast(g, "boxIAPMultiplier", 1, 1);
    data->_giftProbMultiplier = intAtLeast(g, "giftProbMultiplier", 1, 1);
    data->_removeAds = intAtLeast(g, "removeAds", 0, 0);
    data->_currentPlayerLevelIndex = intAtLeast(g, "currentPlayerLevelIndex", 0, 0);
    data->_playerLevelValue = intAtLeast(g, "playerLevelValue", 1, 0);
    data->_maxGridSlots = intAtLeast(g, "maxGridSlots", 6, 1);
    // The starting board may use fewer slots than exist, but each slot in use needs its asset.
    if (data->_maxGridSlots > slotCount)
        g.fail("maxGridSlots", "more than the " + std::to_string(slotCount) + " board slots");
    return data;
}

std::vector<std::unique_ptr<SlotData>> parseSlots(const nlohmann::json& doc, int unitCount) {
    const AssetReader root(fileName(kSlotsFile), doc);
    const AssetReader list = root.child("slots");
    if (list.size() != static_cast<size_t>(GridManager::kMaxSlots))
        list.fail("", "the board has " + std::to_string(GridManager::kMaxSlots) + " slots");
    std::vector<std::unique_ptr<SlotData>> slots;
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const AssetReader s = list.at(i);
        auto slot = std::make_unique<SlotData>();
        const std::string name = s.str("name");
        // The name is part of every record key.
        if (name.empty()) s.fail("name", "must not be empty");
        // insert reports false for a name already in the set, which catches duplicates before two
        // slots could share a record key.
        if (!names.insert(name).second) s.fail("name", "\"" + name + "\" is used twice");
        slot->setName(name);
        slot->TUT_Type = static_cast<SlotType>(s.choice("TUT_Type", {"Empty", "Box", "Unit"}, 0));
        slot->TUT_UID = s.integer("TUT_UID", -1);
        // The id is checked for unit slots alone; empty and box slots may keep the default of -1.
        if (slot->TUT_Type == SlotType::Unit && (slot->TUT_UID < 0 || slot->TUT_UID >= unitCount))
            s.fail("TUT_UID", "a unit slot needs a unit of the unit table");
        slots.push_back(std::move(slot));
    }
    return slots;
}

// The grid a row draws for n slots: columns and rows.
std::pair<int, int> gridShape(const LayoutClass& row, int n, const BoardContent& c) {
    // parseLayout accepts a constraintCount of 0; it counts as 1 here, as in
    // CustomGridLayout::setConstraintCount, and cannot become a zero divisor.
    const int k = std::max(1, row.constraintCount);
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
    switch (row.constraint) {
        case Constraint::FixedColumnCount:
            // With 3 fixed columns and 7 slots this is 3 columns and 3 lines; with only 2 slots it
            // is 2 columns and 1 line.
            return {std::min(k, n), ceilDiv(n, k)};
        case Constraint::FixedRowCount:
            return {ceilDiv(n, k), std::min(k, n)};
        default: {
            // The last cell in a line has no spacing after it, so room gets one spacing extra. A
            // board 520 wide without padding, with cells of 120 and spacing 10, gives 530 / 130,
            // so 4 cells fit.
            const float step = row.cellSize.x + c.spacing.x;
            const float room =
                c.boardSize.x - static_cast<float>(c.padding.horizontal()) + c.spacing.x;
            // The cap of 1000 applies before the cast, which keeps the quotient of a tiny cell
            // within int range.
            const int fit = std::max(1, static_cast<int>(std::min(room / step, 1000.0f)));
            return {std::min(fit, n), ceilDiv(n, fit)};
        }
    }
}

// Board size, spacing and padding must be read before the rows, because the fit check of each row
// uses them.
void parseLayout(const nlohmann::json& doc, BoardContent& out) {
    const AssetReader root(fileName(kGridLayoutFile), doc);
    out.boardSize = readSize(root, "boardSize");
    out.spacing = root.has("spacing") ? readVec2(root, "spacing") : engine::Vec2{0, 0};
    if (out.spacing.x < 0 || out.spacing.y < 0) root.fail("spacing", "must not be negative");
    if (root.has("padding")) {
        const AssetReader p = root.child("padding");
        out.padding = {intAtLeast(p, "left", 0, 0), intAtLeast(p, "right", 0, 0),
                       intAtLeast(p, "top", 0, 0), intAtLeast(p, "bottom", 0, 0)};
    }
    // As with the other choices, the word's position is cast to the enum, so the order of the list
    // matters; 0 is the default corner.
    out.startCorner = static_cast<Corner>(
        root.choice("startCorner", {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}, 0));
    out.childAlignment = static_cast<engine::ChildAlignment>(
        root.choice("childAlignment",
                    {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                     "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"},
                    4));
    out.pictureOffset =
        root.has("pictureOffset") ? readVec2(root, "pictureOffset") : engine::Vec2{0, 0};

    const AssetReader rows = root.child("rows");
    out.layoutRows.clear();
    // Starting from 0 makes the first row serve at least one slot. Strictly rising counts let the
    // layout take the first row that is large enough.
    int previous = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const AssetReader r = rows.at(i);
        LayoutClass row;
        row.validChildCount = r.integer("validChildCount");
        if (row.validChildCount <= previous)
            r.fail("validChildCount", "rows must go up in validChildCount");
        row.axis = static_cast<Axis>(r.choice("axis", {"Horizontal", "Vertical"}, 0));
        row.constraint = static_cast<Constraint>(
            r.choice("constraint", {"Flexible", "FixedColumnCount", "FixedRowCount"}, 0));
        row.constraintCount = intAtLeast(r, "constraintCount", 1, 0);
        row.cellSize = readSize(r, "cellSize");
        row.itemSize = readSize(r, "itemSize");
        // Widths alone are compared, since CustomGridLayout builds its square box and element
        // sizes from the widths.
        if (row.itemSize.x > row.cellSize.x)
            r.fail("itemSize", "a unit's picture must fit its cell");
        // The largest board the row serves must fit the board's rectangle.
        const int n = std::min(row.validChildCount, GridManager::kMaxSlots);
        auto [columns, lines] = gridShape(row, n, out);
        // Spacing lies between cells, hence one less than the columns: 3 columns of 160 with
        // spacing 10 take 480 + 20 = 500 before padding.
        const float w = static_cast<float>(columns) * row.cellSize.x +
                        static_cast<float>(columns - 1) * out.spacing.x +
                        static_cast<float>(out.padding.horizontal());
        const float h = static_cast<float>(lines) * row.cellSize.y +
                        static_cast<float>(lines - 1) * out.spacing.y +
                        static_cast<float>(out.padding.vertical());
        // Half a unit of tolerance keeps float rounding from refusing a grid that fills the board
        // exactly.
        if (w > out.boardSize.x + 0.5f || h > out.boardSize.y + 0.5f)
            r.fail("cellSize", "a grid of " + std::to_string(n) + " cells does not fit the board");
        previous = row.validChildCount;
        out.layoutRows.push_back(row);
    }
    // Every board from the first-run size to the cap needs a row.
    if (previous < GridManager::kMaxSlots)
        rows.fail("", "no row covers boards of up to " + std::to_string(GridManager::kMaxSlots) +
                          " slots");
}

struct Installed {
    BoardContent content;
    bool loaded = false;
};

// Built on the first call and kept at one address for the run, which the slots' unitTable pointers
// rely on.
Installed& installed() {
    static Installed state;
    return state;
}

}  // namespace

float finiteNumber(const engine::AssetReader& element) {
    const auto& n = element.node();
    if (!n.is_number()) element.fail("", "expected a number");
    const double v = n.get<double>();
    // Range is tested on the double, before narrowing: 1e300 is finite as a double but does not
    // fit a float.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        element.fail("", "number out of range");
    return static_cast<float>(v);
}

engine::Vec2 readVec2(const engine::AssetReader& r, const std::string& key) {
    AssetReader v = r.child(key);
    // A wrong shape is reported under the pair's key, a bad element by finiteNumber.
    if (!v.node().is_array() || v.size() != 2) r.fail(key, "expected a list of two numbers");
    return {finiteNumber(v.at(0)), finiteNumber(v.at(1))};
}

BoardDocuments BoardDocuments::read() {
    return {engine::loadContentJson(kGameDataFile), engine::loadContentJson(kUnitsFile),
            engine::loadContentJson(kSlotsFile), engine::loadContentJson(kGridLayoutFile)};
}

// Parsing throws before the store or the installed state is touched. After that, the game data is
// stored first, since units and slots keep a pointer to it.
const BoardContent& installBoardContent(const BoardDocuments& docs) {
    Parsed p;
    p.units = parseUnits(docs.units);
    const int unitCount = static_cast<int>(p.units.size());
    p.slots = parseSlots(docs.slots, unitCount);
    p.gameData = parseGameData(docs.gameData, unitCount, static_cast<int>(p.slots.size()));
    parseLayout(docs.layout, p.layout);

    // Everything is valid: the assets go into the run-wide store, which owns them.
    auto& store = engine::AssetStore::global();
    BoardContent c = p.layout;
    // Copied out beforehand because the next call also moves p.gameData, and the order in which
    // arguments are evaluated is not fixed.
    const std::string dataName = p.gameData->name();
    c.gameData = store.add<GameData>(dataName, std::move(p.gameData));
    c.units.clear();
    for (auto& u : p.units) {
        u->gameData = c.gameData;
        const std::string key = std::to_string(u->id);
        c.units.push_back(store.add<Unit>(key, std::move(u)));
    }
    // Validated above: the rows go up and the last one covers the whole board.
    c.gameData->gridSlotsLowest = c.layoutRows.front().validChildCount;
    // A last row that reaches past the slot assets is cut to their number.
    c.gameData->gridSlotsHighest =
        std::min(c.layoutRows.back().validChildCount, static_cast<int>(p.slots.size()));
    auto& state = installed();
    // Must come before the slots are linked: they point at the unit list inside state.content, not
    // at the one in the local c. The copied slot list is still empty, so a second install does not
    // append to the old one.
    state.content = c;
    for (auto& s : p.slots) {
        s->gameData = c.gameData;
        s->unitTable = &state.content.units;
        const std::string name = s->name();
        state.content.slots.push_back(store.add<SlotData>(name, std::move(s)));
    }
    // Set last, so loadBoardContent does not treat a first install that threw as done.
    state.loaded = true;
    return state.content;
}

const BoardContent& reloadBoardContent() {
    return installBoardContent(BoardDocuments::read());
}

const BoardContent& loadBoardContent() {
    // Content installed directly through installBoardContent counts as loaded too, so the files
    // are not read over it.
    if (installed().loaded) return installed().content;
    return reloadBoardContent();
}

}  // namespace Corvantis
