/*
 * Fills the pop-up from a unit and restarts its opening effects. SetInformation writes the texts
 * and picture, while onEnable handles only animation and sound, so the two can run in either
 * order.
 */
#include "game/economy/Script_ItemInfo.h"

#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/NumberText.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"

namespace Corvantis {

void Script_ItemInfo::onCreate() {
    audioSource = getComponent<engine::SoundSource>();
}

// A null unit leaves the previous contents in place.
void Script_ItemInfo::SetInformation(Unit* p_unit, float) {
    if (!p_unit) return;
    if (engine::Text* t = text_label_itemName.get()) t->text = p_unit->name;
    if (engine::Text* t = text_label_coinsPerSecond.get())
        t->text = NumberText::ToShortHandString(p_unit->rewardCoins());
    if (engine::Image* picture = image_item.get()) {
        UnitManager* units = UnitManager::instance.get();
        const int id = p_unit->id;
        if (units && id >= 0 && id < static_cast<int>(units->itemUnlockedSprites.size()))
            picture->sprite = units->itemUnlockedSprites[static_cast<size_t>(id)];
    }
    if (engine::Text* t = text_label_storePrice.get()) {
        GameData* data = DataProvider::data();
        const int highest = data ? data->highestUnitUnlocked() : 0;
        // With 10 as the highest unlocked id, unit 7 shows its price and unit 8 shows LOCKED.
        // Without game data the highest counts as 0, so ids from 0 up are locked.
        t->text = p_unit->id > highest - kStoreIdsBelowHighest
                      ? "LOCKED"
                      : NumberText::ToShortHandString(p_unit->price());
    }
}

void Script_ItemInfo::onEnable() {
    // The casts give both tweens one base type so a single loop can drive them.
    for (engine::UiTween* tween : {static_cast<engine::UiTween*>(tweenAlpha.get()),
                                   static_cast<engine::UiTween*>(tweenScale.get())}) {
        if (!tween) continue;
        // Rewound first, so a tween that finished last time plays from its beginning.
        tween->ResetToBeginning();
        tween->PlayForward();
    }
    if (engine::SoundSource* source = audioSource.get()) source->play();
}

void Script_ItemInfo::remapReferences(const engine::CloneMap& m) {
    m.remap(text_label_itemName);
    m.remap(text_label_coinsPerSecond);
    m.remap(text_label_storePrice);
    m.remap(image_item);
    m.remap(tweenAlpha);
    m.remap(tweenScale);
    m.remap(audioSource);
}

}  // namespace Corvantis
