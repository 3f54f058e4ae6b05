// The analytics manager over the analytics service's fake.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/console.h"
#include "game/tracking/FireBaseManager.h"
#include "services/analytics.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Console;
using services::AnalyticsFake;
using services::DependencyStatus;
using Strings = std::vector<std::string>;

namespace {

// Drives FireBaseManager through a recording fake of the analytics service and checks which calls
// get through for each answer to the dependency check. AnalyticsGame installs the fake before the
// scene with the manager is loaded, and loading is what issues the check. A test then answers
// through the fake and steps a frame, since the answer takes effect on that step, and compares the
// recorded calls and console errors as plain text lines. One test leaves the service out, and the
// last one answers from a worker thread.
struct AnalyticsGame {
    AnalyticsGame() {
        tw.world().service<services::AnalyticsSlot>().install(fake);
        tw.world().registerScene("Analytics", [](engine::Scene& scene) {
            scene.createObject("FireBaseManager")->addComponent<FireBaseManager>();
        });
    }
    void load() { tw.world().loadScene("Analytics"); }
    // Flattens each recorded call to its name followed by its arguments, in call order, so one
    // comparison checks both content and sequence: "level_end" with "level=4" reads "logEvent
    // level_end level=4".
    Strings calls() const {
        Strings out;
        for (const auto& c : fake->calls()) {
            std::string line = c.name;
            for (const auto& a : c.args) line += " " + a;
            out.push_back(line);
        }
        return out;
    }
    // Filters by level, so a warning or an info line does not disturb the tests that expect an
    // exact list of errors.
    Strings errors() const {
        Strings out;
        for (const auto& l : Console::lines())
            if (l.level == engine::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    TestWorld tw;
    // The member initializer runs before the constructor body, so the fake already exists when it
    // is installed.
    std::shared_ptr<AnalyticsFake> fake = std::make_shared<AnalyticsFake>();
};

}  // namespace

TEST(Analytics, EventsBeforeTheAnswerAreDroppedThenAvailableSetsUpInOrder) {
    AnalyticsGame g;
    g.load();
    EXPECT_EQ(g.fake->checks(), 1);
    FireBaseManager::LogScreen("BoxOpened");
    ASSERT_TRUE(g.fake->answer(DependencyStatus::Available));
    FireBaseManager::LogScreen("LandAutoFilled");  // the answer waits for the next frame
    EXPECT_TRUE(g.calls().empty()) << "nothing is stored or sent off the frame";
    EXPECT_FALSE(FireBaseManager::Instance()->initialized());

    g.tw.step();
    FireBaseManager::LogScreen("LEVEL12");
    // The list is exact: the four set-up calls come before the first event, and neither of the two
    // earlier events is replayed after them.
    EXPECT_EQ(g.calls(),
              (Strings{"setCollectionEnabled true", "setUserProperty sign_up_method Google",
                       "setUserId uber_user_510", "setSessionTimeout 1800", "logEvent LEVEL12"}));
    EXPECT_EQ(FireBaseManager::Instance()->status(), DependencyStatus::Available);
    EXPECT_TRUE(g.errors().empty());
}

TEST(Analytics, AnyOtherStatusIsNamedOnceAndEveryLaterEventIsDropped) {
    for (auto status :
         {DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableInvalid,
          DependencyStatus::UnavailableMissing, DependencyStatus::UnavailablePermission,
          DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableUpdateRequired,
          DependencyStatus::UnavailableOther}) {
        const std::string name = services::dependencyStatusName(status);
        AnalyticsGame g;
        g.load();
        g.fake->answer(status);
        g.tw.step();
        FireBaseManager::LogScreen("BoxOpened");
        FireBaseManager::Instance()->LogLevelUp(3);
        // The extra frames give the manager room to repeat its message; the error list below must
        // still hold exactly one line.
        g.tw.step(10);
        FireBaseManager::LogScreen("LEVEL2");
        EXPECT_EQ(g.errors(), Strings{"Could not resolve all Firebase dependencies: " + name});
        EXPECT_TRUE(g.calls().empty()) << name;
        EXPECT_EQ(FireBaseManager::Instance()->status(), status);
    }
}

TEST(Analytics, WithoutAnAnalyticsServiceEventsAreDropped) {
    TestWorld tw;
    // The scene is loaded without installing anything in the slot, so the check has no service to
    // ask.
    tw.load([](engine::Scene& s) { s.createObject("F")->addComponent<FireBaseManager>(); });
    FireBaseManager::LogScreen("BoxOpened");
    tw.step();
    EXPECT_FALSE(FireBaseManager::Instance()->initialized());
    // Running without a service is a quiet state: not even a warning is expected.
    EXPECT_TRUE(Console::lines().empty());
}

TEST(Analytics, ALaterScenesCopyDestroysItselfAndTheFirstStaysRegistered) {
    AnalyticsGame g;
    g.load();
    FireBaseManager* first = FireBaseManager::Instance();
    // The second load creates another manager while the first is still registered; the step after
    // it lets the copy's destruction finish before the components are counted.
    g.load();
    g.tw.step();
    EXPECT_EQ(FireBaseManager::Instance(), first);
    EXPECT_EQ(g.tw.scene().findComponents<FireBaseManager>().size(), 1u);
    EXPECT_EQ(g.fake->checks(), 1) << "the copy asks nothing";
}

TEST(Analytics, SampleOperationsFollowTheSameFlag) {
    AnalyticsGame g;
    g.load();
    FireBaseManager& m = *FireBaseManager::Instance();
    m.AnalyticsScore();
    EXPECT_TRUE(g.calls().empty());
    g.fake->answer(DependencyStatus::Available);
    g.tw.step();
    // The answer has already produced the set-up calls, so the comparison below starts at this
    // offset and sees just the sample operations.
    const size_t setUp = g.calls().size();
    m.AnalyticsLogin();
    m.AnalyticsProgress();
    m.AnalyticsScore();
    m.AnalyticsGroupJoin();
    m.AnalyticsLevelUp();
    m.LogLevelUp(4);
    m.LogLevelEnd(4);
    m.ResetAnalyticsData();
    const Strings all = g.calls();
    EXPECT_EQ(
        Strings(all.begin() + static_cast<long>(setUp), all.end()),
        (Strings{"logEvent login", "logEvent progress percent=0.4", "logEvent post_score score=42",
                 "logEvent join_group group_id=spoon_welders",
                 "logEvent level_up level=5 character=mrspoon hit_accuracy=3.14",
                 "logEvent level_up level=4 character=user hit_accuracy=3.14",
                 "logEvent level_end level=4 character=user hit_accuracy=3.14", "resetData"}));
}

// The check answered on another thread while the main thread keeps logging and stepping frames.
// Run under ThreadSanitizer by the tsan preset.
TEST(AnalyticsThreads, AnAnswerFromAWorkerThreadIsHandledOnTheMainThread) {
    for (auto status : {DependencyStatus::Available, DependencyStatus::UnavailableOther}) {
        AnalyticsGame g;
        g.load();
        std::thread worker = g.fake->answerOnThread(status);
        // The answer may land in any of these frames or after them, so the number of "BoxOpened"
        // events that get through differs between runs and is not asserted.
        for (int frame = 0; frame < 200; ++frame) {
            FireBaseManager::LogScreen("BoxOpened");
            g.tw.step();
        }
        worker.join();
        // After the join the answer has certainly been given, and one more step handles it, which
        // makes the outcome for "LEVEL3" the same on every run.
        g.tw.step();
        FireBaseManager::LogScreen("LEVEL3");
        const Strings events = g.fake->events();
        // Stops the test before back() is called on an empty list, which would be undefined
        // behaviour.
        ASSERT_FALSE(events.empty() && status == DependencyStatus::Available);
        if (status == DependencyStatus::Available) {
            EXPECT_EQ(events.back(), "LEVEL3");
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
}
