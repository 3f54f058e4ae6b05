#include "game/economy/ShopManager.h"

#include "engine/world.h"

namespace Corvantis {

void ShopManager::onCreate() {
    engine::claimInstance(instance, this);
}
void ShopManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

}  // namespace Corvantis
