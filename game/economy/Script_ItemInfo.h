#pragma once
// Filler of the item-information panel. Until the unit store exists it only keeps what it was
// asked to show.
#include "engine/object.h"

namespace Corvantis {

class Unit;

class Script_ItemInfo : public engine::ComponentOf<Script_ItemInfo> {
  public:
    Script_ItemInfo() { wantsUpdate = false; }
    void SetInformation(Unit* p_unit, float p_posY) {
        shownUnit = p_unit;
        shownPosY = p_posY;
    }
    Unit* shownUnit = nullptr;
    float shownPosY = 0;
};

}  // namespace Corvantis
