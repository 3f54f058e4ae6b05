#pragma once
// A returning player's full board, as the benchmarks and the drawing tests set it up: the
// tutorial done, consent given on an earlier run (so no pop-up holds game time at 0) and every
// one of the 40 slots holding a unit piece.
#include <algorithm>
#include <cstddef>

#include "engine/world.h"
#include "game/ads/TKUtilities.h"
#include "game/board/Content.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"
#include "game/scene/game_scene.h"
#include "game/screens/TutorialManager.h"

namespace fixtures {

enum class BoardUnits {
    // Pairwise different apart from the last slots, which all hold the last level's unit and
    // never merge: the board stays full.
    Distinct,
    // Slots 2k and 2k+1 hold the same unit: pairs to merge by hand.
    Pairs,
};

// Writes the board into the current world's store and the content's game data.
inline void saveFullBoard(const Corvantis::BoardContent& content,
                          BoardUnits units = BoardUnits::Distinct) {
    using namespace Corvantis;
    TutorialManager::setTUT_1_COMPLETE(true);
    TutorialManager::setTUT_2_COMPLETE(true);
    engine::prefs().setInt(TKUtilities::kConsentKey, 1);
    content.gameData->setMaxGridSlots(GridManager::kMaxSlots);
    const int count = static_cast<int>(content.units.size());
    for (int i = 0; i < GridManager::kMaxSlots; ++i) {
        SlotData* slot = content.slots[static_cast<size_t>(i)];
        const int unit = units == BoardUnits::Pairs ? i / 2 : i;
        slot->setType(SlotType::Unit);
        slot->setUnit(content.units[static_cast<size_t>(std::min(unit, count - 1))]);
        slot->setBoxType(BoxType::Normal);
    }
}

// Saves the board into the world's store, loads the game scene on it and plays `frames` frames
// of 1/60 s (past the start-up waits and the first payments, by default). The board's content
// is loaded afresh: no other world may still be using it.
inline void startFullBoardGame(engine::World& world, BoardUnits units = BoardUnits::Distinct,
                               int frames = 5 * 60) {
    world.makeCurrent();
    saveFullBoard(Corvantis::reloadBoardContent(), units);
    Corvantis::registerGameScene(world, Corvantis::GameOptions{});
    world.loadScene(Corvantis::kGameSceneName);
    for (int i = 0; i < frames; ++i) world.step(1.0f / 60);
}

}  // namespace fixtures
