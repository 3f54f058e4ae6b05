#pragma once
// One row of the unit store: a unit drawn locked ("????") or with its picture, name and price, a
// buy button whose look follows the player's coins, and, on one row at a time, the unit for a
// rewarded video. A bought or earned unit arrives as a crate on a free board slot.
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

class Unit;

class Item_UnitStore : public engine::ComponentOf<Item_UnitStore> {
  public:
    // The effect clip played when the unit cannot be afforded.
    static constexpr int kTooFewCoinsClip = 11;

    Unit* unit = nullptr;
    engine::Handle<engine::Object> item_ImageBG, default_Image;
    engine::Handle<engine::Image> item_Image;
    engine::Handle<engine::Text> itemName_Text, price_Text;
    engine::Handle<engine::Object> locked_Button, buy_Button, buyText, free_Button, new_Item;
    // [0] the affordable look of the buy button, [1] the unaffordable one.
    std::vector<engine::SpriteRef> buySprites;
    bool canBuyFromVideo = false;

    // The unit's id, or -1 for a row without a unit.
    int id() const;
    void SetItem(bool unlocked, bool p_canBuyFromVideo, bool newItem);
    void BuyItem_Unit();
    void FreeItem_Unit();

    // Keeps the buy button's look in step with the coins while it shows.
    void onUpdate() override;
    void remapReferences(const engine::CloneMap& m) override;
};

}  // namespace Corvantis
