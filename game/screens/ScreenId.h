#pragma once
// Which panel a screen is. Passed between subsystems as a 32-bit integer, so the values keep
// their order and numbers.
#include <cstdint>
#include <string_view>

namespace Talvesk::UI {

enum class ScreenId : std::int32_t {
    MainMenu = 0,
    Store = 1,
    Settings = 2,
    NewUnit = 3,
    MessagePanel = 4,
    DoubleCoin = 5,
    EarningOnStart = 6,
    MystryGiftBox = 7,
    StarterPack = 8,
    Shop = 9,
    WelcomeBack = 10,
    GiftBoxSuccess = 11,
    AutoLandFill = 12,
    Loader = 13,
    LandFillTUT = 14,
    LevelUp = 15,
    CoinsShop = 16,
    Achievements = 17,
    AchievementUnlocked = 18,
    RateUs = 19,
    VipMember = 20,
    ShowAdsTip = 21,
};

inline constexpr int kScreenIdCount = 22;

// What the screen manager reports when no screen is on top; equal to no panel's id.
inline constexpr ScreenId NoScreen = static_cast<ScreenId>(-1);

// The value's name ("MainMenu"), or an empty view for a number that names no screen.
std::string_view ScreenIdName(ScreenId id);

}  // namespace Talvesk::UI

namespace Corvantis {
using Talvesk::UI::kScreenIdCount;
using Talvesk::UI::NoScreen;
using Talvesk::UI::ScreenId;
using Talvesk::UI::ScreenIdName;
}  // namespace Corvantis
