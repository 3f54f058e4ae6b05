#pragma once
// The game's sound and effects: the effects and music managers with their sources and
// generated clips, and the effect spawner with its templates.
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace Corvantis {

// Object names in the built scene.
inline constexpr const char* kSFXManagerName = "SFXManager";
inline constexpr const char* kCoinPopName = "CoinPop";
inline constexpr const char* kMusicManagerName = "MusicManager";
inline constexpr const char* kParticleManagerName = "ParticleManager";
inline constexpr const char* kParticleLayerName = "Particles";
inline constexpr const char* kBoardEffectsLayerName = "BoardEffects";

// The effect clips in Sound order, then the achievement-claimed and cannot-afford clips.
std::vector<engine::SoundClipRef> makeSoundClips();
engine::SoundClipRef makeCoinPopClip();
engine::SoundClipRef makeMusicClip();

// Creates "SFXManager" (effects source, child "CoinPop" with the coin-pop source),
// "MusicManager" (looping music that starts on its own) and "ParticleManager" at the scene
// root, and two layers under the canvas (the scene root when null) that hold the inactive effect
// templates and the effects they spawn, both put in front of the first screen panel so every
// screen draws over them: "BoardEffects" for the crate, new-land and merge bursts, and
// "Particles" above it for the level-points flight. Build it after the board and the screens.
void buildEffects(engine::Scene& scene, engine::Object* canvas);

}  // namespace Corvantis
