#pragma once
// The player's progress: one designer asset whose every value lives in the preference store
// under a fixed prefix followed by the asset's name. The fields hold the first-run values and
// are never changed by the setters, so a missing key always reads as the designer's value.
#include <limits>
#include <string>
#include <string_view>

#include "engine/prefs.h"

namespace Corvantis {

class GameData {
  public:
    GameData() { setName({}); }

    // First-run values, in the order of their keys.
    // Coins are held in double precision: a float stops counting income long before unit prices
    // stop growing. They are stored as a real number, as before.
    double _playerCoins = 0;
    int _playerCoinsMultiplier = 1;
    int _currentBoxLevel = 0;
    int _highestUnitUnlocked = 0;
    int _boxIAPMultiplier = 1;
    int _giftProbMultiplier = 1;
    int _removeAds = 0;
    int _currentPlayerLevelIndex = 0;
    int _playerLevelValue = 1;
    int _maxGridSlots = 6;
    // The slot counts the board layout covers, from its first and last rows (set when the
    // content is installed). A stored count below 1 or not an integer reads as the lower one, a
    // count above the upper one as the upper one: such a board would have no slot or no cell size.
    int gridSlotsLowest = 1;
    int gridSlotsHighest = std::numeric_limits<int>::max();

    const std::string& name() const { return name_; }
    // The name is part of every key, so two assets keep separate progress.
    void setName(std::string name);
    // Prefix followed by the asset's name.
    std::string key(std::string_view prefix) const;

    // Each getter reads the store on every call; a missing key reads as the field and is written
    // under its key on that first read. Each setter writes the store at once.
    // A stored value that is not finite reads as 0, with a warning, and is replaced by 0.
    double playerCoins() const;
    void setPlayerCoins(double value);
    int playerCoinsMultiplier() const;
    void setPlayerCoinsMultiplier(int value);
    int currentBoxLevel() const;
    void setCurrentBoxLevel(int value);
    int highestUnitUnlocked() const;
    void setHighestUnitUnlocked(int value);
    int boxIAPMultiplier() const;
    void setBoxIAPMultiplier(int value);
    int giftProbMultiplier() const;
    void setGiftProbMultiplier(int value);
    int removeAds() const;
    void setRemoveAds(int value);
    int currentPlayerLevelIndex() const;
    void setCurrentPlayerLevelIndex(int value);
    int playerLevelValue() const;
    void setPlayerLevelValue(int value);
    int maxGridSlots() const;
    void setMaxGridSlots(int value);
    // Video counters of the shop's offers; they have no field and start at 0.
    int playerFasterCreateVideoCount() const;
    void setPlayerFasterCreateVideoCount(int value);
    int playerBetterGratesVideoCount() const;
    void setPlayerBetterGratesVideoCount(int value);
    int playerMoreMysteryVideoCount() const;
    void setPlayerMoreMysteryVideoCount(int value);

    // Key prefixes, in declaration order.
    static constexpr std::string_view kPrefixes[] = {"playerCoins",
                                                     "playerCoinsMultiplier",
                                                     "currentBoxLevel",
                                                     "highestUnitUnlocked",
                                                     "boxIAPMultiplier",
                                                     "giftProbMultiplier",
                                                     "removeAds",
                                                     "currentPlayerLevelIndex",
                                                     "playerLevelValue",
                                                     "maxGridSlots",
                                                     "playerFasterCreateVideoCount",
                                                     "playerBetterGratesVideoCount",
                                                     "playerMoreMysteryVideoCount"};
    static constexpr int kKeyCount = sizeof(kPrefixes) / sizeof(kPrefixes[0]);
    // The full key of entry i of kPrefixes.
    const std::string& keyAt(int i) const { return keys_[i].str(); }

  private:
    int readInt(int index, int def) const;
    void writeInt(int index, int value) const;
    std::string name_;
    // Remembered keys: the getters run every frame.
    engine::PrefKey keys_[kKeyCount];
};

}  // namespace Corvantis
