#pragma once
// The main screen's frame around the board: the top bar behind the level display, the coins
// and the top buttons, and the icons of the main screen's buttons.
#include "engine/object.h"
#include "engine/scene.h"

namespace Corvantis {

inline constexpr const char* kTopBarName = "Image_TopBar";
// How far the top bar reaches down from the top of the canvas.
inline constexpr float kTopBarHeight = 156;
// Which picture each button of the main screen and the bottom bar shows.
inline constexpr const char* kButtonIconsFile = "button_icons.json";

// Build it after the level display, the coins display and the main menu's buttons.
void buildLook(engine::Scene& scene, engine::Object* canvas);

}  // namespace Corvantis
