#include "game/economy/StoreChangeIcon.h"

#include "engine/world.h"

namespace Corvantis {

void StoreChangeIcon::onCreate() {
    engine::claimInstance(Instance, this);
}
void StoreChangeIcon::onDestroy() {
    engine::releaseInstance(Instance, this);
}

}  // namespace Corvantis
