#pragma once
// One tier of an achievement set: a designer asset with its target and reward factor, and two
// flags in the preference store under keys made of the asset's name, so asset names are unique
// across all tiers.
#include <string>

#include "game/screens/AchievementType.h"

namespace Corvantis {

class Achievement {
  public:
    float ID = 0;  // names the tier's row on the list
    AchievementType TYPE = AchievementType::UNLOCK;
    std::string NAME;
    std::string DESCRIPTION;
    float TARGET = 0;  // the counter value at which the tier is met
    float REWARD = 0;  // coins per second times this is the coin reward

    const std::string& name() const { return name_; }
    void setName(std::string name);

    // Stored as 1 for true and 0 for false; only 1 reads true, and a missing key reads false
    // without being written.
    bool isACHIEVED() const;  // the reward has been claimed
    void setIsACHIEVED(bool value);
    bool isREPORTED() const;  // the notice has been shown for it
    void setIsREPORTED(bool value);

  private:
    std::string name_;
    std::string achievedKey_;
    std::string reportedKey_;
};

}  // namespace Corvantis
