// The desktop notification simulation: one pending per id, shown when due, cancelled, and gone
// with the game.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/console.h"
#include "services/notifications.h"
#include "support/test_world.h"

using services::DesktopNotifications;
using services::NotificationRequest;

namespace {

// Without a session bus the console line stands in for the desktop.
struct NoBus {
    NoBus() {
        if (const char* b = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved = b;
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        engine::Console::beginCapture();
    }
    ~NoBus() {
        engine::Console::endCapture();
        if (!saved.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    }
    std::string saved;
};

size_t shown() {
    return engine::Console::count(DesktopNotifications::kConsolePrefix);
}

}  // namespace

TEST(DesktopNotifications, OnePendingPerIdShownWhenDueUnlessCancelled) {
    NoBus bus;
    TestWorld tw;
    tw.load([](engine::Scene&) {});
    DesktopNotifications n(tw.world(), "Corvantis");

    n.schedule({23, "ch", "Plants", "first", 1.0});
    n.schedule({23, "ch", "Plants", "second", 2.0});  // replaces the first
    n.schedule({7, "ch", "Plants", "cancelled", 0.5});
    n.cancel(7);
    n.cancel(99);  // nothing pending: nothing happens
    EXPECT_EQ(n.pendingCount(), 1u);

    tw.run(1.5f);
    EXPECT_EQ(shown(), 0u) << "the replaced request's time has no effect";
    tw.run(1.0f);
    EXPECT_EQ(shown(), 1u);
    EXPECT_TRUE(engine::Console::saw("notification: Plants: second"));
    EXPECT_EQ(n.pendingCount(), 0u);
    tw.run(3.0f);
    EXPECT_EQ(shown(), 1u) << "shown once";
}

TEST(DesktopNotifications, PendingOnesEndWithTheGame) {
    NoBus bus;
    TestWorld tw;
    tw.load([](engine::Scene&) {});
    {
        DesktopNotifications n(tw.world(), "Corvantis");
        n.schedule({23, "ch", "Plants", "never", 0.5});
    }
    tw.run(1.0f);  // the service's frame hook went with it
    EXPECT_EQ(shown(), 0u);
}
