/*
 * Keeps the store badge's state in preferences and has onStart pass the stored value back through
 * ShowStoreChangeIcon, which writes the flag and sets the badge together.
 */
#include "game/economy/StoreChangeIcon.h"

#include <string>

#include "engine/console.h"
#include "engine/world.h"

namespace Corvantis {

bool StoreChangeIcon::storeItemStatus() {
    return engine::prefs().hasKey(kStatusKey);
}

void StoreChangeIcon::setStoreItemStatus(bool value) {
    if (value)
        engine::prefs().setInt(kStatusKey, 1);
    else
        engine::prefs().deleteKey(kStatusKey);
}

void StoreChangeIcon::ShowStoreChangeIcon(bool val) {
    setStoreItemStatus(val);
    // The flag is stored even without a badge object, and the badge follows the value read back.
    if (engine::Object* badge = storeChangeIcon.get()) badge->setActive(storeItemStatus());
}

void StoreChangeIcon::onCreate() {
    engine::claimInstance(Instance, this);
}

void StoreChangeIcon::onStart() {
    const bool status = storeItemStatus();
    engine::Console::info(std::string("storeItemStatus : ") + (status ? "True" : "False"));
    ShowStoreChangeIcon(status);
}

void StoreChangeIcon::onDestroy() {
    engine::releaseInstance(Instance, this);
}

}  // namespace Corvantis
