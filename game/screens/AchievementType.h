#pragma once
// The seven kinds of activity an achievement counts. Passed between subsystems as a 32-bit
// integer, so the values keep their order and numbers.
#include <array>
#include <cstdint>
#include <string_view>

namespace Corvantis {

enum class AchievementType : std::int32_t {
    UNLOCK = 0,
    REACH = 1,
    BUY = 2,
    MERGE = 3,
    TAP = 4,
    OPENCRATE = 5,
    OPENMYSTERY = 6,
};

inline constexpr int kAchievementTypeCount = 7;

// The values' names, in order (content/ names types by these).
inline constexpr std::array<std::string_view, kAchievementTypeCount> kAchievementTypeNames{
    "UNLOCK", "REACH", "BUY", "MERGE", "TAP", "OPENCRATE", "OPENMYSTERY"};

// False for a number that names no type.
inline constexpr bool isAchievementType(AchievementType type) {
    const auto v = static_cast<std::int32_t>(type);
    return v >= 0 && v < kAchievementTypeCount;
}

}  // namespace Corvantis
