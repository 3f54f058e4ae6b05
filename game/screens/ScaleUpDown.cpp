/*
 * Keeps a pulse going by chaining two scale tweens. Each leg ends by sending the object a message
 * by name, and the handler for that name starts the opposite leg. The id of the latest tween is
 * kept so that disabling can kill it.
 */
#include "game/screens/ScaleUpDown.h"

#include "engine/world.h"

namespace Corvantis {

void ScaleUpDown::onEnable() {
    ht = TweenArgs{};
    ScaleBig();
}

// Value tweens do not stop with their object, so the pulse ends here rather than running on
// while hidden.
void ScaleUpDown::onDisable() {
    if (tween_ != 0) world().service<engine::TweenRunner>().kill(tween_);
    tween_ = 0;
}

bool ScaleUpDown::onMessage(std::string_view name) {
    if (name == "ToBigDone") {
        ToBigDone();
        return true;
    }
    if (name == "ToNormalDone") {
        ToNormalDone();
        return true;
    }
    return false;
}

void ScaleUpDown::ToBigDone() {
    // A message arriving once the behaviour is disabled must not start another leg, or the pulse
    // would go on while hidden.
    if (isActiveAndEnabled()) ScaleNormal();
}

void ScaleUpDown::ToNormalDone() {
    if (isActiveAndEnabled()) ScaleBig();
}

void ScaleUpDown::ScaleBig() {
    ht = TweenArgs{bigScale, 0.5f, "ToBigDone", engine::Ease::Linear};
    startTween();
}

void ScaleUpDown::ScaleNormal() {
    ht = TweenArgs{normalScale, 0.5f, "ToNormalDone", engine::Ease::Linear};
    startTween();
}

void ScaleUpDown::startTween() {
    engine::Handle<engine::Object> target(object());
    // Copied for the callback, because the shared arguments are refilled for the next leg.
    std::string done = ht.oncomplete;
    tween_ = world().service<engine::TweenRunner>().scaleTo(
        *object(), ht.scale, ht.time, ht.easetype, [target, done] {
            if (engine::Object* o = target.get()) o->sendMessage(done);
        });
}

}  // namespace Corvantis
