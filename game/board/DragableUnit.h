#pragma once
// The unit piece: a board item showing one unit. It pays the unit's reward on a repeating timer,
// opens the unit's information when held in place, and can be dragged onto another slot, where
// the drop moves it, swaps it with what lies there, or merges it with an equal unit into the
// next one. The grid manager uses it for the automatic-merge move too.
//
// Template parts: a canvas group and a scale tween on the piece, the picture on child 1 (with
// unitUpdatedTween), a child "MergeShine" with a rotation and a scale tween, and a coin pop-up.
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/CoinPopUp.h"

namespace Corvantis {

class Slot;
class Unit;

class DragableUnit : public engine::ComponentOf<DragableUnit>, public engine::PointerHandler {
  public:
    // The piece being dragged (one at a time), and its per-second reward while it is (0
    // otherwise), so the board's coins per second keeps counting a held piece. Process-wide, like
    // the game's other statics: a drag sets both and its end (a drop, a merge, the piece put back
    // on pause) clears them. The handle reads empty once its piece is destroyed, the reward does
    // not, so a test that drops a world mid-drag resets both.
    static inline engine::Handle<engine::Object> itemBeingDraged;
    static inline float itemDragedPerSecondReward = 0;

    static constexpr float kLongPressSeconds = 0.35f;
    static constexpr float kPointerDepth = 100;
    static constexpr float kAutoMergeSeconds = 0.8f;
    static constexpr float kAutoMergeOfferSeconds = 180;
    static constexpr int kOfferEveryDrops = 30;
    // Below this many seconds since the scene loaded, the first reward comes at a random time.
    static constexpr float kFreshSceneSeconds = 5;

    engine::Handle<CoinPopUp> coinPopUp;
    engine::Handle<engine::FadeGroup> canvasGroup;  // looked up at start
    engine::Handle<Slot> startSlot;   // where the piece was when pressed or when the drag began
    engine::Handle<Slot> targetSlot;  // the slot the piece would land on
    Unit* unit = nullptr;
    engine::Handle<engine::ScaleTween> unitUpdatedTween;  // played whenever the unit is shown anew
    bool draging = false;
    engine::Vec3 mousePos;  // last pointer position and the depth
    bool pressedInPlace = false;
    float pressedInPlaceTime = 0;
    engine::Vec3 coinPopupScale{1, 1, 1};

    // The slot above the piece, or null while it is dragged.
    Slot* currentSlot() const;
    // The picture on child 1, or null.
    engine::Image* image() const;
    // Shows the current unit.
    void UpdateUnit();
    // Starts paying the unit's reward for the life of the piece.
    void StartReward();
    // Pays one reward.
    void RewardPlayer();
    // Ends a long press and closes the item information.
    void HideInformation();
    // Takes the board's current cell and picture sizes.
    void AdjustSize();
    // The automatic-merge move onto the target slot; does nothing when the piece cannot be
    // picked up (another piece is dragged, or the player holds this one).
    void AutoMergeSlot(Slot* target);
    // The routine that drops the piece at the end of the automatic-merge move.
    engine::Routine AutioMergeTarget();

    // Pointer input.
    void onPointerDown(engine::PointerEvent& e) override;
    void onPointerUp(engine::PointerEvent& e) override;
    bool handlesDrag() const override { return true; }
    void onBeginDrag(engine::PointerEvent& e) override;
    void onDrag(engine::PointerEvent& e) override;
    void onEndDrag(engine::PointerEvent& e) override;

    void onStart() override;
    void onUpdate() override;
    void onPause(bool paused) override;
    void onDestroy() override;
    bool onMessage(std::string_view name) override;
    void remapReferences(const engine::CloneMap& map) override;

  private:
    // The drag-begin steps; false when the piece is not picked up.
    bool BeginDrag();
    // The drop onto targetSlot and everything that follows it.
    void Drop();
    // Merges onto the equal unit in target, which becomes next.
    void Merge(engine::Object* other, Slot* target, Unit* next);
    void OfferAutoMerge();
    // Puts a held piece back where it came from (the application is pausing).
    void ReturnToStartSlot();
    engine::Routine AutoMergeDropRoutine();

    bool pointerHeld_ = false;  // pressed by the player and not yet released
    // From the pointer to the piece when the drag began, so the piece stays where it was grabbed.
    engine::Vec2 grabOffset_;
};

}  // namespace Corvantis
