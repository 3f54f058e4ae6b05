#include "game/board/Slot.h"

#include <algorithm>

#include "game/board/Box.h"
#include "game/board/BoxManager.h"
#include "game/board/DragableUnit.h"
#include "game/board/GridManager.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/screens/TutorialManager.h"

namespace Corvantis {

namespace {

// The piece the player holds off this slot, if any.
DragableUnit* heldFrom(const Slot& slot) {
    engine::Object* held = DragableUnit::itemBeingDraged.get();
    auto* piece = held ? held->getComponent<DragableUnit>() : nullptr;
    return piece && piece->draging && piece->startSlot.get() == &slot ? piece : nullptr;
}

}  // namespace

SlotType Slot::type() {
    engine::Object* it = item();
    if (!it) {
        // A held piece stays recorded where it came from until it lands, so a save taken
        // meanwhile (the autosave, a quit, a kill after it) keeps it.
        DragableUnit* held = slotData ? heldFrom(*this) : nullptr;
        if (held && held->unit) {
            slotData->setType(SlotType::Unit);
            slotData->setUnit(held->unit);
        } else if (slotData) {
            slotData->setType(SlotType::Empty);
        }
        return SlotType::Empty;
    }
    // A crate's component sits on the item itself (slots never stand inside a crate). This runs
    // for every slot every frame, so the lookups are held.
    if (box_.get(*it)) {
        if (slotData) slotData->setType(SlotType::Box);
        return SlotType::Box;
    }
    if (slotData) {
        DragableUnit* piece = piece_.get(*it);
        slotData->setType(SlotType::Unit);
        slotData->setUnit(piece ? piece->unit : nullptr);
    }
    return SlotType::Unit;
}

DragableUnit* Slot::piece() {
    engine::Object* it = item();
    return it ? piece_.get(*it) : nullptr;
}

void Slot::ShowHighlight(bool show) {
    if (engine::Object* m = highlightMarker()) m->setActive(show);
}

void Slot::ShowDestination(bool show) {
    if (engine::Object* m = destinationMarker()) m->setActive(show);
}

void Slot::SaveData() {
    const SlotType kind = type();
    if (!slotData) return;
    switch (kind) {
        case SlotType::Box: {
            Box* box = item()->getComponent<Box>();
            slotData->setBoxType(box->boxType);
            slotData->setBoxLevel(box->boxlevel);
            // The crate's own unit goes with it, or a swap would leave the unit of whatever stood
            // here before in the record.
            if (holdsUnit(box->boxType) && box->unit()) slotData->setUnit(box->unit());
            break;
        }
        case SlotType::Unit: {
            auto* piece = item()->getComponent<DragableUnit>();
            slotData->setUnit(piece ? piece->unit : nullptr);
            break;
        }
        case SlotType::Empty:
            slotData->setBoxType(BoxType::Normal);
            break;
    }
}

void Slot::LoadCurrentSlotData() {
    if (!slotData) return;
    switch (slotData->type()) {
        case SlotType::Empty:
            break;
        case SlotType::Box:
            if (BoxManager* boxes = BoxManager::instance.get())
                boxes->SpawnBox(this, slotData->boxType());
            break;
        case SlotType::Unit:
            if (UnitManager* units = UnitManager::instance.get())
                if (Unit* u = slotData->unit()) units->SpawnUnit(this, u->id);
            break;
    }
}

void Slot::onEnable() {
    if (GridManager* grid = GridManager::instance.get()) {
        auto& active = grid->slots;
        const bool listed = std::any_of(active.begin(), active.end(),
                                        [this](const auto& h) { return h.get() == this; });
        if (!listed) active.emplace_back(this);
    }
    ShowHighlight(false);
    ShowDestination(false);
}

void Slot::onStart() {
    if (TutorialManager::TUT_1_COMPLETE()) LoadCurrentSlotData();
}

}  // namespace Corvantis
