#pragma once
// The achievements part of the game scene: the manager with the sets from content/, the list
// screen's rows and their template, the achievements button with its badge on the main menu,
// and the two self-closing notices. Build it after the screen panels exist.
#include "engine/object.h"
#include "engine/scene.h"

namespace Corvantis {

// Object names others may look for.
inline constexpr const char* kAchievementsManagerName = "AchievementsManager";
inline constexpr const char* kAchievementItemTemplateName = "AchievementItem";
inline constexpr const char* kAchievementsGridName = "Grid_Achievements";
inline constexpr const char* kAchievementsButtonName = "Button_Achievements";

// Fills the Achievements, AchievementUnlocked and ShowAdsTip panels under the canvas and creates
// the "AchievementsManager" object at the scene root. Throws engine::AssetError when
// content/achievements.json is not valid.
void buildAchievements(engine::Scene& scene, engine::Object* canvas);

}  // namespace Corvantis
