#pragma once
// Gives its element the board's unit-picture size, centred in its parent, whenever it is enabled.
#include "engine/object.h"

namespace Corvantis {

class ResizeAccordingToGrid : public engine::ComponentOf<ResizeAccordingToGrid> {
  public:
    ResizeAccordingToGrid() { setWantsUpdate(false); }
    void onEnable() override;
};

}  // namespace Corvantis
