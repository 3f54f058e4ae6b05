/*
 * Moves a pool of coin images along curved paths from a claimed object to a coin total. Fly fixes
 * both end points, shows the pool and starts a routine that adds unscaled time to time_ each
 * frame; place() then works out every coin from that single clock, so no coin keeps state of its
 * own. The pool must be active before the routine takes its first step, because an inactive pool
 * ends the flight.
 */
#include "game/screens/CoinFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/screens/Screen.h"

namespace Corvantis {

using engine::Object;
using engine::Vec2;

namespace {

constexpr float kTurn = 6.2831853f;
// How far the coins fan out before they turn towards the total.
constexpr float kFan = 100;
constexpr float kRise = 60;
constexpr Vec2 kTopRightInset{90, 90};

Vec2 bezier(Vec2 a, Vec2 c, Vec2 b, float t) {
    const float u = 1 - t;
    return {u * u * a.x + 2 * u * t * c.x + t * t * b.x,
            u * u * a.y + 2 * u * t * c.y + t * t * b.y};
}

}  // namespace

void CoinFlight::onCreate() {
    instance = this;
}

void CoinFlight::onDestroy() {
    engine::releaseInstance(instance, this);
}

void CoinFlight::remapReferences(const engine::CloneMap& m) {
    m.remap(pool);
    m.remap(target);
    m.remap(landedOn_);
}

bool CoinFlight::isFlying() const {
    const Object* o = pool.get();
    return o && o->activeSelf();
}

void CoinFlight::Fly(Object& from) {
    Object* holder = pool.get();
    if (!holder) return;
    // Above the claiming screen's own content, so any screen raised later draws over the coins.
    Object* screen = nullptr;
    for (Object* o = &from; o; o = o->parent())
        if (o->getComponent<Screen>()) {
            screen = o;
            break;
        }
    if (screen && screen != holder->parent()) holder->setParent(screen);
    if (Object* parent = holder->parent())
        holder->setSiblingIndex(static_cast<int>(parent->childCount()) - 1);
    from_ = engine::worldPosition(from);
    const Vec2 canvas = engine::canvasSize();
    Object* total = landing(screen);
    to_ = total ? engine::worldPosition(*total)
                : Vec2{canvas.x - kTopRightInset.x, canvas.y - kTopRightInset.y};
    landedOn_ = total;
    time_ = 0;
    landed_ = false;
    holder->setActive(true);
    // At time 0 no coin has left, so this makes them all transparent and none shows for a frame
    // where the last flight left it.
    place();
    // A second routine would add to time_ as well and run the coins at double speed.
    stopAllRoutines();
    startRoutine(flight());
}

Object* CoinFlight::landing(Object* screen) const {
    Object* total = target.get();
    if (!total || total->activeInHierarchy()) return total;
    // A full screen hides the main total: its own copy of it, by the same name, takes the coins.
    if (screen) {
        std::vector<Object*> open{screen};
        while (!open.empty()) {
            Object* o = open.back();
            open.pop_back();
            if (o != total && o->name() == total->name() && o->activeInHierarchy()) return o;
            for (size_t i = 0; i < o->childCount(); ++i) open.push_back(o->child(i));
        }
    }
    // With no visible copy the hidden total is still returned, and the coins fly to where it
    // stands.
    return total;
}

engine::Routine CoinFlight::flight() {
    for (;;) {
        co_await engine::NextFrame();
        time_ += engine::Time::unscaledDeltaTime();
        Object* holder = pool.get();
        // Closing the screen the pool sits under also ends the flight; hiding the pool itself
        // below keeps the coins from reappearing with that screen.
        if (!holder || !holder->activeInHierarchy()) break;
        if (!place()) break;
    }
    if (Object* holder = pool.get()) holder->setActive(false);
}

bool CoinFlight::place() {
    Object* holder = pool.get();
    const size_t n = holder ? holder->childCount() : 0;
    for (size_t i = 0; i < n; ++i) {
        Object* coin = holder->child(i);
        auto* image = coin->getComponent<engine::Image>();
        if (!image) continue;
        // With the default timings coin 3 leaves at 0.18 s and lands at 0.83 s, so at 0.505 s its
        // t is 0.5.
        const float t = (time_ - stagger * static_cast<float>(i)) / seconds;
        if (t <= 0 || t >= 1) {
            image->color.a = 0;
            continue;
        }
        const float angle = kTurn * static_cast<float>(i) / static_cast<float>(n);
        const Vec2 bend{from_.x + std::cos(angle) * kFan, from_.y + std::sin(angle) * kFan + kRise};
        // Slow to leave, quick to arrive, shrinking into the total.
        engine::setWorldPosition(*coin, bezier(from_, bend, to_, t * t * (3 - 2 * t)));
        const float s = 1 - 0.45f * t;
        coin->rect().localScale = {s, s, 1};
        image->color.a = std::min(1.0f, t * 6);
    }
    // Coin 0 has no stagger, so it lands at exactly `seconds`; landed_ limits the jump to one per
    // flight.
    if (!landed_ && time_ >= seconds) {
        landed_ = true;
        // The total gives a little jump as the first coin reaches it.
        if (Object* total = landedOn_.get()) {
            auto& tweens = world().service<engine::TweenRunner>();
            if (total->activeInHierarchy() && !tweens.isTweening(*total))
                tweens.punchScale(*total, {0.25f, 0.25f, 0}, 0.3f);
        }
    }
    // The last coin lands one stagger before this end: 8 coins are down at 1.07 s and the flight
    // stops at 1.13 s.
    return time_ < seconds + stagger * static_cast<float>(n);
}

}  // namespace Corvantis
