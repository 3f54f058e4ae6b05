#pragma once
// Small stand-ins for visual effects: a particle burst on game time, an animation player with
// named states of fixed length, and a sprite drawn outside the UI layout.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

// One particle of a burst as it shows now: centre and side in canvas units, colour with alpha.
struct BurstParticle {
    Vec2 center;
    float size = 0;
    Color color;
    bool glow = false;  // the flash at the centre, always a soft dot
};

// A particle burst: plays for `lifetime` game seconds after play(). Its particles are worked out
// from the time alone (nothing is stored per particle, nothing runs per frame), so the window
// draws them while it plays and nothing once it has ended. It takes its place in the draw order
// like any graphic, so what draws later covers it; it never takes pointer events.
class ParticleEffect : public ComponentOf<ParticleEffect, Drawable> {
  public:
    ParticleEffect() { pointerTarget = false; }

    static constexpr int kMaxParticles = 32;

    float lifetime = 1;
    // Count the lifetime in real time, so a burst plays out while the game's time stands still.
    bool ignoreTimeScale = false;
    // The look, read only by the window: how many particles fly out (at most kMaxParticles), how
    // far (canvas units, times the object's scale), how large they start and how far they fall
    // by the end. Confetti takes bright colours of its own; otherwise the particles are shades
    // of `color`. The glow is a soft flash at the centre as the burst starts.
    int count = 12;
    float reach = 70;
    float particleSize = 14;
    float fall = 0;
    bool confetti = false;
    bool glow = true;
    SpriteRef particleSprite;  // null: a soft dot

    bool playOnStart = true;
    // Destroys the object this many game seconds after each play; below 0, never.
    float destroyAfter = -1;

    void play();
    void stop();
    bool isPlaying() const;
    // Game seconds since the last play (0 before the first).
    float elapsed() const;
    int playCount() const { return playCount_; }
    // The particles (the glow first) as they show now, written to the front of `out`; returns
    // how many. None when the burst is not playing.
    int particlesNow(std::span<BurstParticle> out) const;

    void onStart() override;

  private:
    double now() const;

    double startedAt_ = 0;
    bool playing_ = false;
    int playCount_ = 0;
};

struct AnimationState {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
};

// Plays one named state at a time on game time. A state that does not loop finishes after its
// length and calls the finished callbacks with its name; looping states run until replaced.
class AnimationPlayer : public ComponentOf<AnimationPlayer> {
  public:
    std::vector<AnimationState> states;
    std::string startState;  // played at the start hook when set
    float speed = 1;
    std::vector<std::function<void(const std::string&)>> onFinished;

    void addState(std::string name, float length, bool loop = false);
    const AnimationState* findState(std::string_view name) const;
    // Starts the state from its beginning; false (with a warning) when there is no such state.
    bool play(std::string_view name);
    void stop();
    // The state last played (kept after it finished); empty before any.
    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return playing_ && isActiveAndEnabled(); }
    // Seconds into the current state.
    float stateTime() const { return time_; }

    void onStart() override;
    void onUpdate() override;

  private:
    std::string current_;
    float length_ = 0;
    bool loop_ = false;
    float time_ = 0;
    bool playing_ = false;
};

// A picture placed by its object's rect and drawn by the window like an image, ordered by
// `sortingOrder` among sprites of the same canvas. It never takes pointer events.
class SpriteView : public ComponentOf<SpriteView, Drawable> {
  public:
    SpriteView() {
        pointerTarget = false;
        setWantsUpdate(false);
    }
    SpriteRef sprite;
    int sortingOrder = 0;
    bool flipX = false;
};

}  // namespace engine
