#pragma once
// The starter-pack screen: switches between its starter-pack and mega-pack views; the starter
// pack shows each time the screen opens.
#include "engine/object.h"

namespace Corvantis {

class Script_StarterPack : public engine::ComponentOf<Script_StarterPack> {
  public:
    Script_StarterPack() { setWantsUpdate(false); }

    engine::Handle<engine::Object> starterPack, megaPack;

    void Button_TryStarterPackClicked();
    void Button_TryMegaPackClicked();

    void onEnable() override { Button_TryStarterPackClicked(); }
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(starterPack);
        m.remap(megaPack);
    }
};

}  // namespace Corvantis
