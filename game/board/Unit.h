#pragma once
// One unit level: the designer's values and the two values the store keeps per unit, its price
// and its lock status, under a fixed prefix followed by the unit's id.
#include <string>

#include "engine/ui.h"

namespace Corvantis {

class GameData;

enum class UnitStatus : int { unlocked = 0, locked = 1 };

class Unit {
  public:
    std::string name;
    int id = 1;  // equals the unit's index in the unit table
    // The status at first run, and the last status read or written.
    UnitStatus _status = UnitStatus::unlocked;
    float rewardMoney = 1;
    float rewardTime = 2.5f;  // seconds between two rewards
    float _price = 1;         // the store price at first run
    engine::SpriteRef sprite;
    // The progress whose coin multiplier scales the reward.
    GameData* gameData = nullptr;

    // A missing key reads as the field and is written under its key on that first read.
    UnitStatus status();
    void setStatus(UnitStatus value);
    float price() const;
    void setPrice(float value);
    // The reward before and after the coin multiplier, which is read afresh on every call.
    float rewardCoins() const;
    float perSecondReward() const;
    // The same with the coins multiplier already read (a sum over the board reads it once).
    float perSecondReward(int multiplier) const;
    // Raises the stored price after a purchase by 5180/4500, compounding.
    void BuyUnit();
    // Locks the unit unless it is the first one.
    void Reset();

    std::string statusKey() const { return "unitStatus" + std::to_string(id); }
    std::string priceKey() const { return "unitPrice" + std::to_string(id); }
};

}  // namespace Corvantis
