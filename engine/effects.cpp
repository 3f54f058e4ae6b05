/*
 * Works out how a particle burst looks at a given moment and advances named animation states. A
 * burst stores only its start time, a flag and a play count; particle positions, sizes and colours
 * are recomputed from these on request. The animation player instead adds up frame time in its
 * update hook, wrapping looping states and calling the finished callbacks for the others.
 */
#include "engine/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/console.h"
#include "engine/world.h"

namespace engine {

namespace {

constexpr float kTurn = 6.2831853f;

// A well-mixed number from 0 to 1 for particle `i` of a burst: the same in every frame of one
// play, different between plays. Game randomness is left alone, so effects change no outcome.
float scatter(std::uint64_t seed, int i, int salt) {
    std::uint64_t x = seed ^ (static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull) ^
                      (static_cast<std::uint64_t>(salt) << 56);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(x >> 40) / static_cast<float>(1ull << 24);
}

// Only the colour is mixed; the alpha stays that of a.
Color mixColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

constexpr Color kConfetti[] = {
    {1, 0.84f, 0.2f, 1}, {1, 0.42f, 0.62f, 1}, {0.35f, 0.85f, 1, 1},
    {0.5f, 1, 0.45f, 1}, {1, 0.6f, 0.25f, 1},  {0.75f, 0.55f, 1, 1},
};

}  // namespace

// ---- particles ---------------------------------------------------------------------------------

double ParticleEffect::now() const {
    const TimeState& t = world().timeState();
    return ignoreTimeScale ? t.unscaledTime : t.time;
}

void ParticleEffect::play() {
    if (!object() || object()->destroyed()) return;
    // Playing again during a burst restarts it from the beginning.
    startedAt_ = now();
    playing_ = true;
    ++playCount_;
    if (destroyAfter >= 0) object()->destroy(destroyAfter);
}

void ParticleEffect::stop() {
    playing_ = false;
}

bool ParticleEffect::isPlaying() const {
    if (!playing_ || !object() || !object()->activeInHierarchy()) return false;
    // The flag is not cleared when the lifetime runs out; this comparison ends the burst. Time
    // also keeps running while the object is inactive, so the burst does not pause.
    return now() - startedAt_ < lifetime;
}

float ParticleEffect::elapsed() const {
    if (playCount_ == 0 || !object()) return 0;
    // Not capped at the lifetime, and keeps growing after stop().
    return static_cast<float>(now() - startedAt_);
}

int ParticleEffect::particlesNow(std::span<BurstParticle> out) const {
    // Written as a negation so that a NaN lifetime is refused along with zero and negative ones,
    // before the division below.
    if (!isPlaying() || !(lifetime > 0) || out.empty()) return 0;
    const float t = std::clamp(elapsed() / lifetime, 0.0f, 1.0f);
    const Vec2 center = worldPosition(*object());
    const Vec2 s = lossyScale(*object());
    const float scale = std::isfinite(s.x) ? std::abs(s.x) : 1;
    const Color white{1, 1, 1, color.a};
    // Quick out, slow to settle; fully shown for the first half, then fading.
    const float travel = 1 - (1 - t) * (1 - t) * (1 - t);
    // At t = 0.75 this gives 1 - 0.0625 * 4 = 0.75, and at t = 1 it reaches 0.
    const float fade = t < 0.5f ? 1 : 1 - (t - 0.5f) * (t - 0.5f) * 4;
    // Both parts stay fixed during one play, so particles do not jump between frames; the count
    // separates plays that start in the same millisecond.
    const std::uint64_t seed = static_cast<std::uint64_t>(startedAt_ * 1000.0) * 31 +
                               static_cast<std::uint64_t>(playCount_);
    int n = 0;
    // The flash lasts for the first 35% of the burst and takes one slot of out.
    if (glow && t < 0.35f) {
        const float g = 1 - t / 0.35f;
        BurstParticle& p = out[n++];
        p.center = center;
        p.size = particleSize * scale * (3 + 3 * travel);
        p.color = mixColor(color, white, 0.5f);
        p.color.a = color.a * g * g * 0.8f;
        p.glow = true;
    }
    const int wanted = std::clamp(count, 0, kMaxParticles);
    for (int i = 0; i < wanted && n < static_cast<int>(out.size()); ++i) {
        // Each particle keeps to its own slice of the circle: with 12 particles a slice is 30
        // degrees and the shift is under 24.
        const float angle = kTurn * (static_cast<float>(i) + scatter(seed, i, 0) * 0.8f) /
                            static_cast<float>(wanted);
        const float speed = 0.55f + 0.45f * scatter(seed, i, 1);
        const float dist = reach * scale * speed * travel;
        BurstParticle& p = out[n++];
        p.center = {center.x + std::cos(angle) * dist,
                    center.y + std::sin(angle) * dist - fall * scale * t * t};
        p.size = particleSize * scale * (0.7f + 0.6f * scatter(seed, i, 2)) * (1 - 0.55f * t);
        // Since scatter stays below 1, the index is at most 5, the last of the six colours.
        p.color = confetti ? kConfetti[static_cast<size_t>(scatter(seed, i, 3) * 5.999f)]
                           : mixColor(color, white, 0.15f + 0.45f * scatter(seed, i, 3));
        p.color.a = color.a * fade;
    }
    return n;
}

void ParticleEffect::onStart() {
    if (playOnStart) play();
}

// ---- animation ---------------------------------------------------------------------------------

void AnimationPlayer::addState(std::string name, float length, bool loop) {
    states.push_back({std::move(name), length, loop});
}

// Returns the first match when names repeat. The pointer is good only until the list of states
// changes.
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
        // Whatever was playing before carries on untouched.
        return false;
    }
    // The state's values are copied, so later edits to the list do not affect the one playing.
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
    // A state started before this hook ran is not replaced.
    if (!startState.empty() && !playing_) play(startState);
}

void AnimationPlayer::onUpdate() {
    if (!playing_) return;
    time_ += Time::deltaTime() * speed;
    if (loop_) {
        // Keeps the overshoot: with a length of 2, a time of 5.5 becomes 1.5. A zero length is
        // skipped to avoid dividing by it.
        if (length_ > 0 && time_ >= length_) time_ -= length_ * std::floor(time_ / length_);
        return;
    }
    if (time_ < length_) return;
    time_ = std::max(length_, 0.0f);
    // Cleared before the callbacks, so that a play() made by one of them stays in effect.
    playing_ = false;
    Handle<AnimationPlayer> self(this);
    // Copied because a callback that plays another state changes current_.
    std::string finished = current_;
    auto callbacks = onFinished;  // a callback may play another state or change the list
    for (auto& cb : callbacks) {
        // Checked before each call, since an earlier callback may have destroyed this player.
        if (!self) break;
        if (cb) cb(finished);
    }
}

}  // namespace engine
