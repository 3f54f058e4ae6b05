#include "game/screens/MusicManager.h"

#include "engine/world.h"

namespace Corvantis {

void MusicManager::onEnable() {
    // First one wins, as for the effects manager: the newcomer removes itself and its source.
    if (!engine::claimInstance(instance, this)) return;
    audioSource = getComponent<engine::SoundSource>();
}

void MusicManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

void MusicManager::Mute(bool mute) {
    if (engine::SoundSource* source = audioSource.get()) source->setMute(mute);
}

void MusicManager::PlayMusic(std::int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= musicClips.size()) return;
    engine::SoundSource* source = audioSource.get();
    const engine::SoundClipRef& clip = musicClips[static_cast<size_t>(index)];
    if (!source || !clip) return;
    source->clip = clip;
    source->play();
}

}  // namespace Corvantis
