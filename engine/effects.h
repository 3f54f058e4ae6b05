#pragma once
// Small stand-ins for visual effects: a particle burst that only keeps time, an animation
// player with named states of fixed length, and a sprite drawn outside the UI layout.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

// A particle burst: plays for `lifetime` game seconds after play(). Nothing is simulated; the
// window may draw a marker in `color` while it plays. It takes its place in the draw order like
// any graphic, so what draws later covers it; it never takes pointer events.
class ParticleEffect : public ComponentOf<ParticleEffect, Drawable> {
  public:
    ParticleEffect() { pointerTarget = false; }

    float lifetime = 1;
    bool playOnStart = true;
    // Destroys the object this many game seconds after each play; below 0, never.
    float destroyAfter = -1;

    void play();
    void stop();
    bool isPlaying() const;
    // Game seconds since the last play (0 before the first).
    float elapsed() const;
    int playCount() const { return playCount_; }

    void onStart() override;

  private:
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
        wantsUpdate = false;
    }
    SpriteRef sprite;
    int sortingOrder = 0;
    bool flipX = false;
};

}  // namespace engine
