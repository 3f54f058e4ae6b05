/*
 * Draws one store row and turns its two buttons into crates. SetItem sets the locked or unlocked
 * look, and onUpdate then keeps the buy button matched to the player's coins. BuyItem_Unit pays
 * with coins and FreeItem_Unit with a rewarded video; both need a free board slot, create the
 * crate through BoxManager and redraw the row through SetItem only once the crate exists.
 */
#include "game/economy/Item_UnitStore.h"

#include <string>

#include "engine/console.h"
#include "game/ads/AdsControl.h"
#include "game/board/BoxManager.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/NumberText.h"
#include "game/board/Unit.h"
#include "game/economy/UnitStore.h"
#include "game/economy/store_messages.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/SFXManager.h"
#include "game/tracking/FireBaseManager.h"

namespace Corvantis {

namespace {

using engine::setText;

void show(const engine::Handle<engine::Object>& o, bool active) {
    if (engine::Object* obj = o.get()) obj->setActive(active);
}

void playSound(std::int32_t clip) {
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySound(clip);
}

// A missing grid counts as a full board, so nothing is sold or earned without one.
bool boardHasFreeSlot() {
    GridManager* grid = GridManager::instance.get();
    return grid && grid->hasFreeSlot();
}

}  // namespace

int Item_UnitStore::id() const {
    return unit ? unit->id : -1;
}

void Item_UnitStore::remapReferences(const engine::CloneMap& m) {
    m.remap(item_ImageBG);
    m.remap(default_Image);
    m.remap(item_Image);
    m.remap(itemName_Text);
    m.remap(price_Text);
    m.remap(locked_Button);
    m.remap(buy_Button);
    m.remap(buyText);
    m.remap(free_Button);
    m.remap(new_Item);
}

// The video flag is stored even for a locked row. A row without a unit is drawn locked whatever
// the caller asks, because the unlocked look reads the unit's name and price.
void Item_UnitStore::SetItem(bool unlocked, bool p_canBuyFromVideo, bool newItem) {
    canBuyFromVideo = p_canBuyFromVideo;
    if (!unlocked || !unit) {
        show(new_Item, false);
        setText(itemName_Text, "????");
        show(item_ImageBG, false);
        show(default_Image, true);
        show(locked_Button, true);
        show(buy_Button, false);
        show(free_Button, false);
        return;
    }
    show(new_Item, newItem);
    UnitStore* store = UnitStore::instance.get();
    const int i = id();
    // An id without a sprite leaves the picture as it was.
    if (engine::Image* picture = item_Image.get();
        picture && store && i >= 0 && static_cast<size_t>(i) < store->storeItemSprites.size())
        picture->sprite = store->storeItemSprites[static_cast<size_t>(i)];
    show(item_ImageBG, true);
    show(default_Image, false);
    setText(itemName_Text, unit->name);
    show(locked_Button, false);
    setText(price_Text, NumberText::ToShortHandString(unit->price()));
    show(free_Button, canBuyFromVideo);
    show(buy_Button, true);
}

void Item_UnitStore::onUpdate() {
    engine::Object* button = buy_Button.get();
    // Both looks must be present, since either index may be used below.
    if (!button || !button->activeSelf() || !unit || buySprites.size() < 2) return;
    GameData* data = DataProvider::data();
    // Coins equal to the price are enough: at a price of 100, 100 coins give sprite 0 and show the
    // buy text, while 99 give sprite 1 and hide it. Missing game data counts as unaffordable.
    const bool affordable = data && static_cast<double>(unit->price()) <= data->playerCoins();
    if (auto* image = button->getComponent<engine::Image>())
        image->sprite = buySprites[affordable ? 0 : 1];
    show(buyText, affordable);
}

// The order matters: coins are checked first, then land, then the crate is created, and only after
// that are the coins taken. Each early return therefore leaves the coins and the unit's purchase
// state untouched.
void Item_UnitStore::BuyItem_Unit() {
    engine::Console::info(object()->name());
    if (!unit) return;
    engine::Console::info(std::to_string(unit->id) + " - " + unit->name);
    GameData* data = DataProvider::data();
    // Read once, so the amount checked is the amount taken.
    const double price = unit->price();
    if (!data || price > data->playerCoins()) {
        playSound(kTooFewCoinsClip);
        if (GUIManager* gui = GUIManager::Instance())
            gui->OpenScreenExplicitly(ScreenId::CoinsShop);
        return;
    }
    if (!boardHasFreeSlot()) {
        store_messages::CloseStoreForLand();
        return;
    }
    // Nothing is spent unless the crate is on the board.
    BoxManager* boxes = BoxManager::instance.get();
    if (!boxes || !boxes->CreateUnitBox(unit, false)) return;
    FireBaseManager::LogScreen("ItemPurchased");
    if (AchievementsManager* am = AchievementsManager::instance.get())
        am->IncrementAchievementEvent(AchievementType::BUY);
    data->setPlayerCoins(data->playerCoins() - price);
    unit->BuyUnit();
    // Redrawn after BuyUnit so that the label takes the unit's price as it stands now; this also
    // clears the new-item mark.
    SetItem(true, canBuyFromVideo, false);
    playSound(static_cast<std::int32_t>(Sound::ItemPurchased));
}

void Item_UnitStore::FreeItem_Unit() {
    playSound(static_cast<std::int32_t>(Sound::ButtonTap));
    // Checked before the video, so the player does not watch one with no room for the crate.
    if (!boardHasFreeSlot()) {
        store_messages::CloseStoreForLand();
        FireBaseManager::LogScreen("LandNotAvailable");
        return;
    }
    AdsControl* ads = AdsControl::Instance();
    if (!ads || !ads->GetRewardAvailable()) {
        store_messages::Show("VIDEO NOT AVAILABLE", "TRY AGAIN LATER !");
        return;
    }
    // The video may pay after the store closed, or after the board filled up meanwhile.
    engine::Handle<Item_UnitStore> self(this);
    // Taken at the tap, so the crate holds the unit that was offered even if the row is given
    // another one meanwhile.
    Unit* earned = unit;
    ads->PlayDelegateRewardVideo([self, earned](bool) {
        BoxManager* boxes = BoxManager::instance.get();
        if (!boxes || !boxes->CreateUnitBox(earned, true)) {
            store_messages::Show("SORRY", "NOT ENOUGH LAND!");
            return;
        }
        // The crate does not depend on the row; only the redraw is skipped when the row is gone.
        if (Item_UnitStore* row = self.get()) row->SetItem(true, row->canBuyFromVideo, false);
        FireBaseManager::LogScreen("VideoBoxEarned");
    });
}

}  // namespace Corvantis
