#pragma once
// The board as a whole: every slot object in board order, the slots in use, the board's queries
// (nearest slot, free slots, coins per second, crates by kind), the markers, the automatic-merge
// step, the full-board rescue, raising what lies below the crate level, and growing the board.
#include <vector>

#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/rect_placement.h"
#include "engine/routine.h"
#include "game/board/Slot.h"
#include "game/board/SlotData.h"

namespace Corvantis {

class DragableUnit;
class Unit;

class GridManager : public engine::ComponentOf<GridManager> {
  public:
    GridManager() { setWantsUpdate(false); }
    static inline engine::Handle<GridManager> instance;
    static constexpr int kMaxSlots = 40;

    engine::Handle<Slot> slotNotFree;             // the start slot of a held piece
    std::vector<engine::Handle<Slot>> gridSlots;  // every slot in board order
    std::vector<engine::Handle<Slot>> slots;      // the active slots, in the order added
    float minDistance = 0;
    int currentSlotIndex = 0;
    std::vector<float> distances;
    std::vector<engine::Handle<Slot>> freeSlots;
    std::vector<Unit*> tempUnits;
    std::vector<Unit*> mergeUnits;  // the automatic merge's scan, kept to spare allocations
    bool continueWork = true;

    // The number of slots in use, kept by the game data.
    int maxGridSlots() const;
    void setMaxGridSlots(int value);

    void PopulateGrid();
    // The nearest active slot to a point, whose destination marker shows; null with no slot.
    Slot* GetDestination(engine::Vec2 point);
    void HighlightTargets(int id, Slot* currentSlot);
    void ResetGrid();
    bool hasFreeSlot();
    int FREESLOTS();
    // A uniformly drawn free slot; null when there is none.
    Slot* GetRandomFreeSlot();
    float CoinsPerSec();
    int GetBoxCount(BoxType type);
    void AutoMerge();
    engine::Routine CheckForUniqueItems(float p_waitTime);
    void ReplaceUpdatedItems();
    void UnlockNewGridSlot();
    // How many slots a level-up into the level at this index opens (while the board has room).
    static int SlotsUnlockedAt(int levelIndex) {
        return levelIndex >= 18 && levelIndex <= 25 ? 2 : 1;
    }
    void AdjustGridElements();
    engine::Routine showParticles(Slot* newSlot);
    void DeleteItemFromGrid();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  private:
    engine::Routine UniqueItemsCheckRoutine(float p_waitTime);
    engine::Routine NewLandParticlesRoutine(engine::Handle<Slot> newSlot);
    // The first maxGridSlots of gridSlots, as far as the list reaches.
    int slotsInUse() const;

    // The last coins-per-second sum and what it was taken from; a copy starts without one. It
    // holds while the scene's structure, the current store's changes and every slot's piece and
    // its unit are as they were: each of those is all a slot's reward is read from.
    struct CoinsMemo {
        CoinsMemo() = default;
        CoinsMemo(const CoinsMemo&) {}
        CoinsMemo& operator=(const CoinsMemo&) {
            taken = false;
            return *this;
        }
        struct Seen {
            const Slot* slot;
            const DragableUnit* piece;
            const Unit* unit;  // the piece's unit then
        };
        bool taken = false;
        std::uint64_t structure = 0;
        engine::Prefs::Changes storeChanges;  // of the current store
        std::vector<Seen> slots;
        float sum = 0;
    };
    CoinsMemo coinsMemo_;
    bool coinsMemoHolds();
};

}  // namespace Corvantis
