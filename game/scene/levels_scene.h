#pragma once
// The levels part of the game scene: the level manager with the level table from content/, the
// level display at the top left (number badge, points and bar), and the land fill (its manager,
// the button with its counter below the board on the right, the video offer on the land-fill
// screen and the self-closing land-fill tutorial).
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"
#include "game/board/LevelManager.h"
#include "game/screens/ParticleManager.h"

namespace Corvantis {

class LandFillManager;

// Object names in the built scene.
inline constexpr const char* kLevelManagerName = "LevelManager";
inline constexpr const char* kLandFillManagerName = "LandFillManager";
inline constexpr const char* kLevelDisplayName = "LevelDisplay";
inline constexpr const char* kLevelNoTextName = "Text_LevelNo";
inline constexpr const char* kLevelValueTextName = "Text_LevelValue";
inline constexpr const char* kLevelBarName = "Image_LevelBarFg";
inline constexpr const char* kLandFillButtonName = "Button_LandFill";
inline constexpr const char* kLandFillCounterName = "Text_Fills";
inline constexpr const char* kWatchVideoButtonName = "Button_WatchVideo";

inline constexpr const char* kLevelsFile = "levels.json";
// Rows of the level table: level numbers 1 to this, in order.
inline constexpr int kLevelCount = LevelManager::kMaxLevelNo;

struct LevelsContent {
    std::vector<PlayerLevel> levels;
    int defaultFills = 0;  // land-fill charges of a new player
};

// Validates content/levels.json. Throws engine::AssetError naming the file and the field.
LevelsContent parseLevelsContent(const nlohmann::json& doc);
// content/levels.json, read and validated on the first call.
const LevelsContent& loadLevelsContent();

struct LevelsScene {
    LevelManager* levels = nullptr;
    LandFillManager* landFill = nullptr;
    engine::Object* display = nullptr;
    engine::Object* landFillButton = nullptr;
};

// Creates "LevelManager" and "LandFillManager" at the scene root, and the level display and
// the land-fill button under the canvas (the number badge is named
// ParticleManager::kLevelBadgeName, so level-points flights land on it), placed under the screen
// panels so every screen draws over them. When the panels already exist, the land-fill screen gets
// its video offer and the land-fill tutorial screen its text and self-closing script.
LevelsScene buildLevels(engine::Scene& scene, engine::Object* canvas, const LevelsContent& content);
// With content/levels.json; throws engine::AssetError when it is not valid.
LevelsScene buildLevels(engine::Scene& scene, engine::Object* canvas);

}  // namespace Corvantis
