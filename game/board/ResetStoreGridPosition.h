#pragma once
// Puts the store's item grid back to its start and moves a tutorial pointer onto its target,
// whenever it is enabled.
#include "engine/object.h"

namespace Corvantis {

class ResetStoreGridPosition : public engine::ComponentOf<ResetStoreGridPosition> {
  public:
    ResetStoreGridPosition() { setWantsUpdate(false); }

    engine::Handle<engine::Object> storeGrid;
    engine::Handle<engine::Object> tutorialObject;
    engine::Handle<engine::Object> targetObject;

    void onEnable() override;
    void remapReferences(const engine::CloneMap& map) override {
        map.remap(storeGrid);
        map.remap(tutorialObject);
        map.remap(targetObject);
    }
};

}  // namespace Corvantis
