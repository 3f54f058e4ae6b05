/*
 * Creation marks the object to survive scene loads and claims the shared handle; destruction
 * releases that handle.
 */
#include "game/ads/TKCrossPromoBannerCanvasScript.h"

#include "engine/world.h"

namespace Corvantis {

void TKCrossPromoBannerCanvasScript::onCreate() {
    object()->keepOnLoad();
    engine::claimInstance(first, this);
}

void TKCrossPromoBannerCanvasScript::onDestroy() {
    engine::releaseInstance(first, this);
}

}  // namespace Corvantis
