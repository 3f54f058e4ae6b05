#pragma once
// Spawns the game's one-shot effects from template objects: the burst of an opened crate, the
// burst of new land, the burst of a merge, and the level-points flight that carries points to the
// level badge and adds them when it lands.
//
//     if (auto* fx = ParticleManager::instance.get()) fx->LevelIncShowParticle(at, points);
//
// Positions are canvas-space points, as engine::worldPosition gives them.
#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace Corvantis {

class ParticleManager : public engine::ComponentOf<ParticleManager> {
  public:
    ParticleManager() { setWantsUpdate(false); }

    static inline engine::Handle<ParticleManager> instance;

    // The flight lands on the active object of this name when there is one, else on the end
    // point of the template's position tween.
    static constexpr const char* kLevelBadgeName = "LevelBadge";
    // Boards with more slots than this get the small crate burst.
    static constexpr int kSmallBurstAboveSlots = 16;

    // Templates, kept inactive. The flight carries a position tween and ScorePointsToAdd; its
    // copies go under the template's own parent, the bursts under particleParentTransform.
    engine::Handle<engine::Object> levelPointsAddParticle;
    engine::Handle<engine::Object> boxOpenedParticle;
    engine::Handle<engine::Object> boxOpenedParticle_Small;
    engine::Handle<engine::Object> newLand;
    engine::Handle<engine::Object>
        mergeParticle;  // optional: scenes without it show no merge burst
    engine::Handle<engine::Object> particleParentTransform;

    // A crate burst at the point, gone after one second.
    void ShowBoxOpenedParticle(engine::Vec2 pos);
    // The same in the crate's own colour.
    void ShowBoxOpenedParticle(engine::Vec2 pos, engine::Color tint);
    // A burst where two units merged, its glow in the new unit's colour; gone after one second.
    void ShowMergeParticle(engine::Vec2 pos, engine::Color tint);
    // A new-land burst at the point, gone after three seconds.
    void ShowNewLandPartilecs(engine::Vec2 pos);
    // A flight from the point to the level badge that adds `_inc` level points when it lands.
    void LevelIncShowParticle(engine::Vec2 pos, int _inc);
    // Landing of a flight: hides it, pulses the badge, adds its points and destroys it.
    void OnParticleEnd(engine::Object* obj);

    void onCreate() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override;

  private:
    engine::Object* spawn(const engine::Object& templ, engine::Vec2 pos);
    void boxBurst(engine::Vec2 pos, const engine::Color* tint);
    engine::Object* spawnTinted(engine::Object* templ, engine::Vec2 pos, const engine::Color* tint);
    engine::Routine destroyAfter(engine::Handle<engine::Object> target, float seconds);
};

}  // namespace Corvantis
