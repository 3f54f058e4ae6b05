#pragma once
// A short self-closing notice: the achievement-unlocked screen, labelled with the tier's name,
// and the ad-tip screen shown before an interstitial. Each time its screen shows, the notice
// plays its entry tweens and goes back after a while unless another screen is above it.
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace Corvantis {

class Script_AchievementUnlocked : public engine::ComponentOf<Script_AchievementUnlocked> {
  public:
    Script_AchievementUnlocked() { setWantsUpdate(false); }

    // How long each notice stays before it goes back by itself, in game seconds.
    static constexpr float kAchievementShowSeconds = 1.8f;
    static constexpr float kAdsTipShowSeconds = 2.5f;

    engine::Handle<engine::Object> container;  // the moving part: two position tweens
    engine::Handle<engine::Object> overlay;    // the backdrop: two alpha tweens
    engine::Handle<engine::Text> text_label_achievementName;

    void SetAchivementName(std::string_view p_achName);
    // The auto-close routine; the notice starts it itself each time it shows.
    engine::Routine Disable();

    void onEnable() override;
    void remapReferences(const engine::CloneMap& m) override;

  private:
    engine::Routine AutoCloseRoutine();
};

}  // namespace Corvantis
