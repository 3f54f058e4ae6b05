#pragma once
// Puts crates on the board: the crate timer on the crate button (a countdown with a time bar;
// every tap takes a second off), the roll between a mystery crate and the normal crate of the
// current crate level, and every other way a crate arrives (land fill, offline fill, unit and
// gift crates from the store, saved crates rebuilt, the tutorial's crate). Also drives the
// automatic merge and its time label.
//
//     if (auto* boxes = BoxManager::instance.get()) boxes->FreeSlotCheck();
#include <vector>

#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/ui.h"
#include "game/board/NumberText.h"
#include "game/board/SlotData.h"

namespace Corvantis {

class Box;
class Slot;
class Unit;

class BoxManager : public engine::ComponentOf<BoxManager> {
  public:
    BoxManager() = default;
    static inline engine::Handle<BoxManager> instance;

    static constexpr float kFirstCheckDelay = 0.5f;
    static constexpr float kAutoMergeDelay = 2, kAutoMergeInterval = 3;

    engine::Vec2 offset{0, -10};   // anchored position of every crate inside its slot
    float _boxSpawnInterval = 10;  // the designer's interval, before the crate boost
    bool startTimer = false;       // the countdown runs; false while the board is full
    // Normal crate templates by crate level (entry i has type Normal and level i), and the
    // templates of the other kinds. Without a unit-crate template, unit crates are made from
    // the level-0 normal crate.
    std::vector<engine::Handle<engine::Object>> boxes;
    engine::Handle<engine::Object> freeVideoBox, mystryBox, giftBox;
    engine::Handle<engine::Object> boxTapHand;  // the hand over the crate button
    engine::Handle<engine::Text> time_Text;     // its parent is the whole timer display
    engine::Handle<engine::Object> fullText;    // shown while the board is full
    engine::Handle<engine::Image> timebar_Image;
    std::vector<engine::SpriteRef> boxButton_Sprites;  // the time bar's picture per crate level
    float remainingTime = 10;                          // seconds to the next crate
    int sumTapCount = 0;  // taps that shortened the timer since the scene started
    engine::Handle<engine::Text> autoMergeTime;  // "AUTO " and the time left

    // The interval after the crate boost; a boost of 0 or less counts as none.
    float boxSpawnInterval() const;
    // The chance that a timer crate is a mystery crate, from the boost and the level number.
    float probabilityOFMystryBox() const;
    float probabilityOFNormalBox() const { return 1 - probabilityOFMystryBox(); }
    // The crate level is below the last normal template.
    bool CanUpgradeBox() const;
    // Mystery crates may still drop while the board holds at most this many.
    int SpawnMystryBoxMaxCount() const;
    // Crates the time away is worth, from 0 up to the free slots: whole intervals, counted
    // before anything becomes an integer, so any span of time is safe.
    int OfflineBoxCount(double timeElapsed, int freeSlots) const;

    // One timer crate into a random free slot.
    void CreateBox();
    // Runs the timer while the board has a free slot; shows the board-full notice otherwise.
    void FreeSlotCheck();
    // Rolls and places one crate in the slot.
    void SpawnBox(Slot* slot);
    // Rebuilds a saved crate of the kind in the slot, with the level or unit of the slot's
    // record.
    void SpawnBox(Slot* slot, BoxType type);
    // A crate that holds the unit, in a random free slot. Both say whether a crate was placed: a
    // video that pays late may find the board full.
    bool CreateUnitBox(Unit* unit, bool freeFromVideo);
    bool CreateGiftBox();
    // A rolled crate in every free slot.
    void Button_TestSpawn();
    // A rolled crate in up to that many free slots.
    void FillLand(int slotsToFill);
    // The time bar takes the picture of the current crate level.
    void UpdateBoxSprite();
    void UpgradeBox();
    // The crate button.
    void CreateBox_Button();
    // One automatic-merge pass, every few seconds.
    void AutoMergeFunction();

    // The template of a normal crate of the level; a level past the list takes the last one.
    engine::Object* normalTemplate(int level) const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override;

  private:
    // Copies the template into the slot and sizes it; returns the crate's component.
    Box* place(const engine::Object& templ, Slot* slot);
    // Rolls and places one crate; false when nothing could be placed.
    bool rollInto(Slot* slot);
    // One rolled crate in a random free slot and a whole interval again.
    bool spawnOne();
    int levelNo() const;
    NumberText::Time autoMergeLeft_;
};

}  // namespace Corvantis
