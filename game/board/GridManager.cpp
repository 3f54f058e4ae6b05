/*
 * Runs the board over two lists: gridSlots holds the slots in board order, while slots holds the
 * active ones. The stored slot count says how far into gridSlots the board reaches. On start the
 * active list is filled, outdated contents are raised and the slots are switched on, then a
 * delayed check looks for a board with no possible merge. Later calls ask the slots for their
 * type, record and piece, and change the board by destroying an item and letting the unit or box
 * manager spawn the new one.
 */
#include "game/board/GridManager.h"

#include <algorithm>
#include <limits>

#include "engine/random.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/BoxManager.h"
#include "game/board/DataProvider.h"
#include "game/board/DragableUnit.h"
#include "game/board/GameData.h"
#include "game/board/LevelManager.h"
#include "game/board/Slot.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/screens/ParticleManager.h"
#include "game/screens/TutorialManager.h"

namespace Corvantis {

namespace {

Unit* pieceUnit(Slot& slot) {
    DragableUnit* piece = slot.piece();
    return piece ? piece->unit : nullptr;
}

// The unit the slot's record names (the piece's own unit for a slot without a record).
Unit* recordUnit(Slot& slot) {
    return slot.slotData ? slot.slotData->unit() : pieceUnit(slot);
}

}  // namespace

void GridManager::onCreate() {
    instance = this;
}

void GridManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

void GridManager::onStart() {
    PopulateGrid();
    startRoutine(CheckForUniqueItems(0.4f));
}

// Without game data the count is 0, so slotsInUse is 0 too and the board starts with no active
// slot.
int GridManager::maxGridSlots() const {
    GameData* data = DataProvider::data();
    return data ? data->maxGridSlots() : 0;
}

void GridManager::setMaxGridSlots(int value) {
    if (GameData* data = DataProvider::data()) data->setMaxGridSlots(value);
}

// The stored count may exceed the slots the scene has: a count of 40 with 30 slot objects gives
// 30. Loops bounded by this can index gridSlots without a further check, though a handle there may
// still be empty.
int GridManager::slotsInUse() const {
    return std::clamp(maxGridSlots(), 0, static_cast<int>(gridSlots.size()));
}

void GridManager::PopulateGrid() {
    slots.clear();
    const int n = slotsInUse();
    for (int i = 0; i < n; ++i) slots.push_back(gridSlots[static_cast<size_t>(i)]);
    // Runs before the slots are switched on, so whatever activation triggers already finds the
    // raised records.
    ReplaceUpdatedItems();
    // Copied first: each slot's enable hook looks at the list.
    auto active = slots;
    for (auto& h : active)
        if (Slot* s = h.get()) s->object()->setActive(true);
    // Slots beyond the saved count are not in use, whatever the scene was built with.
    for (size_t i = static_cast<size_t>(n); i < gridSlots.size(); ++i)
        if (Slot* s = gridSlots[i].get()) s->object()->setActive(false);
}

// distances runs parallel to slots, so a slot that is gone still gets an entry, at infinity, to
// keep the indices aligned. Comparing floats for equality works here because minDistance is copied
// from that same list. On a tie each nearest slot shows its marker and the last one is returned:
// distances 5, 2, 2 give index 2.
Slot* GridManager::GetDestination(engine::Vec2 point) {
    distances.clear();
    for (auto& h : slots) {
        Slot* s = h.get();
        distances.push_back(s ? (engine::worldPosition(*s->object()) - point).length()
                              : std::numeric_limits<float>::infinity());
    }
    if (distances.empty()) return nullptr;
    minDistance = *std::min_element(distances.begin(), distances.end());
    currentSlotIndex = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot* s = slots[i].get();
        if (!s) continue;
        if (distances[i] == minDistance) {
            currentSlotIndex = static_cast<int>(i);
            s->ShowDestination(true);
        } else {
            s->ShowDestination(false);
        }
    }
    return slots[static_cast<size_t>(currentSlotIndex)].get();
}

