/*
 * Copies template objects into the scene, places them and switches them on. Bursts share one
 * spawning path and are removed after a fixed time. The level-points flight is instead driven by a
 * position tween, and its landing both raises the level value and destroys the copy. The routines
 * and callbacks hold handles, since the objects they refer to may be gone by the time they run.
 */
#include "game/screens/ParticleManager.h"

#include "engine/effects.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/LevelManager.h"

namespace Corvantis {

using engine::Object;
using engine::Vec2;

namespace {

// The point as the object's local position, through the engine's own placement math; the
// object is left where it was.
engine::Vec3 localPointOf(Object& o, Vec2 world) {
    Vec2 kept = o.rect().anchoredPosition;
    engine::setWorldPosition(o, world);
    Vec2 local = engine::localPosition(o);
    o.rect().anchoredPosition = kept;
    return {local.x, local.y, o.rect().localZ};
}

}  // namespace

void ParticleManager::onCreate() {
    // Plain assignment, not a claim: the manager created last becomes the instance.
    instance = this;
}

void ParticleManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

void ParticleManager::remapReferences(const engine::CloneMap& m) {
    m.remap(levelPointsAddParticle);
    m.remap(boxOpenedParticle);
    m.remap(boxOpenedParticle_Small);
    m.remap(newLand);
    m.remap(mergeParticle);
    m.remap(particleParentTransform);
}

Object* ParticleManager::spawn(const Object& templ, Vec2 pos) {
    Object* copy = object()->scene()->instantiate(templ, particleParentTransform.get());
    // Placed after it has its parent and before it is switched on, so the burst does not show at
    // the template's position.
    engine::setWorldPosition(*copy, pos);
    copy->setActive(true);
    return copy;
}

engine::Routine ParticleManager::destroyAfter(engine::Handle<Object> target, float seconds) {
    // Counts game seconds, unlike the real-time wait of the link notice.
    co_await engine::WaitSeconds(seconds);
    if (Object* o = target.get()) o->destroy();
}

// A copy at the point whose burst takes the tint's colour (keeping the template's alpha).
Object* ParticleManager::spawnTinted(Object* templ, Vec2 pos, const engine::Color* tint) {
    // A missing template gives null, and the callers then start no removal timer.
    if (!templ) return nullptr;
    Object* copy = spawn(*templ, pos);
    if (tint)
        if (auto* fx = copy->getComponent<engine::ParticleEffect>())
            fx->color = {tint->r, tint->g, tint->b, fx->color.a};
    return copy;
}

void ParticleManager::boxBurst(Vec2 pos, const engine::Color* tint) {
    GameData* data = DataProvider::data();
    // A board of 16 slots still gets the large burst and one of 17 the small; without game data
    // the large one is used.
    bool small = data && data->maxGridSlots() > kSmallBurstAboveSlots;
    Object* templ = small ? boxOpenedParticle_Small.get() : boxOpenedParticle.get();
    if (Object* copy = spawnTinted(templ, pos, tint)) startRoutine(destroyAfter(copy, 1.0f));
}

void ParticleManager::ShowBoxOpenedParticle(Vec2 pos) {
    boxBurst(pos, nullptr);
}

void ParticleManager::ShowBoxOpenedParticle(Vec2 pos, engine::Color tint) {
    boxBurst(pos, &tint);
}

void ParticleManager::ShowMergeParticle(Vec2 pos, engine::Color tint) {
    if (Object* copy = spawnTinted(mergeParticle.get(), pos, &tint))
        startRoutine(destroyAfter(copy, 1.0f));
}

void ParticleManager::ShowNewLandPartilecs(Vec2 pos) {
    Object* templ = newLand.get();
    if (!templ) return;
    // The object's own delayed destroy does the timing here, so no routine of this manager is
    // needed.
    spawn(*templ, pos)->destroy(3.0f);
}

void ParticleManager::LevelIncShowParticle(Vec2 pos, int _inc) {
    Object* templ = levelPointsAddParticle.get();
    if (!templ) return;
    Object* copy = templ->scene()->instantiate(*templ, templ->parent());
    copy->rect().localScale = {1, 1, 1};

    auto* tween = copy->getComponent<engine::PositionTween>();
    if (tween) {
        // The tween works in local positions, so both ends are converted against the copy itself,
        // which already sits under its final parent. If no badge is found, the end point copied
        // from the template stays.
        tween->from = localPointOf(*copy, pos);
        if (Object* badge = copy->scene()->find(kLevelBadgeName))
            tween->to = localPointOf(*copy, engine::worldPosition(*badge));
        engine::Handle<ParticleManager> self(this);
        tween->addOnFinished([self](Object* landed) {
            if (ParticleManager* pm = self.get()) pm->OnParticleEnd(landed);
        });
        // Rewound only after both ends are set, so the flight begins at the new start point and
        // not the template's.
        tween->ResetToBeginning();
    }
    // The amount travels on the copy, so flights that overlap each add their own: one launched
    // with 5 passes 5 to the level manager when it lands.
    if (auto* points = copy->getComponent<ScorePointsToAdd>()) points->pointsToAdd = _inc;
    copy->setActive(true);
    if (tween) tween->PlayForward();
}

void ParticleManager::OnParticleEnd(Object* obj) {
    // A flight lands once: a second finished call finds it already destroyed.
    if (!obj || obj->destroyed()) return;
    obj->setActive(false);
    // Without a level manager the flight still disappears, but its points are not added.
    if (LevelManager* level = LevelManager::instance.get()) {
        level->AnimateLevelNo();
        if (auto* points = obj->getComponent<ScorePointsToAdd>())
            level->IncLevelValue(points->pointsToAdd);
    }
    obj->destroy();
}

}  // namespace Corvantis
