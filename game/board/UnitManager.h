#pragma once
// The unit table (index equals id), the range of unit ids that crates and offers hand out, and
// the placing of a new unit piece into a slot.
#include <vector>

#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/ui.h"

namespace Corvantis {

class Slot;
class Unit;

class UnitManager : public engine::ComponentOf<UnitManager> {
  public:
    UnitManager() { setWantsUpdate(false); }
    static inline engine::Handle<UnitManager> instance;

    std::vector<Unit*> units;
    std::vector<engine::SpriteRef> itemUnlockedSprites;  // picture of each unit by id
    engine::Handle<engine::Object> unitPrefab;           // the unit piece template
    engine::Handle<engine::Object> currentUnit;          // the piece placed last
    engine::Vec2 offset{0, 0};  // anchored position of the picture inside its piece

    // The lowest id crates and offers hand out: one above the crate level.
    int MinItemID() const;
    // The highest: four below the highest unit unlocked, but never below MinItemID.
    int MaxItemID() const;
    Unit* MaxUnit() const;
    // Places a new piece of the unit into the slot and records it; returns the piece, or null
    // when the id is not in the table or there is no template.
    engine::Object* SpawnUnit(Slot* slot, int unitID);

    void onCreate() override;
    void onDestroy() override;

  private:
    // The unit at an index clamped into the table; null only for an empty table.
    Unit* unitNear(int index) const;
};

}  // namespace Corvantis
