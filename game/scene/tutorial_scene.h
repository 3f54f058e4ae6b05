#pragma once
// The first-run tutorial of the game scene: the "TutorialManager" object at the scene root and
// its panels under the "Tutorial" holder, the canvas's last child, so they draw above the board
// and the screens.
//
// Part 1: the crate button, the crates under the two overlays on the first two slots, the merge
// of the two units, then the closing panel. Part 2: two notes on spending and merging. Every
// panel is saved inactive; the new-unit pop-up's close button also tells the tutorial.
#include "engine/object.h"
#include "engine/scene.h"

namespace Corvantis {

class TutorialManager;

inline constexpr const char* kTutorialManagerName = "TutorialManager";
inline constexpr const char* kTutorialHolderName = "Tutorial";

struct TutorialScene {
    TutorialManager* manager = nullptr;
    engine::Object* holder = nullptr;
};

// Build it after the board, the crates and the screens: it finds the first two slots, the crate
// button, the main menu's bottom bar and store button and the new-unit pop-up by name. A part
// that is missing leaves its step without a spotlight, never without its panel.
TutorialScene buildTutorial(engine::Scene& scene, engine::Object* canvas);

}  // namespace Corvantis
