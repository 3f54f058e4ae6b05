/*
 * Compares four tap counts with the combination each frame; one tap too many breaks the match
 * until the screen is shown again.
 */
#include "game/economy/Script_Secret_SettingsScreen.h"

#include "game/board/DataProvider.h"

namespace Corvantis {

void Script_Secret_SettingsScreen::onEnable() {
    topLeft = topRight = bottomLeft = bottomRight = 0;
}

void Script_Secret_SettingsScreen::onUpdate() {
    if (std::array<int, 4>{topLeft, topRight, bottomLeft, bottomRight} != targets) return;
    if (DataProvider* data = DataProvider::instance.get()) data->TestCurrency(kCoinsPerFrame);
}

}  // namespace Corvantis
