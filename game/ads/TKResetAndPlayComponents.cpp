/*
 * Sends four tween lists through one template, scale first and alpha last, skipping handles whose
 * tween is gone. Remapping covers the same lists, so a further list needs a line in both methods.
 */
#include "game/ads/TKResetAndPlayComponents.h"

namespace Corvantis {

namespace {

template <class T>
void replay(std::vector<engine::Handle<T>>& tweens) {
    for (auto& h : tweens) {
        if (T* t = h.get()) {
            t->ResetToBeginning();
            t->PlayForward();
        }
    }
}

}  // namespace

void TKResetAndPlayComponents::onEnable() {
    replay(tweenScaleComponents);
    replay(tweenPositionComponents);
    replay(tweenRotationComponents);
    replay(tweenAlphaComponents);
}

void TKResetAndPlayComponents::remapReferences(const engine::CloneMap& m) {
    m.remap(tweenScaleComponents);
    m.remap(tweenPositionComponents);
    m.remap(tweenRotationComponents);
    m.remap(tweenAlphaComponents);
}

}  // namespace Corvantis