// Marks the other slots whose unit has the same id as the given one. Slots not holding a unit are
// passed over and keep their marker state; ResetGrid clears them all.
void GridManager::HighlightTargets(int id, Slot* currentSlot) {
    for (auto& h : slots) {
        Slot* s = h.get();
        if (!s || s->type() != SlotType::Unit) continue;
        Unit* u = pieceUnit(*s);
        s->ShowHighlight(u && u->id == id && s != currentSlot);
    }
}

void GridManager::ResetGrid() {
    for (auto& h : slots)
        if (Slot* s = h.get()) {
            s->ShowDestination(false);
            s->ShowHighlight(false);
        }
}

// slotNotFree is left out because a held piece may have to go back to its start slot. FREESLOTS
// makes no such exception, and it goes by the slot's type where this goes by its item.
bool GridManager::hasFreeSlot() {
    for (auto& h : slots)
        if (Slot* s = h.get())
            if (!s->item() && s != slotNotFree.get()) return true;
    return false;
}

int GridManager::FREESLOTS() {
    int count = 0;
    const int n = slotsInUse();
    for (int i = 0; i < n; ++i)
        if (Slot* s = gridSlots[static_cast<size_t>(i)].get())
            if (s->type() == SlotType::Empty) ++count;
    return count;
}

Slot* GridManager::GetRandomFreeSlot() {
    freeSlots.clear();
    for (auto& h : slots)
        if (Slot* s = h.get())
            if (s->type() == SlotType::Empty && s != slotNotFree.get()) freeSlots.push_back(h);
    if (freeSlots.empty()) return nullptr;
    // The result is used directly as an index, so the upper bound has to be exclusive: three free
    // slots draw 0, 1 or 2.
    const int r = engine::Random::range(0, static_cast<int>(freeSlots.size()));
    return freeSlots[static_cast<size_t>(r)].get();
}

// The order of the tests matters: seen.piece is a plain pointer and is followed only once the
// structure version has matched, since a piece destroyed in between would leave it dangling.
bool GridManager::coinsMemoHolds() {
    const CoinsMemo& m = coinsMemo_;
    if (!m.taken || m.structure != engine::structureVersion() ||
        m.storeChanges != engine::prefs().changes() || m.slots.size() != slots.size())
        return false;
    for (size_t i = 0; i < slots.size(); ++i) {
        const CoinsMemo::Seen& seen = m.slots[i];
        if (slots[i].get() != seen.slot || (seen.piece && seen.piece->unit != seen.unit))
            return false;
    }
    return true;
}

float GridManager::CoinsPerSec() {
    // A full board asks every frame. While no tree, no stored value and no piece's unit changed
    // since the last sum, every slot's record already holds what type() would write and the sum
    // stands.
    if (coinsMemoHolds()) return coinsMemo_.sum + DragableUnit::itemDragedPerSecondReward;
    coinsMemo_.slots.clear();
    float sum = 0;
    // The multiplier is read once per game data, not once per unit: this runs every frame.
    const GameData* multiplierOf = nullptr;
    int multiplier = 1;
    bool read = false;
    for (auto& h : slots) {
        Slot* s = h.get();
        const DragableUnit* piece = nullptr;
        if (s && s->type() == SlotType::Unit) {
            piece = s->piece();
            if (Unit* u = recordUnit(*s)) {
                if (!read || u->gameData != multiplierOf) {
                    multiplierOf = u->gameData;
                    multiplier = multiplierOf ? multiplierOf->playerCoinsMultiplier() : 1;
                    read = true;
                }
                sum += u->perSecondReward(multiplier);
            }
        }
        // Slots that are gone, empty or hold a crate are recorded too, with a null piece, so that
        // entry i of the memo always belongs to slots[i].
        coinsMemo_.slots.push_back({s, piece, piece ? piece->unit : nullptr});
    }
    // The stamps are taken after the loop because the sum can itself write to the store: type()
    // may update a record, and the first multiplier read may store its default. Stamped earlier,
    // the memo would be out of date at once.
    CoinsMemo& m = coinsMemo_;
    m.taken = true;
    m.structure = engine::structureVersion();
    m.storeChanges = engine::prefs().changes();
    m.sum = sum;
    // A held piece keeps earning, so it keeps counting.
    return sum + DragableUnit::itemDragedPerSecondReward;
}

