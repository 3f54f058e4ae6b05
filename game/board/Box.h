#pragma once
// One crate on the board, the item child of a slot. Tapping it opens it: a normal crate turns
// into the unit of its level, a unit crate into the unit it holds, and a mystery or gift crate
// rolls a unit and shows it on the reveal panel, where videos may raise it before it is taken.
#include <memory>
#include <string_view>

#include "engine/effects.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/board/Slot.h"
#include "game/board/SlotData.h"

namespace Corvantis {

class Unit;
class BoxRoll;

class Box : public engine::ComponentOf<Box> {
  public:
    Box() { setWantsUpdate(false); }

    // Replayed every kIdleInterval seconds while the crate is enabled.
    static constexpr const char* kIdleAnimation = "Animation_BoxRotation";
    static constexpr float kIdleInterval = 2.5f;
    // A normal crate opens by itself after a draw from this range, once the tutorial is done.
    static constexpr float kAutoOpenMin = 3, kAutoOpenMax = 6;
    // Panels shown per opening before the roll jumps to the top of the range.
    static constexpr int kMaxOffers = 4;

    BoxType boxType = BoxType::Normal;
    int boxlevel = 0;                                  // the crate level; set on the template
    engine::Handle<engine::AnimationPlayer> animator;  // found when the crate is enabled
    Unit* _unit = nullptr;                             // the unit a unit or free-video crate holds
    int mystryBoxDLGCount = 0;  // reveal panels shown in this opening of a mystery crate
    int giftBoxDLGCount = 0;    // the same for a gift crate

    // The nearest slot on the crate's object or above it.
    Slot* slot() const { return object() ? object()->getComponentInParent<Slot>() : nullptr; }
    Unit* unit() const { return _unit; }
    // Also records the unit in the slot's record when the crate is inside a slot.
    void setUnit(Unit* value) {
        if (Slot* s = slot())
            if (s->slotData) s->slotData->setUnit(value);
        _unit = value;
    }
    // Rolls below this get the upgrade offer: four below the highest unit unlocked.
    static int HighestItemInStore();

    // Opens the crate; its own button, the automatic opening and the tutorial overlay call it.
    void BoxClick_Button();
    // Fill the reveal panel on top for one roll.
    void ShowMystryBox(int unitID);
    void ShowGiftBox(int unitID);
    // Takes the board's current crate size and the spawner's offset.
    void AdjustSize();
    engine::Routine AnimateBox();
    engine::Routine autoOpenBox();

    void onCreate() override;
    void onEnable() override;
    bool onMessage(std::string_view name) override;
    void remapReferences(const engine::CloneMap& m) override { m.remap(animator); }

  private:
    friend class BoxRoll;
    engine::Routine BoxIdleAnimationRoutine();
    engine::Routine BoxAutoOpenRoutine();
    void ShowReveal(std::shared_ptr<BoxRoll> roll);
    // The crate-opened effect where the crate stands.
    void ShowOpened() const;
};

// One showing of the reveal panel for a mystery or gift crate: the unit shown and the crate it
// came from. The panel's buttons and the video's completion act through it, and only while the
// crate still exists, so a late or repeated call cannot hand out a unit twice.
class BoxRoll : public std::enable_shared_from_this<BoxRoll> {
  public:
    enum class Kind { Mystery, Gift };
    virtual ~BoxRoll() = default;

    int unitID = 0;
    engine::Handle<Box> box;
    Kind kind() const { return kind_; }

    // Confirm of the offer: a rewarded video for a higher unit, or the notice that none is ready.
    void UpgradeHandler();
    // The video paid: a higher unit on the panel, once, while the crate exists and the reveal
    // panel is on top.
    void VideoCompleted();
    // Takes the unit shown: it lands in the crate's slot, the panel closes, the crate goes.
    void AcceptHandler();

  protected:
    BoxRoll(Kind kind, int id, Box* crate) : unitID(id), box(crate), kind_(kind) {}

  private:
    Kind kind_;
    bool videoPaid_ = false;
};

}  // namespace Corvantis
