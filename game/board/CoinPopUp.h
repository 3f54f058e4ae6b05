#pragma once
// The rising coin text of a unit piece.
#include "engine/object.h"

namespace Corvantis {

class CoinPopUp : public engine::ComponentOf<CoinPopUp> {
  public:
    CoinPopUp() { wantsUpdate = false; }
    // Takes the rise points of its position tween from the piece's current size.
    void SetPoition() {}
};

}  // namespace Corvantis
