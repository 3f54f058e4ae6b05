#pragma once
// The unit store screen. At each opening it works out from the crate level and the highest unit
// unlocked which rows the player has reached, hides those the crates have overtaken, marks the
// newest row and offers one row for a video. It also holds the free gift box button.
//
// Row i of lockedItems is the one that becomes available at crate level i; a stored crate level
// beyond the rows uses the last row.
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "game/economy/GiftBoxTimer.h"
#include "game/economy/Script_ItemInfo.h"

namespace Corvantis {

class Item_UnitStore;

class UnitStore : public engine::ComponentOf<UnitStore> {
  public:
    UnitStore() { setWantsUpdate(false); }
    static inline engine::Handle<UnitStore> instance;

    // A unit this many ids below the highest unlocked one is on sale.
    static constexpr int kIdsBelowHighest = Script_ItemInfo::kStoreIdsBelowHighest;
    // The gift box and the store badge from this level number on.
    static constexpr int kGiftFromLevelNo = GiftBoxTimer::kFromLevelNo;
    // Crate levels every store must cover.
    static constexpr int kCrateLevels = 5;

    engine::Handle<engine::Object> GiftBoxLocked, GiftBoxUnLocked;
    std::vector<engine::SpriteRef> storeItemSprites;  // the store picture of each unit, by id
    std::vector<engine::Handle<Item_UnitStore>> availableitems;
    std::vector<engine::Handle<Item_UnitStore>> lockedItems;

    // The crate level's row: lockedItems[L], or the last row beyond them; null with no rows.
    Item_UnitStore* crateLevelRow() const;
    // The gift box button.
    void FreeGiftBox();

    void onCreate() override;
    void onEnable() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override;

  private:
    bool isAvailable(const Item_UnitStore* row) const;
    void hideRowsBelowCrateLevel();
    // Scrolls the list so the highest row on sale is in sight; rows above it may be LOCKED.
    engine::Routine revealHighestRow();
};

}  // namespace Corvantis
