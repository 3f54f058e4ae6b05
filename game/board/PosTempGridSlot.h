#pragma once
// An overlay of the first tutorial over one board slot: it hides a crate there and opens it
// when the player taps the overlay.
#include "engine/object.h"

namespace Corvantis {

class Box;
class Slot;

class PosTempGridSlot : public engine::ComponentOf<PosTempGridSlot> {
  public:
    PosTempGridSlot() { setWantsUpdate(false); }

    engine::Handle<engine::Object> targetSlot;  // the slot object it covers
    bool handsOnly = false;                     // only the pointing hand, no crate

    // Bound to the overlay's button: shows and opens the crate under it.
    void OnClick();

    void onEnable() override;
    void remapReferences(const engine::CloneMap& m) override { m.remap(targetSlot); }

  private:
    Slot* slot() const;
    // The crate the slot holds, or null.
    Box* crate() const;
};

}  // namespace Corvantis
