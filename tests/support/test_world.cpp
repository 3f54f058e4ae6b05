/*
 * Sets up a repeatable world around fake services and drives it by whole frames. Pointer helpers
 * queue an event on the world's input and then go through step(), which also waits for the
 * preferences writer. The clock, console and random numbers are shared by the whole process, so
 * the constructor sets them before the world exists.
 */
#include "support/test_world.h"

#include "engine/audio.h"

TestWorld::TestWorld(std::uint64_t seed) {
    engine::Console::beginCapture();
    engine::WallClock::freeze(startTime());
    engine::Random::seed(seed);
    engine::Audio::reset();
    world_ = std::make_unique<engine::World>();
    ads_ = services::FakeAds::installInto(*world_);
    notifications_ = std::make_shared<services::NotificationFake>();
    world_->service<services::NotificationSlot>().install(notifications_);
    purchases_ = services::installFakePurchases(*world_);
}

TestWorld::~TestWorld() {
    // The world goes first, while the clock is still frozen and the console captured. Left to the
    // member's own destruction, it would go after both were restored.
    world_.reset();
    engine::WallClock::unfreeze();
    engine::Console::endCapture();
}

engine::DateTime TestWorld::startTime() {
    return engine::DateTime::fromUnixSeconds(1798700000.0);
}

void TestWorld::load(const std::function<void(engine::Scene&)>& builder, const std::string& name) {
    world_->loadScene(name, builder);
}

void TestWorld::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        world_->step(dt);
        // Frames here take microseconds: waiting for the store's writer after each keeps what a
        // frame saved on disk when it returns, and its answers due in the next frame, as a real
        // frame's length would.
        world_->prefs().wait();
    }
}

void TestWorld::run(float seconds, float dt) {
    // Rounds to the nearest frame, as a plain cast could lose one to float error: 0.04 s at 1/60
    // is 2.4 frames, so 2 run.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    step(frames, dt);
}

void TestWorld::press(engine::Vec2 p) {
    input().pointerDown(p);
    step();
}

void TestWorld::move(engine::Vec2 p) {
    input().pointerMove(p);
    step();
}

void TestWorld::release(engine::Vec2 p) {
    input().pointerUp(p);
    step();
}

void TestWorld::click(engine::Vec2 p) {
    press(p);
    release(p);
}

void TestWorld::drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    if (steps < 1) steps = 1;
    press(from);
    for (int i = 1; i <= steps; ++i) {
        // Starts at 1/steps because press() already covered `from`: 5 steps from x 0 to 100 move
        // to 20, 40, 60, 80 and 100.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        move(from + (to - from) * t);
    }
    release(to);
}

void TestWorld::clickObject(const engine::Object* o) {
    if (o) click(engine::worldRect(*o).center());
}

std::vector<size_t> TestWorld::drawnAt(const engine::Object& root) {
    const auto order = input().drawOrder();
    std::vector<size_t> at;
    for (size_t i = 0; i < order.size(); ++i)
        for (const engine::Object* o = order[i]->object(); o; o = o->parent())
            if (o == &root) {
                at.push_back(i);
                break;
            }
    return at;
}
