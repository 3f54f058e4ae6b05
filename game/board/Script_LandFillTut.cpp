#include "game/board/Script_LandFillTut.h"

#include "engine/world.h"
#include "game/board/LevelManager.h"
#include "game/screens/GUIManager.h"

namespace Corvantis {

void Script_LandFillTut::onEnable() {
    if (!engine::prefs().hasKey(LevelManager::kAutoFillTutorialShownKey)) return;
    // Panels are enabled at load before the screen manager has stacked anything; going back
    // then would pop nothing and only report an error.
    GUIManager* gui = GUIManager::Instance();
    if (!gui || gui->navPanel.empty()) return;
    gui->Back();
}

}  // namespace Corvantis
