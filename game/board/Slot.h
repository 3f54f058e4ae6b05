#pragma once
// One cell of the board. Its children have roles by index: 0 the destination marker, 1 the
// highlight marker, 2 the item (a crate or a unit piece); later children are not looked at.
#include "engine/object.h"
#include "game/board/SlotData.h"

namespace Corvantis {

class Box;
class DragableUnit;

class Slot : public engine::ComponentOf<Slot> {
  public:
    Slot() { setWantsUpdate(false); }

    SlotData* slotData = nullptr;

    engine::Object* destinationMarker() const { return object()->child(0); }
    engine::Object* highlightMarker() const { return object()->child(1); }
    engine::Object* item() const { return object()->child(2); }

    // The kind of what the slot holds, written through to the record (with the piece's unit for
    // a unit slot). A piece held off the slot reads as empty but stays in the record.
    SlotType type();
    // The unit piece on the item (null for none).
    DragableUnit* piece();
    void ShowHighlight(bool show);
    void ShowDestination(bool show);
    // Writes the record from what the slot holds.
    void SaveData();
    // Rebuilds the crate or unit the record names.
    void LoadCurrentSlotData();

    void onEnable() override;
    void onStart() override;

  private:
    // The item's crate and piece, asked every frame.
    engine::CachedComponent<Box> box_;
    engine::CachedComponent<DragableUnit> piece_;
};

}  // namespace Corvantis
