/*
 * Runs a board piece through its life: paying coins on a timer, opening unit details on a long
 * press, and moving between slots by hand or by automatic merge. Both kinds of move share one
 * path, in which BeginDrag lifts the piece off its slot and Drop lands it by moving, swapping or
 * merging. In between, the flag draging is true and two process-wide statics describe the held
 * piece, so whatever ends a drag has to clear all three. Drop, ReturnToStartSlot and onDestroy are
 * the ways a drag ends.
 */
#include "game/board/DragableUnit.h"

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/board/BoxManager.h"
#include "game/board/CustomGridLayout.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/board/NumberText.h"
#include "game/board/Slot.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/economy/StoreChangeIcon.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/NewUnitMessage.h"
#include "game/screens/ParticleManager.h"
#include "game/screens/SFXManager.h"
#include "game/screens/Screen.h"
#include "game/screens/TutorialManager.h"
#include "game/tracking/FireBaseManager.h"

namespace Corvantis {

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

// A pop-up without a text object counts as empty too, so RewardPlayer fills it again through
// SetCoins.
bool popUpTextEmpty(const CoinPopUp& popUp) {
    engine::Text* text = popUp.coinText.get();
    return !text || text->text.empty();
}

// Without a main camera the screen point comes back unchanged, so callers need no null check.
Vec3 screenToWorld(Vec3 screen) {
    if (engine::Camera* cam = engine::Camera::main()) return cam->screenToWorldPoint(screen);
    return screen;
}

// The outermost canvas above the object: a held piece goes there so it draws over the board.
Object* rootCanvasOf(const Object& o) {
    // The walk doesn't stop at the first canvas: each one found higher up replaces the last, which
    // leaves the outermost, or null if there is none.
    Object* found = nullptr;
    for (Object* p = o.parent(); p; p = p->parent())
        if (p->getComponent<engine::Canvas>()) found = p;
    return found;
}

// Right above the main menu's panel: over the board and the main screen, under every other
// screen, so a dialog open already or opened while the piece is held covers it. Last on a
// canvas without screens.
void liftOverBoard(Object& piece, Object* canvas) {
    piece.setParent(canvas);
    if (!canvas) return;
    for (size_t i = 0; i < canvas->childCount(); ++i) {
        const Screen* screen = canvas->child(i)->getComponent<Screen>();
        if (screen && screen->screenName == ScreenId::MainMenu) {
            // With the main menu's panel at index 2 the piece goes to 3, and screens that were at
            // 3 and above end up after it.
            piece.setSiblingIndex(static_cast<int>(i) + 1);
            return;
        }
    }
}

// The position is written after the parent change because it is relative to the new slot.
void placeUnder(Object& o, Slot& slot, Vec2 anchored) {
    o.setParent(slot.object());
    o.rect().anchoredPosition = anchored;
}

// The unit an equal pair merges into, or null past the end of the table or without one.
Unit* nextUnit(const Unit& u) {
    UnitManager* units = UnitManager::instance.get();
    const size_t next = static_cast<size_t>(u.id) + 1;
    return units && u.id >= 0 && next < units->units.size() ? units->units[next] : nullptr;
}

int currentLevelNo() {
    LevelManager* levels = LevelManager::instance.get();
    // Without a level manager this answers 1, which keeps the offer in Merge closed, since that
    // needs level 3.
    return levels ? levels->currentLevel().levelNo : 1;
}

void playSound(Sound sound) {
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySound(sound);
}

void countAchievement(AchievementType type) {
    if (AchievementsManager* am = AchievementsManager::instance.get())
        am->IncrementAchievementEvent(type);
}

}  // namespace

Slot* DragableUnit::currentSlot() const {
    Object* parent = object() ? object()->parent() : nullptr;
    return parent ? parent->getComponentInParent<Slot>() : nullptr;
}

engine::Image* DragableUnit::image() const {
    Object* picture = object() ? object()->child(1) : nullptr;
    return picture ? picture->getComponent<engine::Image>() : nullptr;
}

void DragableUnit::onStart() {
    UpdateUnit();
    if (CoinPopUp* popUp = coinPopUp.get()) {
        auto& scale = popUp->object()->rect().localScale;
        // The unscaled size is stored before the first scaling. AdjustSize multiplies this stored
        // value again each time, so repeated board changes don't compound.
        coinPopupScale = scale;
        scale = coinPopupScale * (CustomGridLayout::CURRENT_BOXSIZE().x / 200);
        popUp->SetObjectActive(false);
    }
    canvasGroup = getComponent<engine::FadeGroup>();
    object()->rect().anchoredPosition = {0, 0};
}

