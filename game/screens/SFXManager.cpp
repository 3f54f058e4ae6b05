#include "game/screens/SFXManager.h"

#include "engine/world.h"

namespace Corvantis {

void SFXManager::onEnable() {
    // First one wins: a second manager goes away and leaves the first one playing. Counting the
    // managers in the scene instead would also remove the first one when both load together.
    if (!engine::claimInstance(instance, this)) return;
    audioSource = getComponent<engine::SoundSource>();
}

void SFXManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

void SFXManager::remapReferences(const engine::CloneMap& m) {
    m.remap(coinPopAudioSource);
    m.remap(audios);
    m.remap(audioSource);
}

void SFXManager::PlaySound(std::int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= soundClips.size()) return;
    engine::SoundSource* source = audioSource.get();
    const engine::SoundClipRef& clip = soundClips[static_cast<size_t>(index)];
    if (!source || !clip) return;
    source->playOneShot(clip);
}

void SFXManager::PlayCoinPopSound() {
    engine::SoundSource* source = coinPopAudioSource.get();
    if (!source || !source->clip || source->isPlaying()) return;
    source->playOneShot(source->clip);
}

void SFXManager::Mute(bool mute) {
    for (auto& h : audios)
        if (engine::SoundSource* source = h.get()) source->setMute(mute);
}

}  // namespace Corvantis
