#pragma once
// Plays the game's short sound effects by number on one effects source, and the coin pop on a
// source of its own so a burst of coin pop-ups sounds one pop at a time.
//
//     if (auto* sfx = SFXManager::instance.get()) sfx->PlaySound(Sound::Merge);
#include <cstdint>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"

namespace Corvantis {

// Effect clips by index into SFXManager::soundClips. Passed between subsystems as a 32-bit
// integer, so the values keep their order and numbers.
enum class Sound : std::int32_t {
    Merge = 0,
    MystryBoxAnimation = 1,
    MystryBoxItem = 2,
    BoxTap = 3,
    BoxButtonTap = 4,
    ItemPurchased = 5,
    LevelUp = 6,
    NewItem = 7,
    ButtonTap = 8,
    LevelPointsAdd = 9,
};

// Clip numbers played by number, past the named ones.
inline constexpr int kAchievementClaimedClip = 10;
inline constexpr int kCannotAffordClip = 11;
// Clips a complete effects list holds.
inline constexpr int kSoundClipCount = 12;

class SFXManager : public engine::ComponentOf<SFXManager> {
  public:
    SFXManager() { setWantsUpdate(false); }

    static inline engine::Handle<SFXManager> instance;

    // Plays its own clip; set in the scene.
    engine::Handle<engine::SoundSource> coinPopAudioSource;
    // Every effects source muting applies to, the coin pop's included.
    std::vector<engine::Handle<engine::SoundSource>> audios;
    // Taken from this object each time the manager is enabled.
    engine::Handle<engine::SoundSource> audioSource;
    std::vector<engine::SoundClipRef> soundClips;

    // Plays clip `index` once, over any effect still sounding. A number outside the clip list
    // plays nothing.
    void PlaySound(std::int32_t index);
    void PlaySound(Sound sound) { PlaySound(static_cast<std::int32_t>(sound)); }
    // Plays the coin pop unless it is still sounding.
    void PlayCoinPopSound();
    // Mutes or unmutes every source in `audios` without stopping them.
    void Mute(bool mute);

    void onEnable() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override;
};

}  // namespace Corvantis
