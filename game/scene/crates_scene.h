#pragma once
// The crates of the game scene: the crate spawner with its templates from content/crates.json,
// the crate button below the board (timer text, time bar, board-full notice, tap hand), the
// automatic-merge label beside it, and the reveal panel of the mystery and gift crates.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/scene.h"

namespace Corvantis {

struct BoardContent;
class BoxManager;
class GiftboxPanel;

inline constexpr const char* kCratesFile = "crates.json";

// Object names in the built scene.
inline constexpr const char* kBoxManagerName = "BoxManager";
inline constexpr const char* kCrateTemplatesName = "CrateTemplates";
inline constexpr const char* kCrateButtonName = "Button_Crate";
inline constexpr const char* kAutoMergeLabelName = "Text_AutoMerge";

// How one crate template looks: a picture from content/ or, without the file, a badge.
struct CrateLook {
    std::string sprite;
    std::string label;
    engine::Color color;
    std::string picture;  // a name of content/pictures.json; empty: the badge of label and color
};

struct CrateContent {
    float boxSpawnInterval = 10;
    engine::Vec2 offset{0, -10};
    float idleAnimationLength = 0.6f;
    std::vector<CrateLook> normal;  // one per crate level
    CrateLook mystery, gift, freeVideo;
};

// Validates the document against the board's content (every crate level needs the unit above
// it, the first-run crate level a template). Throws engine::AssetError naming the field.
CrateContent parseCrateContent(const nlohmann::json& doc, const BoardContent& board);
// content/crates.json, checked against the board's content.
CrateContent loadCrateContent(const BoardContent& board);

struct CratesScene {
    BoxManager* manager = nullptr;
    engine::Object* templates = nullptr;
    engine::Object* button = nullptr;
    engine::Object* autoMergeLabel = nullptr;
    GiftboxPanel* panel = nullptr;  // null when the screens were not built
};

// Creates "BoxManager" and the inactive "CrateTemplates" at the scene root, the crate button and
// the automatic-merge label on the main menu (on the canvas without one), and fills the
// MystryGiftBox panel. Build it after the board and the screens.
CratesScene buildCrates(engine::Scene& scene, engine::Object* canvas);
CratesScene buildCrates(engine::Scene& scene, engine::Object* canvas, const CrateContent& content);

}  // namespace Corvantis
