/*
 * Each button shows one view and hides the other; a view whose object is missing is skipped.
 */
#include "game/economy/Script_StarterPack.h"

namespace Corvantis {

namespace {
void show(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.get()) p->setActive(on);
}
}  // namespace

void Script_StarterPack::Button_TryStarterPackClicked() {
    show(starterPack, true);
    show(megaPack, false);
}

void Script_StarterPack::Button_TryMegaPackClicked() {
    show(starterPack, false);
    show(megaPack, true);
}

}  // namespace Corvantis
