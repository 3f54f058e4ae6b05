#pragma once
// The coin text that rises over a unit piece each time the unit pays. Showing restarts the rise
// (from the board's current cell size) and plays the coin pop; the end of the fade hides it,
// wired in the scene.
#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace Corvantis {

class Unit;

class CoinPopUp : public engine::ComponentOf<CoinPopUp> {
  public:
    CoinPopUp() { setWantsUpdate(false); }

    engine::Handle<engine::AlphaTween> alphaTween;
    engine::Handle<engine::PositionTween> positionTween;
    engine::Handle<engine::Text> coinText;
    // Start and end of the rise for a cell 200 wide; only the heights follow the cell width.
    engine::Vec3 _from{-30, -20, 0};
    engine::Vec3 _to{-30, 60, 0};

    // Binds the pop-up to the unit and shows its reward.
    void SetCoins(Unit* _unit);
    // Shows (restarting the rise, with the coin pop) or hides the pop-up.
    void SetObjectActive(bool val);
    // The rise's points for the current cell width.
    void SetPoition();

    void onEnable() override { SetPoition(); }
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(alphaTween);
        m.remap(positionTween);
        m.remap(coinText);
    }

  private:
    // Units are designer assets that live for the whole run.
    Unit* unit = nullptr;
    void showReward();
};

}  // namespace Corvantis
