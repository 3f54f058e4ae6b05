/*
 * Moves values over time in two ways, both driven by one hook on the Tweens phase. A UiTween
 * component keeps its own factor and play state; playing or enabling it lists it with TweenRunner,
 * whose tick advances it, and each new factor goes through sample and the easing to the subclass's
 * apply. Value tweens are entries in the runner with fixed start and end values, written to the
 * object by applyEntry. Callbacks may start or stop tweens while tick loops, so entries are marked
 * first and erased after the loops.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float clamp01(float t) {
    return t > 0 ? (t < 1 ? t : 1.0f) : 0.0f;
}  // not-a-number reads as 0

// Four parabolas that meet at 1. The first reaches 1 at t = 1/2.75, since 7.5625 is 2.75 squared;
// the later ones dip to 0.75, 0.9375 and 0.984375 at their middles, and the last is back at 1 when
// t is 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

float ease(Ease curve, float t) {
    t = clamp01(t);
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Passes the end and comes back: t = 0.5 gives about 1.088. At t = 0 the terms cancel
            // to 0, which needs c3 to be c1 + 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::OutElastic:
            // The formula gives about 1.0005 at t = 1, so the ends are returned directly to land
            // exactly.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
    }
    return t;
}

// ---- tween components --------------------------------------------------------------------------

void UiTween::addOnFinished(std::function<void()> fn) {
    // An empty function must be dropped here. Wrapped in the lambda it would pass the check in
    // finish and throw when called.
    if (!fn) return;
    onFinished.push_back([fn = std::move(fn)](Object*) { fn(); });
}

void UiTween::setFactor(float f) {
    factor_ = clamp01(f);
    sample(factor_);
}

// The input is clamped but the eased result is not, so apply can get values outside 0 to 1. The
// early return is why the apply methods can use object() unchecked.
void UiTween::sample(float f) {
    if (!object()) return;
    float t = clamp01(f);
    apply(curve ? curve(t) : ease(easing, t));
}

void UiTween::ResetToBeginning() {
    factor_ = 0;
    // This only arms the delay; advance reads `delay` on its next run, so a tween that is already
    // playing waits again too.
    delayArmed_ = true;
    sample(0);
}

void UiTween::Play(bool forward) {
    direction_ = forward ? 1.0f : -1.0f;
    // Turning round in the middle of a play does not wait for the delay again.
    if (!playing_) delayArmed_ = true;
    playing_ = true;
    // Keep onEnable from turning a reverse play into a forward one.
    inPlay_ = true;
    setEnabled(true);
    inPlay_ = false;
    // An already enabled component may get no onEnable, so it is listed here; the flag prevents a
    // second listing when onEnable did it. On an inactive object playing_ stays set, and onEnable
    // lists the tween later.
    if (isActiveAndEnabled() && !registered_.on) world().service<TweenRunner>().add(this);
}

void UiTween::onEnable() {
    // Starts a forward play without resetting the factor. A Once tween that ended at 1 finishes
    // again on its next advance unless ResetToBeginning is called first.
    if (playOnEnable && !inPlay_ && !playing_) {
        direction_ = 1;
        playing_ = true;
        delayArmed_ = true;
    }
    if (playing_ && !registered_.on) world().service<TweenRunner>().add(this);
}

void UiTween::advance(float dt) {
    if (delayArmed_) {
        delayLeft_ = delay;
        delayArmed_ = false;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // With 0.010 s of delay left and a frame of 0.016 s, delayLeft_ becomes -0.006 and 0.006 s
        // is played.
        dt = -delayLeft_;  // the rest of the frame plays
        delayLeft_ = 0;
    }
    // A zero duration finishes within a frame; the cap keeps the factor finite.
    float rate = duration > 1e-3f ? 1 / duration : 1000.0f;
    factor_ += direction_ * dt * rate;
    switch (style) {
        case TweenStyle::Once:
            if (direction_ > 0 ? factor_ >= 1 : factor_ <= 0) {
                factor_ = direction_ > 0 ? 1.0f : 0.0f;
                finish();
                // finish has already applied the end value, and its callbacks may have destroyed
                // this tween, so no member may be touched after it.
                return;
            }
            factor_ = clamp01(factor_);
            break;
        case TweenStyle::Loop:
            // Keeps the fraction: 1.25 becomes 0.25, and -0.25 becomes 0.75 in reverse. Exactly 1
            // stays, so the end value can show.
            if (factor_ > 1 || factor_ < 0) factor_ -= std::floor(factor_);
            break;
        case TweenStyle::PingPong:
            if (factor_ > 1 || factor_ < 0) {
                // Reflect off both ends as often as the step crossed them.
                float k = std::floor(factor_);
                float r = factor_ - k;
                // An odd count of crossings mirrors the factor and turns the direction. 1.25 gives
                // k = 1 and ends at 0.75 going back; 2.25 gives k = 2 and stays at 0.25 in the
                // same direction. fabs is needed because fmod keeps the sign of a negative k.
                if (std::fmod(std::fabs(k), 2.0f) == 1.0f) {
                    factor_ = 1 - r;
                    direction_ = -direction_;
                } else {
                    factor_ = r;
                }
            }
            break;
    }
    sample(factor_);
}

void UiTween::finish() {
    sample(factor_);
    // The tween is stopped before the callbacks run, so a callback can call Play and have the new
    // play last. It is still listed at that point, so it is not added twice.
    playing_ = false;
    setEnabled(false);
    Handle<UiTween> self(this);
    Handle<Object> target(object());
    auto callbacks = onFinished;  // a callback may change the list
    for (auto& cb : callbacks) {
        // A callback may destroy this tween; the handle notices, and the remaining callbacks are
        // skipped.
        if (!self) break;
        if (cb) cb(target.get());
    }
}

void PositionTween::apply(float e) {
    Vec3 p = lerp(from, to, e);
    setLocalPosition(*object(), {p.x, p.y});
    object()->rect().localZ = p.z;
}

void ScaleTween::apply(float e) {
    object()->rect().localScale = lerp(from, to, e);
}

void RotationTween::apply(float e) {
    object()->rect().localRotation = lerp(from, to, e);
}

void AlphaTween::apply(float e) {
    // Overshooting curves can leave the range, so the alpha is clamped. The graphic is touched
    // only when there is no group.
    float a = clamp01(lerp(from, to, e));
    if (auto* group = group_.get(*object()))
        group->alpha = a;
    else if (auto* g = graphic_.get(*object()))
        g->color.a = a;
}

void ColorTween::apply(float e) {
    auto* g = graphic_.get(*object());
    if (!g) return;
    g->color = {clamp01(lerp(from.r, to.r, e)), clamp01(lerp(from.g, to.g, e)),
                clamp01(lerp(from.b, to.b, e)), clamp01(lerp(from.a, to.a, e))};
}

// ---- runner ------------------------------------------------------------------------------------

TweenRunner::TweenRunner(World& world) : world_(world) {
    // The hook captures this, so the destructor has to remove it.
    hook_ = world_.addPhaseHook(FramePhase::Tweens, [this] { tick(); });
}

TweenRunner::~TweenRunner() {
    world_.removePhaseHook(hook_);
}

// Does not check for duplicates; callers test registered_.on first.
void TweenRunner::add(UiTween* t) {
    t->registered_.on = true;
    components_.emplace_back(t);
}

TweenRunner::Id TweenRunner::start(Object& o, Kind kind, Mode mode, Vec3 from, Vec3 to,
                                   float seconds, Ease curve, std::function<void()> onComplete) {
    // Ids start at 1, so 0 says that nothing was started.
    if (o.destroyed()) return 0;
    for (auto& e : entries_) {
        if (e.dead || e.kind != kind || e.target.get() != &o) continue;
        // A punch over a punch shakes around the same resting scale, so taps do not drift it.
        if (mode == Mode::Punch && e.mode == Mode::Punch) from = e.start;
        // Marked and not erased, because this may run from a callback inside tick's loop. The
        // replaced tween's onComplete is not called.
        e.dead = true;
    }
    Entry e;
    e.id = nextId_++;
    e.target = &o;
    e.kind = kind;
    e.mode = mode;
    e.start = from;
    e.end = to;
    e.seconds = seconds > 0 ? seconds : 0.0f;  // not-a-number reads as 0
    e.curve = curve;
    e.onComplete = std::move(onComplete);
    entries_.push_back(std::move(e));
    return entries_.back().id;
}

TweenRunner::Id TweenRunner::moveTo(Object& o, Vec3 worldTarget, float seconds, Ease curve,
                                    std::function<void()> onComplete) {
    Vec2 p = worldPosition(o);
    return start(o, Kind::Position, Mode::World, {p.x, p.y, 0}, worldTarget, seconds, curve,
                 std::move(onComplete));
}

TweenRunner::Id TweenRunner::moveLocalTo(Object& o, Vec3 localTarget, float seconds, Ease curve,
                                         std::function<void()> onComplete) {
    Vec2 p = localPosition(o);
    return start(o, Kind::Position, Mode::Local, {p.x, p.y, o.rect().localZ}, localTarget, seconds,
                 curve, std::move(onComplete));
}

TweenRunner::Id TweenRunner::scaleTo(Object& o, Vec3 target, float seconds, Ease curve,
                                     std::function<void()> onComplete) {
    return start(o, Kind::Scale, Mode::Scale, o.rect().localScale, target, seconds, curve,
                 std::move(onComplete));
}

TweenRunner::Id TweenRunner::punchScale(Object& o, Vec3 amount, float seconds,
                                        std::function<void()> onComplete) {
    return start(o, Kind::Scale, Mode::Punch, o.rect().localScale, amount, seconds, Ease::Linear,
                 std::move(onComplete));
}

void TweenRunner::kill(Object& o) {
    for (auto& e : entries_)
        if (e.target.get() == &o) e.dead = true;
}

void TweenRunner::kill(Id id) {
    for (auto& e : entries_)
        if (e.id == id) e.dead = true;
}

bool TweenRunner::isTweening(const Object& o) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.dead && e.target.get() == &o; });
}

// False as soon as the target is gone, even before tick has removed the entry.
bool TweenRunner::running(Id id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.dead && e.id == id && e.target; });
}

size_t TweenRunner::size() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return !e.dead && e.target; }));
}

void TweenRunner::applyEntry(const Entry& e, Object& o, float t) {
    switch (e.mode) {
        case Mode::World: {
            Vec3 p = lerp(e.start, e.end, ease(e.curve, t));
            setWorldPosition(o, {p.x, p.y});
            break;
        }
        case Mode::Local: {
            Vec3 p = lerp(e.start, e.end, ease(e.curve, t));
            setLocalPosition(o, {p.x, p.y});
            o.rect().localZ = p.z;
            break;
        }
        case Mode::Scale:
            o.rect().localScale = lerp(e.start, e.end, ease(e.curve, t));
            break;
        case Mode::Punch: {
            // A decaying shake: out, back in past rest, out a little, and settled at the end.
            float wave = t >= 1 ? 0.0f : std::sin(t * 3 * kPi) * (1 - t);
            o.rect().localScale = e.start + e.end * wave;
            break;
        }
    }
}

void TweenRunner::tick() {
    const auto& time = world_.timeState();

    // Components: those that stopped or were disabled leave the list here.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        UiTween* t = components_[i].get();
        if (t && t->isActiveAndEnabled() && t->playing_) {
            t->advance(t->ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
            continue;
        }
        // Clearing the flag lets a later Play or onEnable list the component again.
        if (t) t->registered_.on = false;
        components_[i].reset();
    }
    std::erase_if(components_, [](const Handle<UiTween>& h) { return h.id() == 0; });

    // Value tweens. Callbacks may start or kill tweens; new ones wait for the next frame.
    n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        Object* o = entries_[i].target.get();
        if (!o) {
            entries_[i].dead = true;
            continue;
        }
        Entry& e = entries_[i];
        e.elapsed += time.deltaTime;
        // The cap makes the last step land on t = 1 exactly. A duration of 0 completes on the
        // first tick.
        float t = e.seconds > 0 ? std::min(e.elapsed / e.seconds, 1.0f) : 1.0f;
        applyEntry(e, *o, t);
        if (t < 1) continue;
        auto done = std::move(e.onComplete);
        // Set before the callback runs, so that inside it this tween already counts as over, and a
        // new tween on the same object does not find it as a running one.
        e.dead = true;
        if (done) done();  // may grow entries_: `e` is not used after this
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace engine
