#pragma once
// The rate screen: its button opens the game's page in the platform store and remembers that
// the player followed it ("RateGame"), so the screen is not offered again.
#include "engine/object.h"

namespace Corvantis {

class Script_RateUsScreen : public engine::ComponentOf<Script_RateUsScreen> {
  public:
    Script_RateUsScreen() { setWantsUpdate(false); }
    static constexpr const char* kRateGameKey = "RateGame";
    void Button_LetsRateClicked();
};

}  // namespace Corvantis
