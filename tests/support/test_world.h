#pragma once
// Test harness: a world with a fixture scene, stepped frame by frame, with the wall clock frozen,
// random numbers seeded and the console captured.
#include <functional>
#include <string>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/random.h"
#include "engine/world.h"

class TestWorld {
public:
    explicit TestWorld(std::uint64_t seed = 12345);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    engine::World& world() { return *world_; }
    engine::Scene& scene() { return world_->scene(); }
    engine::Prefs& prefs() { return world_->prefs(); }

    // Builds a fixture scene and runs its load order.
    void load(const std::function<void(engine::Scene&)>& builder, const std::string& name = "Test");
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    // Steps frames of dt until `seconds` of real time have passed.
    void run(float seconds, float dt = 1.0f / 60.0f);
    void pause() { world_->pause(true); }
    void resume() { world_->pause(false); }

    // The frozen wall clock.
    static engine::DateTime startTime();
    void advanceClock(double seconds) { engine::WallClock::advance(seconds); }

private:
    std::unique_ptr<engine::World> world_;
};
