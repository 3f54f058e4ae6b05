#pragma once
// The board's designer data from content/: the game data asset, the unit table, the slot assets
// and the board layout. Loaded once per run and validated at load; an error names the file and
// the field.
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets.h"
#include "engine/layout.h"
#include "engine/rect_placement.h"
#include "game/board/CustomGridLayout.h"

namespace Corvantis {

class GameData;
class SlotData;
class Unit;

struct BoardContent {
    GameData* gameData = nullptr;
    std::vector<Unit*> units;      // index equals id
    std::vector<SlotData*> slots;  // board order
    // The board layout.
    std::vector<LayoutClass> layoutRows;
    engine::Vec2 boardSize{520, 600};
    engine::Vec2 spacing{0, 0};
    engine::Padding padding;
    Corner startCorner = Corner::UpperLeft;
    engine::ChildAlignment childAlignment = engine::ChildAlignment::MiddleCenter;
    engine::Vec2 pictureOffset{0, 0};  // of a unit's picture inside its piece
};

// The four documents, as read from content/ (tests edit them before installing).
struct BoardDocuments {
    nlohmann::json gameData, units, slots, layout;
    static BoardDocuments read();
};

inline constexpr const char* kGameDataFile = "game_data.json";
inline constexpr const char* kUnitsFile = "units.json";
inline constexpr const char* kSlotsFile = "slots.json";
inline constexpr const char* kGridLayoutFile = "grid_layout.json";

// The board's assets, loaded from content/ on the first call; later calls return the same
// assets with their in-memory fields.
// Readers shared by the content files: a finite number that fits a float, and a pair of them.
float finiteNumber(const engine::AssetReader& element);
engine::Vec2 readVec2(const engine::AssetReader& r, const std::string& key);

const BoardContent& loadBoardContent();
// Loads content/ afresh; the new assets replace the old ones, so nothing may still point at them.
const BoardContent& reloadBoardContent();
// Validates the documents and, only when all are valid, installs their assets as above. Throws
// engine::AssetError.
const BoardContent& installBoardContent(const BoardDocuments& docs);

}  // namespace Corvantis
