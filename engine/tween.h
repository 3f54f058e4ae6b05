#pragma once
// Tweens: components that play a value on their own object (position, scale, rotation, alpha,
// colour) and value tweens started from code (move to, scale to, punch). Both advance in the
// Tweens phase of the frame, on game time unless asked otherwise, so they stand still while the
// time scale is 0.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/rect_placement.h"

namespace engine {

class FadeGroup;
class Drawable;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, OutBounce, OutElastic, InOutSine };

// The eased value of t in [0, 1]; 0 maps to 0 and 1 to 1, some curves overshoot between.
float ease(Ease curve, float t);

enum class TweenStyle { Once, Loop, PingPong };

// Base of the tween components. While enabled and playing, the factor runs from 0 to 1 over
// `duration` seconds (or back, when playing in reverse) and the subclass applies the value.
// A Once tween that reaches its end applies the end value, disables itself and calls the
// finished callbacks once.
class UiTween : public Component {
  public:
    UiTween() { setWantsUpdate(false); }

    float duration = 1;
    float delay = 0;  // seconds before the value starts moving, each time a play begins
    TweenStyle style = TweenStyle::Once;
    Ease easing = Ease::Linear;
    std::function<float(float)> curve;  // when set, used instead of `easing`
    // Enabling the component (or activating its object) starts it when it is not playing.
    bool playOnEnable = true;
    bool ignoreTimeScale = false;
    // Called with the tweened object (null when it is gone) each time a Once tween finishes.
    std::vector<std::function<void(Object*)>> onFinished;

    void addOnFinished(std::function<void(Object*)> fn) { onFinished.push_back(std::move(fn)); }
    void addOnFinished(std::function<void()> fn);

    float factor() const { return factor_; }
    // Sets the factor (clamped to [0, 1]) and applies its value; the play state is kept.
    void setFactor(float f);
    bool isPlaying() const { return playing_ && isActiveAndEnabled(); }
    bool playingForward() const { return direction_ > 0; }

    // Factor 0 with the `from` value applied; the delay is waited again on the next play.
    void ResetToBeginning();
    // Plays from the current factor towards 1 (forward) or 0 (reverse) and enables the component.
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);

    // Applies the value at a factor without changing the play state.
    void sample(float factor);

    void onEnable() override;

  protected:
    // Applies the value at an eased factor (which may lie outside [0, 1] for overshooting curves).
    virtual void apply(float eased) = 0;

  private:
    friend class TweenRunner;
    // A flag that copies do not inherit.
    struct Unlisted {
        bool on = false;
        Unlisted() = default;
        Unlisted(const Unlisted&) {}
        Unlisted& operator=(const Unlisted&) { return *this; }
    };
    void advance(float dt);
    void finish();

    float factor_ = 0;
    float direction_ = 1;
    float delayLeft_ = 0;
    bool playing_ = false;
    bool delayArmed_ = true;
    bool inPlay_ = false;
    Unlisted registered_;  // listed by the runner
};

// Local position of the object's rect (z goes to its depth).
class PositionTween : public ComponentOf<PositionTween, UiTween> {
  public:
    Vec3 from, to;

  protected:
    void apply(float e) override;
};

// Local scale.
class ScaleTween : public ComponentOf<ScaleTween, UiTween> {
  public:
    Vec3 from{1, 1, 1}, to{1, 1, 1};

  protected:
    void apply(float e) override;
};

// Rotation about the view axis, in degrees.
class RotationTween : public ComponentOf<RotationTween, UiTween> {
  public:
    float from = 0, to = 0;

  protected:
    void apply(float e) override;
};

// Alpha of the object's canvas group when it has one, else the colour alpha of its graphic.
class AlphaTween : public ComponentOf<AlphaTween, UiTween> {
  public:
    float from = 1, to = 1;

  protected:
    void apply(float e) override;

  private:
    CachedComponent<FadeGroup> group_;
    CachedComponent<Drawable> graphic_;
};

// Colour of the object's graphic.
class ColorTween : public ComponentOf<ColorTween, UiTween> {
  public:
    Color from, to;

  protected:
    void apply(float e) override;

  private:
    CachedComponent<Drawable> graphic_;
};

// The world's tween service: advances the tween components and runs value tweens started from
// code. A new value tween of the same kind on an object replaces the running one without
// completing it; tweens of a destroyed object are dropped silently.
class TweenRunner {
  public:
    using Id = std::uint64_t;

    explicit TweenRunner(World& world);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // Moves the object's pivot to a point in canvas space (z is ignored).
    Id moveTo(Object& o, Vec3 worldTarget, float seconds, Ease curve = Ease::OutQuad,
              std::function<void()> onComplete = {});
    Id moveLocalTo(Object& o, Vec3 localTarget, float seconds, Ease curve = Ease::OutQuad,
                   std::function<void()> onComplete = {});
    Id scaleTo(Object& o, Vec3 target, float seconds, Ease curve = Ease::OutQuad,
               std::function<void()> onComplete = {});
    // Shakes the scale out by about `amount` and back to where it was, over `seconds`.
    Id punchScale(Object& o, Vec3 amount, float seconds, std::function<void()> onComplete = {});

    // Stops the object's value tweens where they are, without completing them.
    void kill(Object& o);
    void kill(Id id);
    bool isTweening(const Object& o) const;
    bool running(Id id) const;
    size_t size() const;

    // Internal: lists a tween component that became enabled.
    void add(UiTween* t);

  private:
    enum class Kind { Position, Scale };
    enum class Mode { World, Local, Scale, Punch };
    struct Entry {
        Id id = 0;
        Handle<Object> target;
        Kind kind = Kind::Position;
        Mode mode = Mode::World;
        Vec3 start, end;  // for a punch: the resting scale and the amount
        float seconds = 0;
        float elapsed = 0;
        Ease curve = Ease::Linear;
        std::function<void()> onComplete;
        bool dead = false;
    };
    Id start(Object& o, Kind kind, Mode mode, Vec3 start, Vec3 end, float seconds, Ease curve,
             std::function<void()> onComplete);
    void tick();
    static void applyEntry(const Entry& e, Object& o, float t);

    World& world_;
    int hook_ = 0;
    std::vector<Handle<UiTween>> components_;
    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace engine
