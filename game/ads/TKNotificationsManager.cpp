#include "game/ads/TKNotificationsManager.h"

#include "engine/world.h"

namespace Corvantis {

void TKNotificationsManager::onCreate() {
    engine::claimInstance(instance, this);
}
void TKNotificationsManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

}  // namespace Corvantis
