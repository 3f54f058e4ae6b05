/*
 * Resets the store grid before placing the tutorial pointer, so a target inside the grid is
 * measured at its final position.
 */
#include "game/board/ResetStoreGridPosition.h"

#include "engine/ui.h"

namespace Corvantis {

void ResetStoreGridPosition::onEnable() {
    if (engine::Object* grid = storeGrid.get()) {
        engine::setLocalPosition(*grid, {0, 0});
        // The two-value position above carries no depth.
        grid->rect().localZ = 0;
    }
    engine::Object* pointer = tutorialObject.get();
    engine::Object* target = targetObject.get();
    if (pointer && target) engine::setWorldPosition(*pointer, engine::worldPosition(*target));
}

}  // namespace Corvantis
