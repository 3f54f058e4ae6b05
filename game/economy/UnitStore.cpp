/*
 * Works out the state of the unit store's rows when the screen opens and runs the gift box button.
 * The list of available rows starts with the crate level's row when the store is created and grows
 * at later openings, so its order records when rows joined. Opening it sets the row states in
 * passes, where a later pass overrides an earlier one, and then starts a routine that scrolls once
 * the layout is done. The message helpers and the gift button go through the GUI manager, closing
 * the store before they open the next screen.
 */
#include "game/economy/UnitStore.h"

#include <algorithm>

#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/board/BoxManager.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/economy/GiftBoxTimer.h"
#include "game/economy/Item_UnitStore.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StoreChangeIcon.h"
#include "game/economy/store_messages.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"

namespace Corvantis {

namespace store_messages {

void Show(std::string_view title, std::string_view message) {
    GUIManager* gui = GUIManager::Instance();
    if (!gui) return;
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    // The dialog has to be open before it is filled, because it is found as whatever panel is on
    // top by now. If that panel has no MessagePanel, the text is dropped.
    if (engine::Object* top = gui->CURRENTPANEL())
        if (auto* panel = top->getComponent<MessagePanel>()) panel->ShowMessage(title, message, "");
}

void CloseStoreForLand() {
    GUIManager* gui = GUIManager::Instance();
    if (!gui) return;
    // Goes first, so that it takes away the store and not the message or offer opened below.
    gui->Back();
    if (DataProvider::IsVipMember())
        Show("SORRY", "NOT ENOUGH LAND!");
    else
        gui->OpenScreenExplicitly(ScreenId::VipMember);
}

}  // namespace store_messages

namespace {

void show(const engine::Handle<engine::Object>& o, bool active) {
    if (engine::Object* obj = o.get()) obj->setActive(active);
}

int levelNo() {
    LevelManager* levels = LevelManager::instance.get();
    return levels ? levels->currentLevel().levelNo : 1;
}

bool storeOnTop() {
    GUIManager* gui = GUIManager::Instance();
    return gui && gui->CURRENTSCREENNAME() == ScreenId::Store;
}

bool boardHasFreeSlot() {
    GridManager* grid = GridManager::instance.get();
    return grid && grid->hasFreeSlot();
}

bool placeGiftBox() {
    BoxManager* boxes = BoxManager::instance.get();
    return boxes && boxes->CreateGiftBox();
}

// The crate level as a row index: a stored level beyond the rows reads as the last row, one
// below zero as the first.
int crateLevelIndex(size_t rows) {
    GameData* data = DataProvider::data();
    const int level = data ? data->currentBoxLevel() : 0;
    // Has to come before the clamp: with no rows the upper bound would be -1, below the lower one,
    // which std::clamp does not allow. With 5 rows, a stored level of 7 gives 4 and -2 gives 0.
    if (rows == 0) return 0;
    return std::clamp(level, 0, static_cast<int>(rows) - 1);
}

}  // namespace

void UnitStore::remapReferences(const engine::CloneMap& m) {
    m.remap(GiftBoxLocked);
    m.remap(GiftBoxUnLocked);
    m.remap(availableitems);
    m.remap(lockedItems);
}

Item_UnitStore* UnitStore::crateLevelRow() const {
    // crateLevelIndex also answers 0 when there are no rows, so the empty list must be caught
    // before indexing.
    if (lockedItems.empty()) return nullptr;
    return lockedItems[static_cast<size_t>(crateLevelIndex(lockedItems.size()))].get();
}

bool UnitStore::isAvailable(const Item_UnitStore* row) const {
    // Compares addresses. Callers ask before appending, which keeps a row from being listed twice
    // and shifting the positions onEnable counts from the back.
    return std::any_of(availableitems.begin(), availableitems.end(),
                       [row](const auto& h) { return h.get() == row; });
}

void UnitStore::hideRowsBelowCrateLevel() {
    const int level = crateLevelIndex(lockedItems.size());
    // At crate level 2 this hides rows 0 and 1 and leaves row 2 alone. The level is at most the
    // last index, so the current row is never hidden here.
    for (int i = 0; i < level; ++i)
        if (Item_UnitStore* row = lockedItems[static_cast<size_t>(i)].get())
            row->object()->setActive(false);
}

void UnitStore::onCreate() {
    engine::claimInstance(instance, this);
    availableitems.clear();
    if (Item_UnitStore* row = crateLevelRow()) availableitems.emplace_back(row);
    hideRowsBelowCrateLevel();
}

void UnitStore::onDestroy() {
    engine::releaseInstance(instance, this);
}

void UnitStore::onEnable() {
    // Owned by the store, so the check runs only while the store stays open.
    if (GridManager* grid = GridManager::instance.get())
        startRoutine(grid->CheckForUniqueItems(0.1f));
    GameData* data = DataProvider::data();
    // Without saved data the rows keep the state they had; only the unique item check has been
    // started.
    if (!DataProvider::instance.get() || !data) return;
    if (ShopManager* shop = ShopManager::instance.get()) shop->ShowInterstitialAd();

    if (levelNo() < kGiftFromLevelNo) {
        show(GiftBoxLocked, true);
        show(GiftBoxUnLocked, false);
    } else {
        show(GiftBoxLocked, false);
        show(GiftBoxUnLocked, true);
        if (StoreChangeIcon* icon = StoreChangeIcon::Instance.get())
            icon->ShowStoreChangeIcon(true);
    }

    Item_UnitStore* levelRow = crateLevelRow();
    if (levelRow && !isAvailable(levelRow)) availableitems.emplace_back(levelRow);
    hideRowsBelowCrateLevel();

    const int level = crateLevelIndex(lockedItems.size());
    const int highest = data->highestUnitUnlocked();
    for (auto& h : lockedItems) {
        Item_UnitStore* row = h.get();
        if (!row) continue;
        // With a highest unit of 10, the row whose id is 10 - kIdsBelowHighest joins and the next
        // id does not. Rows already listed stay, even if the highest unit were lower now.
        if (row->id() <= highest - kIdsBelowHighest && !isAvailable(row))
            availableitems.emplace_back(row);
        // Clears all three flags on every live row, so marks from the last opening do not linger;
        // the passes below set them again for the available rows.
        row->SetItem(false, false, false);
    }
    // Rows destroyed since are dropped, so the positions below count live rows only.
    std::erase_if(availableitems, [](const auto& h) { return !h.get(); });
    for (auto& h : availableitems) {
        Item_UnitStore* row = h.get();
        // Goes by id, where hideRowsBelowCrateLevel goes by index: at crate level 2, ids up to 2
        // are hidden and id 3 is the first left showing.
        if (row->id() <= level) row->object()->setActive(false);
        row->SetItem(true, false, false);
    }
    if (availableitems.empty()) return;
    Item_UnitStore* newest = availableitems.back().get();
    // At crate level 2 the newest row is marked only from id 4 on, and only while the store icon's
    // status is set.
    if (newest->id() > level + 1 && StoreChangeIcon::storeItemStatus())
        newest->SetItem(true, false, true);
    // The video row is the third from the back: with 5 available rows, index 2. Hidden rows count
    // too. The size test also keeps the unsigned subtraction from wrapping round.
    if (availableitems.size() >= 3)
        availableitems[availableitems.size() - 3]->SetItem(true, true, false);
    startRoutine(revealHighestRow());
}

engine::Routine UnitStore::revealHighestRow() {
    // The rows shown just changed: the layout places them later in this frame, before it draws.
    co_await engine::EndOfFrame{};
    Item_UnitStore* highest = nullptr;
    // Looks for the largest id instead of taking the last entry, since the list is in order of
    // joining. Handles are tested again because a row may have gone since the routine started.
    for (auto& h : availableitems)
        if (Item_UnitStore* row = h.get(); row && row->object()->activeInHierarchy())
            if (!highest || row->id() > highest->id()) highest = row;
    if (!highest) co_return;
    engine::ScrollView* view = nullptr;
    for (engine::Object* o = highest->object()->parent(); o && !view; o = o->parent())
        view = o->getComponent<engine::ScrollView>();
    if (view) view->scrollToShow(*highest->object());
}

void UnitStore::FreeGiftBox() {
    GiftBoxTimer* gift = GiftBoxTimer::instance.get();
    GUIManager* gui = GUIManager::Instance();
    const bool hasLand = boardHasFreeSlot();
    if (gift && gift->giftAvailable) {
        // The timer is reset only once a box is really placed, so a full board does not cost the
        // player the waiting gift.
        if (hasLand && placeGiftBox()) {
            gift->ResetTimer();
            if (gui) {
                gui->Back();
                gui->OpenScreenExplicitly(ScreenId::GiftBoxSuccess);
            }
        } else {
            if (gui) gui->Back();
            store_messages::Show("SORRY", "NOT ENOUGH LAND!");
        }
        return;
    }
    AdsControl* ads = AdsControl::Instance();
    if (!hasLand || !ads || !ads->GetRewardAvailable()) return;
    // The video gift leaves the timer running. It may pay after the store closed or the board
    // filled up.
    ads->PlayDelegateRewardVideo([](bool) {
        if (!placeGiftBox()) {
            store_messages::Show("SORRY", "NOT ENOUGH LAND!");
            return;
        }
        GUIManager* gui = GUIManager::Instance();
        if (!gui) return;
        // Only the store is closed here; if the player has moved on, going back would close some
        // other screen.
        if (storeOnTop()) gui->Back();
        gui->OpenScreenExplicitly(ScreenId::GiftBoxSuccess);
    });
}

}  // namespace Corvantis
