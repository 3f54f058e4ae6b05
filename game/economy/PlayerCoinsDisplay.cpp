/*
 * Finds its label at start, then each frame formats one of two amounts through the shared shown_
 * formatter.
 */
#include "game/economy/PlayerCoinsDisplay.h"

#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/NumberText.h"

namespace Corvantis {

void PlayerCoinsDisplay::onStart() {
    coinsText = getComponent<engine::Text>();
}

void PlayerCoinsDisplay::onUpdate() {
    engine::Text* text = coinsText.get();
    if (!text) return;
    GameData* data = DataProvider::data();
    if (display == CoinsDisplayMode::totalCoins) {
        // Without game data the old text stays, whereas a missing grid below shows a rate of zero.
        if (data) text->text = shown_.of(static_cast<float>(data->playerCoins()));
        return;
    }
    GridManager* grid = GridManager::instance.get();
    text->text = shown_.of(grid ? grid->CoinsPerSec() : 0.0f);
    text->color = data && data->playerCoinsMultiplier() >= 2 ? kDoubled : kNormal;
}

}  // namespace Corvantis
