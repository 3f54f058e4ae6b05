/*
 * Keeps each unit's price and lock status in the preference store and works out its reward rate.
 * The status getter and setter also refresh the field in memory, while the price field stays the
 * first-run default and later prices live in the store alone.
 */
#include "game/board/Unit.h"

#include "engine/world.h"
#include "game/board/GameData.h"

namespace Corvantis {

UnitStatus Unit::status() {
    auto& prefs = engine::prefs();
    const std::string key = statusKey();
    if (!prefs.hasKey(key))
        prefs.setInt(key, static_cast<int>(_status));
    else {
        // Only the two stored codes mean something; anything else reads as the last status.
        const int stored = prefs.getInt(key, static_cast<int>(_status));
        if (stored == static_cast<int>(UnitStatus::unlocked) ||
            stored == static_cast<int>(UnitStatus::locked))
            _status = static_cast<UnitStatus>(stored);
    }
    return _status;
}

void Unit::setStatus(UnitStatus value) {
    _status = value;
    engine::prefs().setInt(statusKey(), static_cast<int>(value));
}

float Unit::price() const {
    auto& prefs = engine::prefs();
    const std::string key = priceKey();
    // Once this first read has stored a price, changing the designer's value no longer affects
    // that player.
    if (!prefs.hasKey(key)) {
        prefs.setFloat(key, _price);
        return _price;
    }
    return prefs.getFloat(key, _price);
}

void Unit::setPrice(float value) {
    engine::prefs().setFloat(priceKey(), value);
}

float Unit::rewardCoins() const {
    const int multiplier = gameData ? gameData->playerCoinsMultiplier() : 1;
    return rewardMoney * static_cast<float>(multiplier);
}

float Unit::perSecondReward() const {
    // The reward time is a divisor and must not be zero; reward 1, multiplier 2 and time 2.5 give
    // 0.8 per second.
    return rewardCoins() / rewardTime;
}

float Unit::perSecondReward(int multiplier) const {
    return rewardMoney * static_cast<float>(multiplier) / rewardTime;
}

void Unit::BuyUnit() {
    // Multiply first, then divide, each rounded to single precision.
    float p = price() * 5180.0f;
    // A stored price of 900 becomes 4,662,000 and then 1036; the next purchase starts from 1036.
    p = p / 4500.0f;
    setPrice(p);
}

void Unit::Reset() {
    if (id >= 1) setStatus(UnitStatus::locked);
}

}  // namespace Corvantis
