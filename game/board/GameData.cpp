/*
 * Keeps the player's progress in the preference store and holds no running copy of it: getters
 * read the store, setters write it. The name must be set first, because setName builds the keys
 * that all the reads and writes pick by KeyIndex. Integers pass through readInt and writeInt;
 * coins and the slot count have their own getters because a stored value may be unusable there and
 * has to be replaced or bounded. The getters are const, yet the first read of a missing key writes
 * its first-run value to the store.
 */
#include "game/board/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/console.h"
#include "engine/world.h"

namespace Corvantis {

namespace {
// Each enumerator is an index into keys_, which setName fills from kPrefixes, so both lists must
// keep the same order. kMaxGridSlots is 9 and kPrefixes[9] is "maxGridSlots"; an entry added to
// one list alone would shift later values onto the wrong keys.
enum KeyIndex {
    kCoins,
    kCoinsMultiplier,
    kBoxLevel,
    kHighestUnit,
    kBoxIAP,
    kGiftProb,
    kRemoveAds,
    kLevelIndex,
    kLevelValue,
    kMaxGridSlots,
    kFasterVideos,
    kBetterVideos,
    kMysteryVideos,
};
}  // namespace

// name_ is assigned before the loop because key() appends it. Values stored under an earlier name
// stay under their old keys; nothing is carried over.
void GameData::setName(std::string name) {
    name_ = std::move(name);
    for (int i = 0; i < kKeyCount; ++i) keys_[i] = engine::PrefKey(key(kPrefixes[i]));
}

std::string GameData::key(std::string_view prefix) const {
    std::string k(prefix);
    k += name_;
    return k;
}

int GameData::readInt(int index, int def) const {
    auto& prefs = engine::prefs();
    const engine::PrefKey& k = keys_[index];
    // One lookup for a stored value; the sentinel sends only a missing key to the second.
    constexpr int kNone = std::numeric_limits<int>::min();
    const int v = prefs.getInt(k, kNone);
    if (v != kNone) return v;
    if (!prefs.hasKey(k)) {
        prefs.setInt(k, def);
        return def;
    }
    // Reached when the key exists but the first read gave the sentinel: either the stored number
    // is the lowest int itself, or getInt fell back to its default. Asking again with def returns
    // the stored number in the first case and def in the second, and leaves the store as it is.
    return prefs.getInt(k, def);
}

void GameData::writeInt(int index, int value) const {
    engine::prefs().setInt(keys_[index], value);
}

double GameData::playerCoins() const {
    auto& prefs = engine::prefs();
    const engine::PrefKey& k = keys_[kCoins];
    if (!prefs.hasKey(k)) {
        prefs.setDouble(k, _playerCoins);
        return _playerCoins;
    }
    const double coins = prefs.getDouble(k, _playerCoins);
    if (std::isfinite(coins)) return coins;
    // Income added to an infinity or NaN would never count again.
    engine::Console::warning("game data: the stored coins \"" + k.str() +
                             "\" are not a finite number (" + std::to_string(coins) +
                             "); they read as 0");
    // Replacing the bad value also keeps the warning from repeating on the next read.
    prefs.setDouble(k, 0);
    return 0;
}
void GameData::setPlayerCoins(double value) {
    engine::prefs().setDouble(keys_[kCoins], value);
}

int GameData::playerCoinsMultiplier() const {
    return readInt(kCoinsMultiplier, _playerCoinsMultiplier);
}
void GameData::setPlayerCoinsMultiplier(int value) {
    writeInt(kCoinsMultiplier, value);
}
int GameData::currentBoxLevel() const {
    return readInt(kBoxLevel, _currentBoxLevel);
}
void GameData::setCurrentBoxLevel(int value) {
    writeInt(kBoxLevel, value);
}
int GameData::highestUnitUnlocked() const {
    return readInt(kHighestUnit, _highestUnitUnlocked);
}
void GameData::setHighestUnitUnlocked(int value) {
    writeInt(kHighestUnit, value);
}
int GameData::boxIAPMultiplier() const {
    return readInt(kBoxIAP, _boxIAPMultiplier);
}
void GameData::setBoxIAPMultiplier(int value) {
    writeInt(kBoxIAP, value);
}
int GameData::giftProbMultiplier() const {
    return readInt(kGiftProb, _giftProbMultiplier);
}
void GameData::setGiftProbMultiplier(int value) {
    writeInt(kGiftProb, value);
}
int GameData::removeAds() const {
    return readInt(kRemoveAds, _removeAds);
}
void GameData::setRemoveAds(int value) {
    writeInt(kRemoveAds, value);
}
int GameData::currentPlayerLevelIndex() const {
    return readInt(kLevelIndex, _currentPlayerLevelIndex);
}
void GameData::setCurrentPlayerLevelIndex(int value) {
    writeInt(kLevelIndex, value);
}
int GameData::playerLevelValue() const {
    return readInt(kLevelValue, _playerLevelValue);
}
void GameData::setPlayerLevelValue(int value) {
    writeInt(kLevelValue, value);
}
int GameData::maxGridSlots() const {
    auto& prefs = engine::prefs();
    const engine::PrefKey& k = keys_[kMaxGridSlots];
    constexpr int kNone = std::numeric_limits<int>::min();
    const int v = prefs.getInt(k, kNone);
    if (v == kNone && !prefs.hasKey(k)) {
        prefs.setInt(k, _maxGridSlots);
        return _maxGridSlots;
    }
    // Only the returned count is bounded; the stored one stays. With bounds 1 and 40, a stored 0
    // reads as 1 and a stored 55 as 40.
    if (v < 1) return gridSlotsLowest;  // also a value of another type
    return std::min(v, gridSlotsHighest);
}
void GameData::setMaxGridSlots(int value) {
    writeInt(kMaxGridSlots, value);
}
int GameData::playerFasterCreateVideoCount() const {
    return readInt(kFasterVideos, 0);
}
void GameData::setPlayerFasterCreateVideoCount(int value) {
    writeInt(kFasterVideos, value);
}
int GameData::playerBetterGratesVideoCount() const {
    return readInt(kBetterVideos, 0);
}
void GameData::setPlayerBetterGratesVideoCount(int value) {
    writeInt(kBetterVideos, value);
}
int GameData::playerMoreMysteryVideoCount() const {
    return readInt(kMysteryVideos, 0);
}
void GameData::setPlayerMoreMysteryVideoCount(int value) {
    writeInt(kMysteryVideos, value);
}

}  // namespace Corvantis
