#pragma once
// A developer's shortcut on the settings screen: four corner buttons count taps, and while the
// four counts equal the combination every frame adds a huge amount of coins. The counts start
// again each time the screen is shown.
#include <array>

#include "engine/object.h"

namespace Corvantis {

class Script_Secret_SettingsScreen : public engine::ComponentOf<Script_Secret_SettingsScreen> {
  public:
    static constexpr float kCoinsPerFrame = 1e24f;

    int topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
    // The combination, in the same order as the counters.
    std::array<int, 4> targets{};

    void Button_TopLeftClicked() { ++topLeft; }
    void Button_TopRightClicked() { ++topRight; }
    void Button_BottomLeftClicked() { ++bottomLeft; }
    void Button_BottomRightClicked() { ++bottomRight; }

    void onEnable() override;
    void onUpdate() override;
};

}  // namespace Corvantis
