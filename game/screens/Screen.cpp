/*
 * Maps a screen id to its name by position in a table, so the table must follow the order of the
 * enum's numbers.
 */
#include "game/screens/Screen.h"

#include <array>

namespace Talvesk::UI {

std::string_view ScreenIdName(ScreenId id) {
    static constexpr std::array<std::string_view, kScreenIdCount> names{
        "MainMenu",
        "Store",
        "Settings",
        "NewUnit",
        "MessagePanel",
        "DoubleCoin",
        "EarningOnStart",
        "MystryGiftBox",
        "StarterPack",
        "Shop",
        "WelcomeBack",
        "GiftBoxSuccess",
        "AutoLandFill",
        "Loader",
        "LandFillTUT",
        "LevelUp",
        "CoinsShop",
        "Achievements",
        "AchievementUnlocked",
        "RateUs",
        "VipMember",
        "ShowAdsTip",
    };
    auto i = static_cast<std::int32_t>(id);
    // Id 21 gives "ShowAdsTip"; 22 and NoScreen, which is -1, give an empty view instead of
    // reading outside the table.
    if (i < 0 || i >= kScreenIdCount) return {};
    return names[static_cast<size_t>(i)];
}

}  // namespace Talvesk::UI
