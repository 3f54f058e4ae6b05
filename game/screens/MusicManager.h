#pragma once
// Holds the music source. The track starts through the source's own play-at-start setting;
// the settings screen mutes and unmutes it.
#include <cstdint>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"

namespace Corvantis {

class MusicManager : public engine::ComponentOf<MusicManager> {
  public:
    MusicManager() { setWantsUpdate(false); }

    static inline engine::Handle<MusicManager> instance;

    // Taken from this object each time the manager is enabled.
    engine::Handle<engine::SoundSource> audioSource;
    std::vector<engine::SoundClipRef> musicClips;

    // Mutes or unmutes the music without stopping it.
    void Mute(bool mute);
    // Makes clip `index` the music and starts it; a number outside the list changes nothing.
    void PlayMusic(std::int32_t index);

    void onEnable() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override { m.remap(audioSource); }
};

}  // namespace Corvantis
