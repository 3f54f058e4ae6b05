/*
 * Words and draws the level screen from live game state. refresh() reads the level manager anew on
 * each enable and update and caches nothing, so progress made while the screen is open shows at
 * once. The static helpers need no screen instance: NextLevelText turns the number from
 * SlotsNextLevelAdds into a sentence.
 */
#include "game/screens/LevelUpScreen.h"

#include <algorithm>

#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/economy/GiftBoxTimer.h"

namespace Corvantis {

using engine::setText;

int LevelUpScreen::SlotsNextLevelAdds() {
    LevelManager* levels = LevelManager::instance.get();
    GameData* data = DataProvider::data();
    if (!levels || !data || levels->LastLevel()) return 0;
    const int nextIndex = levels->currentLevelIndex() + 1;
    // The room left on the board caps the gain: if the level unlocks 2 slots but only 1 is left,
    // the result is 1, and on a full board it is 0.
    return std::clamp(GridManager::kMaxSlots - data->maxGridSlots(), 0,
                      GridManager::SlotsUnlockedAt(nextIndex));
}

std::string LevelUpScreen::NextLevelText() {
    LevelManager* levels = LevelManager::instance.get();
    if (!levels) return {};
    if (levels->LastLevel()) return "THE HIGHEST LEVEL!";
    const int next = levels->currentLevel().levelNo + 1;
    std::string out = "LEVEL " + std::to_string(next) + " OPENS:\n";
    const int slots = SlotsNextLevelAdds();
    if (slots == 1)
        out += "1 MORE BOARD SLOT";
    else if (slots > 1)
        out += std::to_string(slots) + " MORE BOARD SLOTS";
    else
        out += "NO MORE LAND: THE BOARD IS FULL SIZE";
    // Equality, not a threshold: the line appears only on the level just before the gift box
    // opens.
    if (next == GiftBoxTimer::kFromLevelNo) out += "\nAND THE FREE GIFT BOX";
    return out;
}

void LevelUpScreen::refresh() {
    LevelManager* levels = LevelManager::instance.get();
    if (!levels) return;
    const PlayerLevel level = levels->currentLevel();
    const int points = levels->currentLevelValue();
    const int range = levels->curLevelMaxRange();
    setText(levelText, "LEVEL " + std::to_string(level.levelNo));
    // The same reading as the level bar of the top bar.
    if (level.levelNo == LevelManager::kMaxLevelNo && points >= range)
        setText(pointsText, "MAX");
    else
        setText(pointsText, std::to_string(points) + " / " + std::to_string(range) + " POINTS");
    // The cast keeps the division from truncating to whole numbers: 30 of 120 points fills 0.25. A
    // range of zero gives an empty bar.
    if (engine::Image* bar = pointsBar.get())
        bar->setFillAmount(range > 0 ? std::clamp(static_cast<float>(points) / range, 0.0f, 1.0f)
                                     : 0.0f);
    setText(nextText, NextLevelText());
}

}  // namespace Corvantis
