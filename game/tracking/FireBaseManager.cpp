#include "game/tracking/FireBaseManager.h"

#include "engine/world.h"

namespace Corvantis {

void FireBaseManager::LogScreen(std::string_view eventName) {
    if (auto* self = instance.get()) self->logged.emplace_back(eventName);
}

void FireBaseManager::onCreate() {
    if (engine::claimInstance(instance, this)) object()->keepOnLoad();
}

void FireBaseManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

}  // namespace Corvantis
