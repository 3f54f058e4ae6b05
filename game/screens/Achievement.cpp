/*
 * Keeps a tier's claimed and announced flags in the preference store; setName must run before any
 * flag is read or written, since it builds both keys.
 */
#include "game/screens/Achievement.h"

#include "engine/world.h"

namespace Corvantis {

void Achievement::setName(std::string name) {
    name_ = std::move(name);
    // The name "Tap1" gives the key "isAchievementTap1Achieved".
    achievedKey_ = "isAchievement" + name_ + "Achieved";
    reportedKey_ = "isAchievement" + name_ + "Reported";
}

bool Achievement::isACHIEVED() const {
    return engine::prefs().getInt(achievedKey_, 0) == 1;
}

void Achievement::setIsACHIEVED(bool value) {
    engine::prefs().setInt(achievedKey_, value ? 1 : 0);
}

bool Achievement::isREPORTED() const {
    return engine::prefs().getInt(reportedKey_, 0) == 1;
}

void Achievement::setIsREPORTED(bool value) {
    engine::prefs().setInt(reportedKey_, value ? 1 : 0);
}

}  // namespace Corvantis
