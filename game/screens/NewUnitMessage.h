#pragma once
// Content of the new-unit pop-up: the picture and name of the unit a merge has just unlocked.
// Open ScreenId::NewUnit first, then call ShowMessage on the panel now on top.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {
class Unit;
}

namespace Talvesk::UI {

class NewUnitMessage : public engine::ComponentOf<NewUnitMessage> {
  public:
    NewUnitMessage() { setWantsUpdate(false); }

    engine::Handle<engine::Image> unit_Image;
    engine::Handle<engine::Text> unitName_Text;
    std::int32_t index = 0;  // id of the unit shown last

    // Shows the unit with the given id and name; its picture is entry `id` of the unlocked-item
    // pictures (one per unit, by id). An id outside that list shows no picture.
    void ShowMessage(std::int32_t id, std::string_view name,
                     const std::vector<engine::SpriteRef>& itemUnlockedSprites);
    // The same for a unit, with the unit manager's unlocked-item pictures.
    void ShowMessage(const Corvantis::Unit& unit);

    void remapReferences(const engine::CloneMap& m) override;
};

}  // namespace Talvesk::UI

namespace Corvantis {
using Talvesk::UI::NewUnitMessage;
}  // namespace Corvantis
