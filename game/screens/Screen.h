#pragma once
// Marks a panel directly under a canvas as a screen the screen manager can stack.
#include "engine/object.h"
#include "game/screens/ScreenId.h"

namespace Talvesk::UI {

class Screen : public engine::ComponentOf<Screen> {
  public:
    Screen() { setWantsUpdate(false); }

    ScreenId screenName = ScreenId::MainMenu;
    bool fullScreen = false;   // hides the panel under it; a pop-up overlays it instead
    bool firstScreen = false;  // the bottom of the stack at start
};

}  // namespace Talvesk::UI

namespace Corvantis {
using Talvesk::UI::Screen;
}  // namespace Corvantis
