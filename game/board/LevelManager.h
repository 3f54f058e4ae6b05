#pragma once
// The player's level and its points: the level table, the badge that shows them, and what a
// level-up brings (sound, achievement, shop refresh, more board slots with a message, tracking,
// the one-time land-fill tutorial, the VIP offer and the rate prompt).
//
// Other features read the current row's number:
//     LevelManager* levels = LevelManager::instance.get();
//     int levelNo = levels ? levels->currentLevel().levelNo : 1;
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"

namespace Corvantis {

// One row of the level table.
struct PlayerLevel {
    int levelNo = 1;   // the number shown to the player; other features test it
    int MaxRange = 0;  // the base number of points that completes the level
};

class LevelManager : public engine::ComponentOf<LevelManager> {
  public:
    LevelManager() { setWantsUpdate(false); }
    static inline engine::Handle<LevelManager> instance;

    // Present once the land-fill tutorial screen has been shown.
    static constexpr std::string_view kAutoFillTutorialShownKey = "AutoFillTutorialShown";
    // Positive once the player has rated the game.
    static constexpr std::string_view kRateGameKey = "RateGame";
    // The row whose full bar reads "MAX".
    static constexpr int kMaxLevelNo = 35;

    engine::Handle<engine::Text> levelNo_Text;
    // The number badge; its scale tween pulses when points land.
    engine::Handle<engine::Object> LevelNoObject;
    engine::Handle<engine::Text> levelVal_Text;
    engine::Handle<engine::Image> levelVal_Image;
    // The level table, in level order.
    std::vector<PlayerLevel> playerLevels;

    // Index of the player's level in the level table, kept by the game data.
    int currentLevelIndex() const {
        GameData* data = DataProvider::data();
        return data ? data->currentPlayerLevelIndex() : 0;
    }
    void setCurrentLevelIndex(int index) {
        if (GameData* data = DataProvider::data()) data->setCurrentPlayerLevelIndex(index);
    }
    // The row at currentLevelIndex. A stored index outside the table reads as its nearest row,
    // and an empty table as level 1.
    PlayerLevel currentLevel() const {
        if (playerLevels.empty()) return {};
        const int i = currentLevelIndex();
        if (i < 0) return playerLevels.front();
        if (static_cast<size_t>(i) >= playerLevels.size()) return playerLevels.back();
        return playerLevels[static_cast<size_t>(i)];
    }
    // Points gathered in the current level, kept by the game data.
    int currentLevelValue() const {
        GameData* data = DataProvider::data();
        return data ? data->playerLevelValue() : 0;
    }
    void setCurrentLevelValue(int value) {
        if (GameData* data = DataProvider::data()) data->setPlayerLevelValue(value);
    }
    // On the last row of the table (or beyond it), where points no longer level up.
    bool LastLevel() const {
        return currentLevelIndex() >= static_cast<int>(playerLevels.size()) - 1;
    }

    // Adds level points; called when a level-points flight lands. One call crosses at most one
    // level. Virtual so a stand-in can watch the points arrive.
    virtual void IncLevelValue(int inc);
    // The points that complete the current level: the row's range, three times it for level
    // numbers 17 to 19 and four times it for 20 to 25.
    int curLevelMaxRange() const;
    // The steps of a level-up, in the order IncLevelValue runs them.
    void UpgradeLevel();
    void DoLevelCompleteAction();
    // Shows the number, the points over the range (or "MAX") and the bar.
    void UpdateLevelValUI();
    // Pulses the level badge.
    void AnimateLevelNo();
    // Completes the current level (a debug button may call it).
    void TestLevelInc();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override { engine::releaseInstance(instance, this); }
    void remapReferences(const engine::CloneMap& m) override;

  private:
    // The level-up message's button.
    void LevelUpConfirm();
    // Opens the land-fill tutorial once, from level number 8 on. Returns true when it opened.
    bool ShowLandFillTutorialOnce();
};

// Carried by the level-points flight: the points it adds when it lands.
class ScorePointsToAdd : public engine::ComponentOf<ScorePointsToAdd> {
  public:
    ScorePointsToAdd() { setWantsUpdate(false); }
    int pointsToAdd = 0;
};

}  // namespace Corvantis
