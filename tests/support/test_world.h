#pragma once
// Test harness: a world with a fixture scene, stepped frame by frame, with the wall clock frozen,
// random numbers seeded and the console captured.
#include <functional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/world.h"
#include "services/ads/ad_fakes.h"
#include "services/notifications.h"
#include "services/purchases/purchase_fakes.h"

class TestWorld {
  public:
    explicit TestWorld(std::uint64_t seed = 12345);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    engine::World& world() { return *world_; }
    engine::Scene& scene() { return world_->scene(); }
    engine::Prefs& prefs() { return world_->prefs(); }
    // The recording fakes of the ad services, installed before anything asks for them.
    services::FakeAds& ads() { return ads_; }
    // The recording fake of the notification service.
    services::NotificationFake& notifications() { return *notifications_; }
    // The recording fake of the store's purchase service.
    services::FakePurchases& purchases() { return *purchases_; }

    // Builds a fixture scene and runs its load order.
    void load(const std::function<void(engine::Scene&)>& builder, const std::string& name = "Test");
    // Steps frames; after each, what the frame saved is on disk (the store's writer is waited for).
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    // Steps frames of dt until `seconds` of real time have passed.
    void run(float seconds, float dt = 1.0f / 60.0f);
    void pause() { world_->pause(true); }
    void resume() { world_->pause(false); }

    // Pointer input through the world's PointerInput, in canvas points. Each call queues its
    // events and steps one frame per event, so handlers have run when it returns.
    engine::PointerInput& input() { return world_->service<engine::PointerInput>(); }
    void press(engine::Vec2 p);    // pointer down, one frame
    void move(engine::Vec2 p);     // pointer move, one frame
    void release(engine::Vec2 p);  // pointer up, one frame
    void click(engine::Vec2 p);    // press and release at the point: two frames
    // Press at `from`, `steps` moves along the straight line ending at `to`, release at `to`:
    // steps + 2 frames.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 5);
    // Clicks at the centre of the object's world rectangle (nothing when null).
    void clickObject(const engine::Object* o);
    // Positions in this frame's draw order of the graphics on the object and below it.
    std::vector<size_t> drawnAt(const engine::Object& root);

    // The frozen wall clock.
    static engine::DateTime startTime();
    void advanceClock(double seconds) { engine::WallClock::advance(seconds); }

  private:
    std::unique_ptr<engine::World> world_;
    services::FakeAds ads_;
    std::shared_ptr<services::NotificationFake> notifications_;
    services::FakePurchases* purchases_ = nullptr;
};
