/*
 * Lays a tutorial overlay over a board slot and passes the tap on to the crate beneath. Enabling
 * it moves it to the slot's screen position, spawns a crate if the slot is empty and makes that
 * crate transparent; the tap reverses the transparency, opens the crate and completes the tutorial
 * task.
 */
#include "game/board/PosTempGridSlot.h"

#include "engine/camera.h"
#include "engine/ui.h"
#include "game/board/Box.h"
#include "game/board/BoxManager.h"
#include "game/board/Slot.h"
#include "game/screens/TutorialManager.h"

namespace Corvantis {

namespace {

void setAlpha(engine::Object* o, float alpha) {
    if (auto* group = o ? o->getComponent<engine::FadeGroup>() : nullptr) group->alpha = alpha;
}

}  // namespace

Slot* PosTempGridSlot::slot() const {
    engine::Object* o = targetSlot.get();
    return o ? o->getComponent<Slot>() : nullptr;
}

Box* PosTempGridSlot::crate() const {
    Slot* s = slot();
    engine::Object* item = s ? s->item() : nullptr;
    return item ? item->getComponentInParent<Box>() : nullptr;
}

void PosTempGridSlot::onEnable() {
    engine::Object* target = targetSlot.get();
    if (!target) return;
    const engine::Vec2 world = engine::worldPosition(*target);
    engine::Vec2 screen = world;
    if (engine::Camera* camera = engine::Camera::main()) {
        const engine::Vec3 p = camera->worldToScreenPoint({world.x, world.y, 0});
        screen = {p.x, p.y};
    }
    // The slot's screen coordinates become the overlay's world position; without a main camera the
    // world position is used unchanged.
    engine::setWorldPosition(*object(), screen);
    if (handsOnly) return;
    Slot* s = slot();
    // Only into an empty slot: enabled again, the overlay keeps the crate it placed.
    if (s && !s->item())
        if (BoxManager* boxes = BoxManager::instance.get()) boxes->SpawnBox(s, BoxType::Normal);
    // Looked up again after the spawn, so a new crate and one already there are both hidden.
    if (Box* box = crate()) setAlpha(box->object(), 0);
}

void PosTempGridSlot::OnClick() {
    Box* box = crate();
    // Without a crate the tutorial task stays open.
    if (!box) return;
    setAlpha(box->object(), 1);
    box->BoxClick_Button();
    TutorialManager::CompleteTask_TUT1();
}

}  // namespace Corvantis