int GridManager::GetBoxCount(BoxType type) {
    int count = 0;
    for (auto& h : slots)
        if (Slot* s = h.get())
            if (s->slotData && s->slotData->boxType() == type) ++count;
    return count;
}

// Starts at most one merge per call, with the first matching pair in board order. For unit ids 3,
// 1, 3 the piece in slot 0 is sent to slot 2.
void GridManager::AutoMerge() {
    // One piece moves at a time: a pass never takes a piece while another is held.
    if (DragableUnit::itemBeingDraged) return;
    UnitManager* unitManager = UnitManager::instance.get();
    if (!unitManager) return;
    const int lastId = static_cast<int>(unitManager->units.size()) - 1;
    // Each slot's unit is read once: nothing changes during the scan, and a full board asks
    // for every pair.
    mergeUnits.assign(slots.size(), nullptr);
    for (size_t i = 0; i < slots.size(); ++i)
        if (Slot* s = slots[i].get(); s && s->type() == SlotType::Unit)
            mergeUnits[i] = pieceUnit(*s);
    for (size_t i = 0; i < slots.size(); ++i) {
        Unit* ua = mergeUnits[i];
        // The last unit of the table has no successor to merge into: with 10 units, id 9 is
        // skipped.
        if (!ua || ua->id >= lastId) continue;
        for (size_t j = i + 1; j < slots.size(); ++j) {
            Unit* ub = mergeUnits[j];
            if (!ub || ua->id != ub->id) continue;
            // piece() can't be null here, since mergeUnits[i] was read through it. The return is
            // needed because the merge may change the board and make the scanned units stale.
            slots[i].get()->piece()->AutoMergeSlot(slots[j].get());
            return;
        }
    }
}

engine::Routine GridManager::CheckForUniqueItems(float p_waitTime) {
    return UniqueItemsCheckRoutine(p_waitTime);
}

// Frees a stuck board. If no slot in use is empty and no two units match, the lowest unit is
// replaced by a second copy of the next lowest, so that one merge becomes possible. Units 2, 5, 3,
// 7 sort to 2, 3, 5, 7; the slot with 2 gets a 3, and the two 3s can merge. Nothing happens before
// the tutorial is completed or with fewer than two units.
engine::Routine GridManager::UniqueItemsCheckRoutine(float p_waitTime) {
    if (!TutorialManager::TUTCompleted()) co_return;
    continueWork = true;
    tempUnits.clear();
    co_await engine::WaitSeconds(p_waitTime);

    // Only the slots in use count: one that is not unlocked yet neither stops nor feeds the
    // rescue, and a crate is never taken for a unit.
    const int n = slotsInUse();
    for (int i = 0; i < n && continueWork; ++i) {
        Slot* s = gridSlots[static_cast<size_t>(i)].get();
        if (!s) continue;
        const SlotType kind = s->type();
        if (kind == SlotType::Empty) {
            continueWork = false;
        } else if (kind == SlotType::Unit) {
            Unit* u = recordUnit(*s);
            if (!u || std::find(tempUnits.begin(), tempUnits.end(), u) != tempUnits.end())
                continueWork = false;
            else
                tempUnits.push_back(u);
        }
    }
    if (!continueWork || tempUnits.size() < 2) co_return;

    std::stable_sort(tempUnits.begin(), tempUnits.end(),
                     [](const Unit* a, const Unit* b) { return a->id < b->id; });
    UnitManager* unitManager = UnitManager::instance.get();
    if (!unitManager) co_return;
    for (int i = 0; i < n; ++i) {
        Slot* s = gridSlots[static_cast<size_t>(i)].get();
        // Units are compared by pointer. The scan above let each unit in only once, so just one
        // slot can match.
        if (!s || s->type() != SlotType::Unit || recordUnit(*s) != tempUnits[0]) continue;
        s->item()->destroy();
        unitManager->SpawnUnit(s, tempUnits[1]->id);
        break;
    }
}

