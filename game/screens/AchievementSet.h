#pragma once
// A ladder of achievement tiers from easiest to hardest; only the first unclaimed tier is
// current. The sets and their tiers come from content/achievements.json, loaded once per run and
// validated at load.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/screens/Achievement.h"
#include "game/screens/AchievementType.h"

namespace Corvantis {

class AchievementSet {
  public:
    std::string name;
    AchievementType TYPE = AchievementType::UNLOCK;  // what the set is about; tiers keep their own
    std::vector<Achievement*> ACHIEVEMENTS;          // assets, never owned here

    // Index of the first tier not achieved; the number of tiers when all are.
    int CURRENTACHIEVEMENTINDEX() const;
    // Every tier achieved (an empty set counts as complete).
    bool isACHIEVEMENTSETCOMPLETE() const;
};

inline constexpr const char* kAchievementsFile = "achievements.json";
// The list screen shows a set's third tier and counts the first seven sets by position.
inline constexpr int kMinAchievementSets = kAchievementTypeCount;
inline constexpr int kMinAchievementTiers = 3;

// The sets in list order, loaded from content/ on the first call; later calls return the same
// assets with their in-memory fields.
const std::vector<AchievementSet*>& loadAchievementSets();
// Validates the document and, only when it is valid, installs its assets in place of the loaded
// ones, so nothing may still point at those. Throws engine::AssetError naming the file and field.
const std::vector<AchievementSet*>& installAchievementSets(const nlohmann::json& doc);

}  // namespace Corvantis
