#pragma once
// The board of the game scene: the data root and unit manager, the board rectangle with its
// grid layout, grid manager and 40 slots, and the inactive unit-piece template.
#include "engine/object.h"
#include "engine/scene.h"

namespace Corvantis {

struct BoardContent;
class CustomGridLayout;
class DataProvider;
class GridManager;
class UnitManager;

// Object names in the built scene.
inline constexpr const char* kBoardName = "Board";
inline constexpr const char* kBoardManagersName = "BoardManagers";
inline constexpr const char* kBoardTemplatesName = "BoardTemplates";
inline constexpr const char* kUnitTemplateName = "Unit";
inline constexpr const char* kDestinationMarkerName = "Destination";
inline constexpr const char* kHighlightMarkerName = "Highlight";
inline constexpr const char* kUnitPictureName = "Image_Unit";

struct BoardScene {
    engine::Object* board = nullptr;
    engine::Object* managers = nullptr;
    engine::Object* unitTemplate = nullptr;
    GridManager* grid = nullptr;
    CustomGridLayout* layout = nullptr;
    DataProvider* data = nullptr;
    UnitManager* units = nullptr;
};

// Creates "BoardManagers" (DataProvider, UnitManager) and the inactive "BoardTemplates" holder
// with the unit template at the scene root, and "Board" under the canvas: one slot object per
// slot asset, named after it, in board order, each with its destination and highlight markers;
// slots beyond the designer's first-run count start disabled. Build it before the screens so
// they draw above it.
BoardScene buildBoard(engine::Scene& scene, engine::Object* canvas, const BoardContent& content);

}  // namespace Corvantis