// Raises normal crates and units that lie below the current crate level; other crates are left
// alone. Where the slot has no item yet only the record changes, otherwise the item is destroyed
// and spawned anew. At level 4 a normal crate of level 2 becomes level 4, and a unit with id 3
// becomes units[4].
void GridManager::ReplaceUpdatedItems() {
    GameData* data = DataProvider::data();
    if (!data) return;
    const int level = data->currentBoxLevel();
    UnitManager* unitManager = UnitManager::instance.get();
    BoxManager* boxManager = BoxManager::instance.get();
    const int n = slotsInUse();
    for (int i = 0; i < n; ++i) {
        Slot* s = gridSlots[static_cast<size_t>(i)].get();
        if (!s || !s->slotData) continue;
        SlotData& record = *s->slotData;
        // The whole record is read, so a record never written takes its first-run form.
        const SlotType kind = record.type();
        const BoxType crate = record.boxType();
        engine::Object* item = s->item();
        if (kind == SlotType::Box && crate == BoxType::Normal && record.boxLevel() < level) {
            if (!item) {
                record.setBoxLevel(level);
            } else if (boxManager) {
                item->destroy();
                record.setBoxLevel(level);
                boxManager->SpawnBox(s, BoxType::Normal);
            }
        } else if (kind == SlotType::Unit) {
            Unit* u = record.unit();
            // A crate level past the unit table has no unit to raise to.
            if (!u || u->id >= level || !unitManager ||
                static_cast<size_t>(level) >= unitManager->units.size())
                continue;
            if (!item) {
                record.setUnit(unitManager->units[static_cast<size_t>(level)]);
            } else {
                item->destroy();
                unitManager->SpawnUnit(s, level);
            }
        }
    }
}

void GridManager::UnlockNewGridSlot() {
    auto unlockOne = [this]() {
        // The count doubles as the index of the next slot to open: with 6 in use, gridSlots[6] is
        // switched on and the count becomes 7. It is read again on each call, so a second call
        // opens the slot after that.
        const int m = maxGridSlots();
        if (m < 0 || m >= kMaxSlots || static_cast<size_t>(m) >= gridSlots.size()) return false;
        if (Slot* s = gridSlots[static_cast<size_t>(m)].get()) s->object()->setActive(true);
        setMaxGridSlots(m + 1);
        return true;
    };
    if (!unlockOne()) return;
    LevelManager* levels = LevelManager::instance.get();
    const int levelIndex = levels ? levels->currentLevelIndex() : 0;
    // Level indices 18 to 25 open two slots. If the first one was the last the board had, the
    // second call changes nothing. Without a level manager the index is 0, which opens one.
    if (SlotsUnlockedAt(levelIndex) > 1) unlockOne();
    AdjustGridElements();
    // New land for a full board starts the crate timer again.
    if (BoxManager* boxes = BoxManager::instance.get()) boxes->FreeSlotCheck();
}

void GridManager::AdjustGridElements() {
    // Loops over a copy, so that a receiver of the message may change slots without upsetting the
    // iteration.
    auto active = slots;
    for (auto& h : active)
        if (Slot* s = h.get())
            if (engine::Object* item = s->item()) item->sendMessage("AdjustSize");
}

engine::Routine GridManager::showParticles(Slot* newSlot) {
    return NewLandParticlesRoutine(engine::Handle<Slot>(newSlot));
}

// The slot is passed as a handle, by value, because it may be destroyed during the two-second
// wait; the handle is resolved only afterwards, and then no particles are shown for a slot that is
// gone.
engine::Routine GridManager::NewLandParticlesRoutine(engine::Handle<Slot> newSlot) {
    co_await engine::WaitSeconds(2);
    ParticleManager* particles = ParticleManager::instance.get();
    Slot* s = newSlot.get();
    if (particles && s) particles->ShowNewLandPartilecs(engine::worldPosition(*s->object()));
}

// Clears up to the first 14 slots in board order, whether or not they are in use; a shorter list
// is cleared whole. SaveData follows the destroy and also runs for slots that held no item.
void GridManager::DeleteItemFromGrid() {
    const size_t n = std::min<size_t>(14, gridSlots.size());
    for (size_t i = 0; i < n; ++i) {
        Slot* s = gridSlots[i].get();
        if (!s) continue;
        if (engine::Object* item = s->item()) item->destroy();
        s->SaveData();
        if (BoxManager* boxes = BoxManager::instance.get()) boxes->FreeSlotCheck();
    }
}

}  // namespace Corvantis
