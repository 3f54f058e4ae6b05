#pragma once
// Restarts a chosen set of UI tweens every time its object is enabled, so a panel animates in
// each time it opens, not only the first.
#include <vector>

#include "engine/object.h"
#include "engine/tween.h"

namespace Corvantis {

class TKResetAndPlayComponents : public engine::ComponentOf<TKResetAndPlayComponents> {
  public:
    TKResetAndPlayComponents() { setWantsUpdate(false); }

    std::vector<engine::Handle<engine::ScaleTween>> tweenScaleComponents;
    std::vector<engine::Handle<engine::PositionTween>> tweenPositionComponents;
    std::vector<engine::Handle<engine::RotationTween>> tweenRotationComponents;
    std::vector<engine::Handle<engine::AlphaTween>> tweenAlphaComponents;

    void onEnable() override;
    void remapReferences(const engine::CloneMap& m) override;
};

}  // namespace Corvantis
