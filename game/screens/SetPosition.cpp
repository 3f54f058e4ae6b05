/*
 * Copies the target's position once per enabling; later movement of the target is not followed.
 */
#include "game/screens/SetPosition.h"

#include "engine/ui.h"

namespace Corvantis {

void SetPosition::onEnable() {
    if (engine::Object* t = target.get())
        engine::setWorldPosition(*object(), engine::worldPosition(*t));
}

}  // namespace Corvantis
