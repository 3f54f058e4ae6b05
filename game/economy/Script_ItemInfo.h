#pragma once
// The item-information pop-up shown while the player holds a unit on the board: the unit's
// name, coins per reward, picture and store price ("LOCKED" until the store offers it). Its
// opening animation and sound play each time it is shown.
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace Corvantis {

class Unit;

class Script_ItemInfo : public engine::ComponentOf<Script_ItemInfo> {
  public:
    Script_ItemInfo() { setWantsUpdate(false); }

    // Units this many ids below the highest unlocked one are sold in the store.
    static constexpr int kStoreIdsBelowHighest = 3;

    engine::Handle<engine::Text> text_label_itemName, text_label_coinsPerSecond,
        text_label_storePrice;
    engine::Handle<engine::Image> image_item;
    engine::Handle<engine::AlphaTween> tweenAlpha;
    engine::Handle<engine::ScaleTween> tweenScale;
    engine::Handle<engine::SoundSource> audioSource;  // on this object, taken at creation

    // Fills the pop-up for the unit; the caller's height is not used.
    void SetInformation(Unit* p_unit, float p_posY);

    void onCreate() override;
    void onEnable() override;
    void remapReferences(const engine::CloneMap& m) override;
};

}  // namespace Corvantis
