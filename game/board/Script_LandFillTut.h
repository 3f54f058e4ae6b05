#pragma once
// On the land-fill tutorial screen: the screen is meant to be seen once, so every showing after
// the first closes it at once.
#include "engine/object.h"

namespace Corvantis {

class Script_LandFillTut : public engine::ComponentOf<Script_LandFillTut> {
  public:
    Script_LandFillTut() { setWantsUpdate(false); }

    void onEnable() override;
};

}  // namespace Corvantis
