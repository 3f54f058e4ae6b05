#pragma once
// The unit store's screen (its rows, the gift box button's two looks) and, in debug builds, the
// hidden corner buttons of the settings screen.
#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/scene.h"

namespace Corvantis {

inline constexpr const char* kStoreFile = "store.json";
inline constexpr const char* kSecretSettingsFile = "secret_settings.json";
inline constexpr const char* kStoreItemsName = "Grid_StoreItems";
inline constexpr const char* kSecretSettingsName = "SecretSettings";

// The hidden settings screen is part of debug builds only.
#ifdef CORVANTIS_SECRET_SETTINGS
inline constexpr bool kSecretSettingsBuilt = true;
#else
inline constexpr bool kSecretSettingsBuilt = false;
#endif

struct StoreContent {
    // The unit id of each store row, in designer order; row i is crate level i's row.
    std::vector<int> rowUnits;
};

// Checks the rows against the unit table: every id is a unit, and every crate level the game
// reaches has its row. Throws engine::AssetError.
StoreContent parseStoreContent(const nlohmann::json& doc, int unitCount);
// Tap counts of the four corners, top left, top right, bottom left, bottom right.
std::array<int, 4> parseSecretSettings(const nlohmann::json& doc);

// Fills the store panel and the settings screen's corners (debug builds); call after the
// economy's screens.
void buildStore(engine::Scene& scene, engine::Object* canvas);

}  // namespace Corvantis
