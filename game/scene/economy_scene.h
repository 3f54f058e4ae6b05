#pragma once
// The economy part of the game scene: the coin doubler and welcome-back offer, the coin labels,
// the gift box timer and its button, the starter pack's window and screen, the settings and rate
// screens, and the item-information pop-up. The managers sit on scene-root objects that stay
// active (every panel is hidden at start, which would stop their ticks); their labels and
// buttons sit on the screens.
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/scene.h"

namespace Corvantis {

class Coin2XManager;
class GiftBoxTimer;
class PlayerCoinsDisplay;
class SettingsManager;
class StarterPackManager;
class WelcomeBackScreen;

inline constexpr const char* kEconomyFile = "economy.json";

// Object names in the built scene.
inline constexpr const char* kCoin2XManagerName = "Coin2XManager";
inline constexpr const char* kGiftBoxTimerName = "GiftBoxTimer";
inline constexpr const char* kStarterPackManagerName = "StarterPackManager";
inline constexpr const char* kSettingsManagerName = "SettingsManager";
inline constexpr const char* kNotificationsName = "TKNotificationsManager";
inline constexpr const char* kTotalCoinsName = "Text_TotalCoins";
inline constexpr const char* kCoinPerSecName = "Text_CoinPerSec";
inline constexpr const char* kItemInformationName = "ItemInformation";

struct EconomyContent {
    double maxHours = 8;
    double startRewardMaxHours = 3;
    double hoursToShowFor = 24;
};

// Validates content/economy.json. Throws engine::AssetError naming the file and the field.
EconomyContent parseEconomyContent(const nlohmann::json& doc);
const EconomyContent& loadEconomyContent();

struct EconomyScene {
    Coin2XManager* coins = nullptr;
    GiftBoxTimer* gift = nullptr;
    StarterPackManager* starterPack = nullptr;
    SettingsManager* settings = nullptr;
    PlayerCoinsDisplay* totalCoins = nullptr;
    PlayerCoinsDisplay* coinPerSec = nullptr;
    WelcomeBackScreen* welcomeBack = nullptr;
    engine::Object* itemInformation = nullptr;
};

// Build after the screens, the effects and the services: it fills their panels, lists the
// item information's source with the effects and hangs the badge on the store button.
EconomyScene buildEconomy(engine::Scene& scene, engine::Object* canvas,
                          const EconomyContent& content);
// With content/economy.json; throws engine::AssetError when it is not valid.
EconomyScene buildEconomy(engine::Scene& scene, engine::Object* canvas);

}  // namespace Corvantis
