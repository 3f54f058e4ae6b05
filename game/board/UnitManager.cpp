/*
 * Chooses which unit ids may be handed out and builds the piece for a chosen unit inside a slot.
 * The id range follows the player's crate level and highest unlocked unit, with lookups clamped
 * into the unit table. Spawning checks its input, records the unit in the slot's data, lays out
 * the piece and its picture, and starts the reward last.
 */
#include "game/board/UnitManager.h"

#include <algorithm>

#include "engine/scene.h"
#include "engine/world.h"
#include "game/board/AnchorUtility.h"
#include "game/board/CoinPopUp.h"
#include "game/board/CustomGridLayout.h"
#include "game/board/DataProvider.h"
#include "game/board/DragableUnit.h"
#include "game/board/GameData.h"
#include "game/board/Slot.h"
#include "game/board/Unit.h"

namespace Corvantis {

void UnitManager::onCreate() {
    // A newly created manager simply takes over the instance from an earlier one.
    instance = this;
}

void UnitManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

Unit* UnitManager::unitNear(int index) const {
    if (units.empty()) return nullptr;
    const int last = static_cast<int>(units.size()) - 1;
    return units[static_cast<size_t>(std::clamp(index, 0, last))];
}

int UnitManager::MinItemID() const {
    GameData* data = DataProvider::data();
    const int level = data ? data->currentBoxLevel() : 0;
    // A stored crate level past the table hands out the last unit rather than reading past it.
    Unit* u = unitNear(level + 1);
    return u ? u->id : 0;
}

int UnitManager::MaxItemID() const {
    GameData* data = DataProvider::data();
    const int h = data ? data->highestUnitUnlocked() : 0;
    // With crate level 2 the minimum is 3: a highest unit of 10 gives a maximum of 6, while a
    // highest of 5 would give 1 and so yields 3.
    const int min = MinItemID();
    if (min >= h - 4) return min;
    Unit* u = unitNear(h - 4);
    return u ? u->id : min;
}

Unit* UnitManager::MaxUnit() const {
    return unitNear(MaxItemID());
}

engine::Object* UnitManager::SpawnUnit(Slot* slot, int unitID) {
    // Ids are checked here rather than clamped, so a bad id creates no piece and leaves the slot's
    // record untouched.
    if (!slot || unitID < 0 || static_cast<size_t>(unitID) >= units.size()) return nullptr;
    engine::Object* templ = unitPrefab.get();
    Unit* unit = units[static_cast<size_t>(unitID)];
    if (!templ || !unit) return nullptr;

    engine::Object* piece = slot->object()->scene()->instantiate(*templ, slot->object());
    currentUnit = piece;
    if (slot->slotData) {
        // The unit goes in before the kind, because a unit slot whose unit is not in the table
        // reads as Empty and is rewritten so.
        slot->slotData->setUnit(unit);
        slot->slotData->setType(SlotType::Unit);
    }
    auto* dragable = piece->getComponent<DragableUnit>();
    if (dragable) dragable->unit = unit;

    auto& r = piece->rect();
    r.localScale = {1, 1, 1};
    r.localZ = 0;
    engine::setRectSize(*piece, CustomGridLayout::CURRENT_BOXSIZE());
    r.anchoredPosition = {0, 0};

    if (engine::Object* picture = piece->child(1)) {
        AnchorUtility::SetPivot(picture->rect(), PivotPreset::MiddleCenter);
        AnchorUtility::SetAnchor(picture->rect(), AnchorPreset::MiddleCenter, 0, 0);
        // Sized once its anchors meet, so the size is the picture's own whatever the template had.
        engine::setRectSize(*picture, CustomGridLayout::CURRENT_ELEMENTSIZE());
        picture->rect().anchoredPosition = offset;
    }

    if (dragable) {
        // These calls come after the unit is assigned and the piece has its final size and
        // position.
        dragable->UpdateUnit();
        dragable->StartReward();
        if (CoinPopUp* popUp = dragable->coinPopUp.get()) popUp->SetPoition();
    }
    return piece;
}

}  // namespace Corvantis
