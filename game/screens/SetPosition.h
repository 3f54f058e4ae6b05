#pragma once
// Puts the object on another object's position each time it is shown.
#include "engine/object.h"

namespace Corvantis {

class SetPosition : public engine::ComponentOf<SetPosition> {
  public:
    SetPosition() { setWantsUpdate(false); }

    engine::Handle<engine::Object> target;

    void onEnable() override;
    void remapReferences(const engine::CloneMap& m) override { m.remap(target); }
};

}  // namespace Corvantis
