/*
 * Shows a panel briefly whenever the platform reports that a URL failed to open. Creation
 * registers a listener that reaches the notice through a handle, and each report raises the panel
 * and starts a routine that lowers it again.
 */
#include "game/screens/LinkNotice.h"

#include "engine/platform.h"
#include "engine/world.h"

namespace Corvantis {

void LinkNotice::onCreate() {
    engine::claimInstance(instance, this);
    engine::Handle<LinkNotice> self(this);
    world().service<engine::Platform>().setUrlFailureListener([self](const std::string&) {
        if (LinkNotice* n = self.get()) n->Show();
    });
}

void LinkNotice::onDestroy() {
    if (instance.get() == this)
        if (auto* platform = world().findService<engine::Platform>())
            platform->setUrlFailureListener(nullptr);
    engine::releaseInstance(instance, this);
}

bool LinkNotice::isShowing() const {
    const engine::Object* o = panel.get();
    return o && o->activeSelf();
}

void LinkNotice::Show() {
    engine::Object* o = panel.get();
    if (!o) return;
    o->setActive(true);
    // A hide timer left from an earlier failure would cut this showing short, so it is stopped
    // first.
    stopAllRoutines();
    startRoutine(hideLater());
}

engine::Routine LinkNotice::hideLater() {
    co_await engine::WaitRealSeconds(kShowSeconds);
    if (engine::Object* o = panel.get()) o->setActive(false);
}

}  // namespace Corvantis
