#pragma once
// The component of the screen that confirms a claimed gift box; the screen's content is all.
#include "engine/object.h"

namespace Corvantis {

class Script_GiftBoxSuccess : public engine::ComponentOf<Script_GiftBoxSuccess> {
  public:
    Script_GiftBoxSuccess() { setWantsUpdate(false); }
};

}  // namespace Corvantis
