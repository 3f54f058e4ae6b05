/*
 * Puts a unit's picture and name on the pop-up; the overload taking a unit finds the picture list
 * and leaves the writing to the other.
 */
#include "game/screens/NewUnitMessage.h"

#include "game/board/Unit.h"
#include "game/board/UnitManager.h"

#include <string>

namespace Talvesk::UI {

void NewUnitMessage::ShowMessage(std::int32_t id, std::string_view name,
                                 const std::vector<engine::SpriteRef>& itemUnlockedSprites) {
    index = id;
    if (engine::Image* image = unit_Image.get()) {
        // With 10 pictures, id 9 shows the last, while 10 or -1 clears the image so an earlier
        // unit's picture does not stay.
        bool known = id >= 0 && static_cast<size_t>(id) < itemUnlockedSprites.size();
        image->sprite = known ? itemUnlockedSprites[static_cast<size_t>(id)] : nullptr;
    }
    if (engine::Text* text = unitName_Text.get()) text->text = std::string(name);
}

void NewUnitMessage::ShowMessage(const Corvantis::Unit& unit) {
    // Stands in when there is no unit manager: the name still appears, without a picture.
    static const std::vector<engine::SpriteRef> none;
    Corvantis::UnitManager* units = Corvantis::UnitManager::instance.get();
    ShowMessage(unit.id, unit.name, units ? units->itemUnlockedSprites : none);
}

void NewUnitMessage::remapReferences(const engine::CloneMap& m) {
    m.remap(unit_Image);
    m.remap(unitName_Text);
}

}  // namespace Talvesk::UI
