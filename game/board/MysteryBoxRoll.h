#pragma once
// A reveal of a mystery crate.
#include "game/board/Box.h"

namespace Corvantis {

class MysteryBoxRoll final : public BoxRoll {
  public:
    MysteryBoxRoll(int id, Box* crate) : BoxRoll(Kind::Mystery, id, crate) {}
};

}  // namespace Corvantis
