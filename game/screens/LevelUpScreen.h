#pragma once
// The level screen of the bottom bar: the player's level, its points bar and what reaching the
// next level brings. It reads the level manager and the board; it changes nothing.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

class LevelUpScreen : public engine::ComponentOf<LevelUpScreen> {
  public:
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> pointsText;
    engine::Handle<engine::Image> pointsBar;
    engine::Handle<engine::Text> nextText;

    // What the next level brings, as the screen words it.
    static std::string NextLevelText();
    // Board slots the next level-up adds: one, two while the new level index is 18 to 25, none
    // once the board is at its largest.
    static int SlotsNextLevelAdds();

    void onEnable() override { refresh(); }
    // Points may land while it is open.
    void onUpdate() override { refresh(); }
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(levelText);
        m.remap(pointsText);
        m.remap(pointsBar);
        m.remap(nextText);
    }

  private:
    void refresh();
};

}  // namespace Corvantis