// Called at start and after a merge, so the pop-up's coins and the picture follow the unit
// pointer. The tween is rewound first so that it plays in full even if it has run before.
void DragableUnit::UpdateUnit() {
    if (!unit) return;
    if (CoinPopUp* popUp = coinPopUp.get()) popUp->SetCoins(unit);
    if (engine::Image* picture = image()) picture->sprite = unit->sprite;
    if (engine::ScaleTween* tween = unitUpdatedTween.get()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

// The pop-up is designed for a 200-wide cell: a box of 150 shows it at 0.75 of its stored scale.
// Without a running layout the sizes are (0, 0), and the piece shrinks to nothing.
void DragableUnit::AdjustSize() {
    const Vec2 box = CustomGridLayout::CURRENT_BOXSIZE();
    if (CoinPopUp* popUp = coinPopUp.get())
        popUp->object()->rect().localScale = coinPopupScale * (box.x / 200);
    engine::setRectSize(*object(), box);
    if (Object* picture = object()->child(1))
        engine::setRectSize(*picture, CustomGridLayout::CURRENT_ELEMENTSIZE());
}

bool DragableUnit::onMessage(std::string_view name) {
    if (name != "AdjustSize") return false;
    AdjustSize();
    return true;
}

// A cloned piece starts with handles to the original's parts and slots; this points them at the
// clone's own. The unit pointer is left alone, because pieces showing the same unit share one
// asset.
void DragableUnit::remapReferences(const engine::CloneMap& map) {
    map.remap(coinPopUp);
    map.remap(canvasGroup);
    map.remap(startSlot);
    map.remap(targetSlot);
    map.remap(unitUpdatedTween);
}

// ---- income -------------------------------------------------------------------------------------

void DragableUnit::StartReward() {
    // The unit must be set before this call, otherwise no timer is started at all.
    if (!unit) return;
    // The interval stays the one of the unit shown now, also after a merge.
    const float interval = unit->rewardTime;
    // Pieces of a board that has just loaded would all pay in step.
    const float first = engine::Time::timeSinceLevelLoad() > kFreshSceneSeconds
                            ? interval
                            : engine::Random::range(0.5f, 2.3f);
    // The timer holds a handle, not a raw pointer, so a tick that arrives after the piece is
    // destroyed does nothing.
    engine::Handle<DragableUnit> self(this);
    invokeRepeating(
        [self] {
            if (DragableUnit* piece = self.get()) piece->RewardPlayer();
        },
        first, interval);
}

// The amount is read from the unit at each payment. After a merge the piece therefore pays the new
// unit's coins, though still at the interval StartReward captured.
void DragableUnit::RewardPlayer() {
    if (!unit) return;
    if (GameData* data = DataProvider::data())
        data->setPlayerCoins(data->playerCoins() + unit->rewardCoins());
    CoinPopUp* popUp = coinPopUp.get();
    if (popUp && popUpTextEmpty(*popUp)) popUp->SetCoins(unit);
    // A held piece keeps paying, but quietly.
    if (draging) return;
    if (auto* pulse = object()->getComponent<engine::ScaleTween>()) {
        pulse->ResetToBeginning();
        pulse->PlayForward();
    }
    if (popUp) popUp->SetObjectActive(true);
}

// ---- press and long press -----------------------------------------------------------------------

void DragableUnit::onPointerDown(engine::PointerEvent&) {
    pointerHeld_ = true;
    pressedInPlace = true;
    GridManager* grid = GridManager::instance.get();
    if (!grid) return;
    // At press time the target comes from the piece's own position; once dragging, onDrag takes it
    // from the pointer instead.
    targetSlot = grid->GetDestination(engine::worldPosition(*object()));
    startSlot = currentSlot();
    // An id of -1 stands for a piece that has no unit.
    grid->HighlightTargets(unit ? unit->id : -1, startSlot.get());
}

void DragableUnit::onUpdate() {
    if (!pressedInPlace) return;
    pressedInPlaceTime += engine::Time::deltaTime();
    // The time has to exceed the limit: with frames of 0.1 s the fourth one, at 0.4 s, opens the
    // information. Clearing pressedInPlace afterwards makes it open once per press.
    if (pressedInPlaceTime <= kLongPressSeconds) return;
    if (GUIManager* gui = GUIManager::Instance())
        gui->ShowItemInformation(unit, engine::worldPosition(*object()).y);
    pressedInPlace = false;
    pressedInPlaceTime = 0;
}

// Every drag event calls this as well, so moving the piece cancels a long press that is still
// counting.
void DragableUnit::HideInformation() {
    pressedInPlace = false;
    pressedInPlaceTime = 0;
    if (GUIManager* gui = GUIManager::Instance()) gui->HideItemInformation();
}

// A release here only ends the press. Landing a dragged piece is left to onEndDrag.
void DragableUnit::onPointerUp(engine::PointerEvent&) {
    pointerHeld_ = false;
    HideInformation();
    if (GridManager* grid = GridManager::instance.get()) grid->ResetGrid();
}

// ---- dragging -----------------------------------------------------------------------------------

bool DragableUnit::BeginDrag() {
    HideInformation();
    if (itemBeingDraged) return false;
    Slot* from = currentSlot();
    if (!from) return false;  // only a board item can be picked up

    itemBeingDraged = object();
    // Captured while the piece is still in its slot; the board's total uses this value once the
    // piece has left it.
    itemDragedPerSecondReward = unit ? unit->perSecondReward() : 0;
    draging = true;

    // This must come before the piece is lifted, because currentSlot finds nothing once the parent
    // is the canvas.
    startSlot = from;
    if (!canvasGroup) canvasGroup = getComponent<engine::FadeGroup>();
    // The held piece stops taking pointer hits, so it doesn't cover what lies beneath it. Drop and
    // ReturnToStartSlot turn this back on.
    if (engine::FadeGroup* group = canvasGroup.get()) group->blocksPointer = false;
    // No crate may drop into the start slot meanwhile.
    if (GridManager* grid = GridManager::instance.get()) grid->slotNotFree = from;

    // Off the board, where it stays put on screen and draws over the board; the start slot now
    // reads as empty, though its record keeps the piece until it lands.
    const Vec2 at = engine::worldPosition(*object());
    liftOverBoard(*object(), rootCanvasOf(*object()));
    engine::setWorldPosition(*object(), at);
    return true;
}

void DragableUnit::onBeginDrag(engine::PointerEvent& e) {
    if (!BeginDrag()) return;
    // The offset uses the point where the press began, not where the pointer is by now. A piece at
    // (3, 4) pressed at (3.2, 4.1) gets (-0.2, -0.1), so a pointer at (5, 5) puts it at (4.8,
    // 4.9).
    const Vec3 grabbed = screenToWorld({e.pressPosition.x, e.pressPosition.y, kPointerDepth});
    grabOffset_ = engine::worldPosition(*object()) - Vec2{grabbed.x, grabbed.y};
}

void DragableUnit::onDrag(engine::PointerEvent& e) {
    HideInformation();
    // BeginDrag may have refused the piece, or a pause may have put it back while the finger
    // stayed down; further drag events then leave it in its slot.
    if (!draging) return;
    mousePos = {e.position.x, e.position.y, kPointerDepth};
    const Vec3 pointer = screenToWorld(mousePos);
    engine::setWorldPosition(*object(), Vec2{pointer.x, pointer.y} + grabOffset_);
    GridManager* grid = GridManager::instance.get();
    if (!grid) return;
    targetSlot = grid->GetDestination({pointer.x, pointer.y});
    grid->HighlightTargets(unit ? unit->id : -1, startSlot.get());
}

void DragableUnit::onEndDrag(engine::PointerEvent&) {
    Drop();
}

// Ends a drag by hand and an automatic move alike. The check of draging makes a second call for
// the same drag harmless. The target's type is read here, at landing, so a slot whose content
// changed during the move is handled as it is now.
void DragableUnit::Drop() {
    HideInformation();
    if (!draging) return;
    itemBeingDraged.reset();
    itemDragedPerSecondReward = 0;
    // An automatic move may still be under way; the piece lands where the drop puts it.
    world().service<engine::TweenRunner>().kill(*object());

    Slot* start = startSlot.get();
    Slot* target = targetSlot.get();
    // The start slot reads as empty while the piece is held, so this fallback, like a drop on the
    // piece's own slot, goes through the Empty case and puts it back.
    if (!target) target = start;  // nowhere else to land

    if (target && start) {
        switch (target->type()) {
            case SlotType::Empty:
                placeUnder(*object(), *target, {0, 0});
                break;
            case SlotType::Box: {
                BoxManager* boxes = BoxManager::instance.get();
                const Vec2 offset = boxes ? boxes->offset : Vec2{0, -10};
                // The crate leaves for the start slot first, so that target->item() still finds it
                // and the target never holds two items.
                placeUnder(*target->item(), *start, offset);
                placeUnder(*object(), *target, {0, 0});
                break;
            }
            case SlotType::Unit: {
                // Swaps count as well as merges, and the count goes up before Merge tests it. If
                // the 30th drop is a swap, no offer comes until a merge falls on a later multiple
                // of 30.
                if (DataProvider* data = DataProvider::instance.get()) ++data->dragMergeCount;
                Object* otherObject = target->item();
                auto* other = otherObject->getComponent<DragableUnit>();
                const bool equal = other && other->unit && unit && other->unit->id == unit->id;
                if (Unit* next = equal ? nextUnit(*unit) : nullptr) {
                    Merge(otherObject, target, next);
                } else {
                    placeUnder(*otherObject, *start, {0, 0});
                    placeUnder(*object(), *target, {0, 0});
                }
                break;
            }
        }
    }

    // The board may have grown while the piece was off it, out of reach of AdjustGridElements.
    if (currentSlot()) AdjustSize();
    if (Slot* now = currentSlot()) now->SaveData();
    draging = false;
    if (engine::FadeGroup* group = canvasGroup.get()) group->blocksPointer = true;
    GridManager* grid = GridManager::instance.get();
    // The start slot is released before FreeSlotCheck, so that it can take a crate again if the
    // piece has left it.
    if (grid) grid->slotNotFree.reset();
    if (BoxManager* boxes = BoxManager::instance.get()) boxes->FreeSlotCheck();
    if (grid) grid->ResetGrid();
    // Both ends are stored, because until now the start slot's record still described the piece
    // that left it.
    if (target) target->SaveData();
    if (start) start->SaveData();
}

// The dragged piece survives and turns into the next unit, while the one lying in the target is
// destroyed. Its reward timer therefore runs on without a restart.
void DragableUnit::Merge(Object* other, Slot* target, Unit* next) {
    countAchievement(AchievementType::MERGE);
    playSound(Sound::Merge);
    other->destroy();
    placeUnder(*object(), *target, {0, 0});
    if (!TutorialManager::TUT_1_COMPLETE()) TutorialManager::CompleteTask_TUT1();

    const int newId = next->id;
    unit = next;
    if (ParticleManager* particles = ParticleManager::instance.get()) {
        const engine::Vec2 at = engine::worldPosition(*object());
        particles->ShowMergeParticle(at, unit->sprite ? unit->sprite->color : engine::Color{});
        particles->LevelIncShowParticle(at, newId);
    }

    DataProvider* data = DataProvider::instance.get();
    // The status belongs to the shared unit asset, so this branch runs for the first piece that
    // reaches the unit. Coming first in the chain, it also keeps the automatic-merge offer from
    // opening over the new-unit screen.
    if (unit->status() == UnitStatus::locked) {
        playSound(Sound::NewItem);
        countAchievement(AchievementType::UNLOCK);
        GameData* progress = DataProvider::data();
        if (progress) progress->setHighestUnitUnlocked(newId);
        unit->setStatus(UnitStatus::unlocked);
        if (GUIManager* gui = GUIManager::Instance()) {
            gui->OpenScreenExplicitly(ScreenId::NewUnit);
            if (Object* panel = gui->CURRENTPANEL())
                if (auto* message = panel->getComponent<NewUnitMessage>())
                    message->ShowMessage(*unit);
        }
        // With a box level of 3, unit 8 shows the store icon and unit 7 does not.
        if (progress && newId > progress->currentBoxLevel() + 4)
            if (StoreChangeIcon* icon = StoreChangeIcon::Instance.get())
                icon->ShowStoreChangeIcon(true);
        if (newId > 8)
            if (AdsControl* ads = AdsControl::Instance()) ads->ShowInterialAds();
    } else if (!TutorialManager::TUT_1_COMPLETE()) {
        TutorialManager::CloseNewUnitDLG();
    } else if (data && !DataProvider::IsVipMember() && currentLevelNo() >= 3 &&
               data->dragMergeCount % kOfferEveryDrops == 0) {
        OfferAutoMerge();
    }

    // The piece already sits in the target, so this is the target's record. It must name the new
    // unit before Drop saves the slots.
    if (Slot* now = currentSlot())
        if (now->slotData) {
            now->slotData->setUnit(unit);
            now->slotData->setType(SlotType::Unit);
        }

    if (Object* shine = object()->findChild("MergeShine")) {
        // Both tweens are rewound before either plays, so the spin and the growth start together.
        shine->setActive(true);
        auto* spin = shine->getComponent<engine::RotationTween>();
        auto* grow = shine->getComponent<engine::ScaleTween>();
        if (spin) spin->ResetToBeginning();
        if (grow) grow->ResetToBeginning();
        if (spin) spin->PlayForward();
        if (grow) grow->PlayForward();
    }
    UpdateUnit();
}

void DragableUnit::OfferAutoMerge() {
    GUIManager* gui = GUIManager::Instance();
    if (!gui) return;
    AdsControl* ads = AdsControl::Instance();
    // A random draw is made only when a reward video is ready. A draw of 50 still leads to the
    // membership screen, while 51 offers the video.
    if (!ads || !ads->GetRewardAvailable() || engine::Random::range(0, 100) <= 50) {
        gui->OpenScreenExplicitly(ScreenId::VipMember);
        return;
    }
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    Object* panel = gui->CURRENTPANEL();
    auto* message = panel ? panel->getComponent<MessagePanel>() : nullptr;
    if (!message) return;
    // The dialog outlives this piece, so the action reaches everything afresh when it runs.
    MessageAction confirm = [] {
        if (GUIManager* g = GUIManager::Instance()) g->Back();
        if (AdsControl* a = AdsControl::Instance())
            a->PlayDelegateRewardVideo([](bool) {
                // The seconds add to what is left: with 40 remaining, the total becomes 220.
                if (DataProvider* data = DataProvider::instance.get())
                    data->audoMergeSecond += kAutoMergeOfferSeconds;
                FireBaseManager::LogScreen("VideoAutoMergeActivae");
            });
    };
    message->ShowMessage("AUTOMATIC MERGE ", "watching video to activate automatic merge?", "GET",
                         confirm, {}, false);
}

// ---- automatic merge ----------------------------------------------------------------------------

void DragableUnit::AutoMergeSlot(Slot* target) {
    // Never pull a piece from under the player's finger, and never move one that was not picked
    // up: it would be left displaced inside its slot.
    if (!target || pointerHeld_ || !BeginDrag()) return;
    // BeginDrag stands last in the test above because it lifts the piece; from here on the piece
    // is held and needs a Drop.
    targetSlot = target;
    if (GridManager* grid = GridManager::instance.get())
        grid->HighlightTargets(unit ? unit->id : -1, startSlot.get());
    // The move aims at the item when there is one, since a crate sits at an offset from its slot's
    // centre.
    Object* goal = target->item() ? target->item() : target->object();
    const Vec2 to = engine::worldPosition(*goal);
    // The move and the wait in AutoMergeDropRoutine share one duration, so the drop comes as the
    // piece arrives. Change them together.
    world().service<engine::TweenRunner>().moveTo(*object(), {to.x, to.y, 0}, kAutoMergeSeconds);
    startRoutine(AutioMergeTarget());
}

engine::Routine DragableUnit::AutioMergeTarget() {
    return AutoMergeDropRoutine();
}

engine::Routine DragableUnit::AutoMergeDropRoutine() {
    co_await engine::WaitSeconds(kAutoMergeSeconds);
    Drop();
}

// ---- pause and teardown -------------------------------------------------------------------------

void DragableUnit::onPause(bool paused) {
    // A process killed while paused would lose a held piece: its start slot records empty.
    if (paused && draging) ReturnToStartSlot();
}

void DragableUnit::ReturnToStartSlot() {
    // The pending drop and the tween are stopped first; otherwise the tween could pull the piece
    // out of the slot it is put back into.
    stopAllRoutines();
    world().service<engine::TweenRunner>().kill(*object());
    itemBeingDraged.reset();
    itemDragedPerSecondReward = 0;
    draging = false;
    Slot* start = startSlot.get();
    if (start) {
        placeUnder(*object(), *start, {0, 0});
        // The board may have changed its cell size while the piece was off it.
        AdjustSize();
    }
    if (engine::FadeGroup* group = canvasGroup.get()) group->blocksPointer = true;
    if (GridManager* grid = GridManager::instance.get()) {
        grid->slotNotFree.reset();
        grid->ResetGrid();
    }
    // Saved last, once the piece is back under the slot, so that the record shows it.
    if (start) start->SaveData();
}

void DragableUnit::onDestroy() {
    // A held piece that goes away must not keep counting in the coins per second.
    if (!draging) return;
    itemBeingDraged.reset();
    itemDragedPerSecondReward = 0;
    // The reservation is cleared only if it is for this piece's start slot, so one held for
    // another slot stays.
    if (GridManager* grid = GridManager::instance.get())
        if (grid->slotNotFree == startSlot.get()) grid->slotNotFree.reset();
}

}  // namespace Corvantis
