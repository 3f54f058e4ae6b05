#pragma once
// A reveal of a gift crate.
#include "game/board/Box.h"

namespace Corvantis {

class GiftBoxRoll final : public BoxRoll {
  public:
    GiftBoxRoll(int id, Box* crate) : BoxRoll(Kind::Gift, id, crate) {}
};

}  // namespace Corvantis
