#include "engine/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/console.h"
#include "engine/world.h"

namespace engine {

// ---- particles ---------------------------------------------------------------------------------

void ParticleEffect::play() {
    if (!object() || object()->destroyed()) return;
    startedAt_ = world().timeState().time;
    playing_ = true;
    ++playCount_;
    if (destroyAfter >= 0) object()->destroy(destroyAfter);
}

void ParticleEffect::stop() {
    playing_ = false;
}

bool ParticleEffect::isPlaying() const {
    if (!playing_ || !object() || !object()->activeInHierarchy()) return false;
    return world().timeState().time - startedAt_ < lifetime;
}

float ParticleEffect::elapsed() const {
    if (playCount_ == 0 || !object()) return 0;
    return static_cast<float>(world().timeState().time - startedAt_);
}

void ParticleEffect::onStart() {
    if (playOnStart) play();
}

// ---- animation ---------------------------------------------------------------------------------

void AnimationPlayer::addState(std::string name, float length, bool loop) {
    states.push_back({std::move(name), length, loop});
}

const AnimationState* AnimationPlayer::findState(std::string_view name) const {
    auto it = std::find_if(states.begin(), states.end(),
                           [&](const AnimationState& s) { return s.name == name; });
    return it == states.end() ? nullptr : &*it;
}

bool AnimationPlayer::play(std::string_view name) {
    const AnimationState* s = findState(name);
    if (!s) {
        Console::warning("animation on \"" + this->name() + "\" has no state \"" +
                         std::string(name) + "\"");
        return false;
    }
    current_ = s->name;
    length_ = s->length;
    loop_ = s->loop;
    time_ = 0;
    playing_ = true;
    return true;
}

void AnimationPlayer::stop() {
    playing_ = false;
}

void AnimationPlayer::onStart() {
    if (!startState.empty() && !playing_) play(startState);
}

void AnimationPlayer::onUpdate() {
    if (!playing_) return;
    time_ += Time::deltaTime() * speed;
    if (loop_) {
        if (length_ > 0 && time_ >= length_) time_ -= length_ * std::floor(time_ / length_);
        return;
    }
    if (time_ < length_) return;
    time_ = std::max(length_, 0.0f);
    playing_ = false;
    Handle<AnimationPlayer> self(this);
    std::string finished = current_;
    auto callbacks = onFinished;  // a callback may play another state or change the list
    for (auto& cb : callbacks) {
        if (!self) break;
        if (cb) cb(finished);
    }
}

}  // namespace engine
