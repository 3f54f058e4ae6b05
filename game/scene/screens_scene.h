#pragma once
// The screen panels of the game scene: one panel per ScreenId directly under the canvas, and
// the screen manager that stacks them. Build them after the board so they draw above it.
#include <string>

#include "engine/object.h"
#include "game/screens/ScreenId.h"

namespace Corvantis {

// Object name of a screen's panel: "Panel_" and the id's name ("Panel_MessagePanel").
std::string panelName(ScreenId id);

// The panel of a screen directly under the canvas, active or not; null when there is none.
engine::Object* findPanel(const engine::Object* canvas, ScreenId id);

// The canvas order of the notice that a link could not be opened: above the services' pop-ups.
inline constexpr int kLinkNoticeCanvasOrder = 70;

// Creates one panel per ScreenId under the canvas and the "GUIManager" object at the scene root,
// and the "LinkNotice" canvas.
// The main menu is a transparent full screen and the first screen, so the board under it stays
// visible and takes input; its bottom bar "BottomUI" holds the buttons that open screens.
void buildScreens(engine::Object* canvas);

}  // namespace Corvantis
