/*
 * Runs coroutines on the scheduler of a test world and checks when they resume, in what order, and
 * what ends them. Components write to a log or a counter while the test steps frames of 1/60
 * second and then compares. A started routine runs to its first wait at once and is tied to the
 * component passed to start: deactivating or destroying that component's object ends it, while
 * disabling the component alone does not. Repeating scheduled calls outlast deactivation and end
 * with the component.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace engine;

namespace {

struct Runner : ComponentOf<Runner> {
    std::vector<std::string> log;
    Routine waitsGame(float s) {
        log.push_back("begin");
        co_await WaitSeconds(s);
        log.push_back("game");
    }
    Routine waitsReal(float s) {
        co_await WaitRealSeconds(s);
        log.push_back("real");
    }
    // The tag is taken by value so that the coroutine frame owns its copy; a reference could
    // dangle after the first wait.
    Routine frames(std::string tag) {
        co_await NextFrame();
        log.push_back(tag + "1");
        co_await NextFrame();
        log.push_back(tag + "2");
    }
    Routine endOfFrame() {
        co_await EndOfFrame();
        log.push_back("eof");
    }
    // Takes a pointer because the caller changes the flag after the start; the flag must outlive
    // the wait.
    Routine until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    Routine forever() {
        for (;;) {
            co_await NextFrame();
            log.push_back("tick");
        }
    }
    void onUpdate() override { log.push_back("update"); }
};

Runner* setup(TestWorld& tw) {
    tw.load([](Scene& s) { s.createObject("r")->addComponent<Runner>(); });
    auto* r = tw.scene().findComponent<Runner>();
    // With updates off, the log holds only what the routines write.
    r->setWantsUpdate(false);
    return r;
}

}  // namespace

TEST(Routines, StartRunsToFirstWaitAndGameSecondsFollowTimeScale) {
    TestWorld tw;
    Runner* r = setup(tw);
    tw.world().scheduler().start(r, r->waitsGame(1.0f));
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
    tw.step(30);
    Time::setTimeScale(0);
    tw.step(600);
    EXPECT_EQ(r->log.size(), 1u) << "game seconds stand still at time scale 0";
    Time::setTimeScale(1);
    // 30 frames before the standstill and 31 after it make 61/60 s of game time; the extra frame
    // keeps rounding from leaving the sum just short of 1 s.
    tw.step(31);
    EXPECT_EQ(r->log.back(), "game");
}

TEST(Routines, RealSecondsAndPredicatesIgnoreTimeScale) {
    TestWorld tw;
    Runner* r = setup(tw);
    bool flag = false;
    Time::setTimeScale(0);
    tw.world().scheduler().start(r, r->waitsReal(0.5f));
    tw.world().scheduler().start(r, r->until(&flag));
    // 29 frames are 0.483 s, still short of 0.5; two more make 0.517.
    tw.step(29);
    EXPECT_TRUE(r->log.empty());
    tw.step(2);
    EXPECT_EQ(r->log, std::vector<std::string>{"real"});
    flag = true;
    tw.step();
    EXPECT_EQ(r->log.back(), "until");
}

TEST(Routines, SameFrameRoutinesResumeInStartOrderAndEndOfFrameAfterUpdates) {
    TestWorld tw;
    Runner* r = setup(tw);
    r->setWantsUpdate(true);
    tw.step();
    r->log.clear();
    auto& sch = tw.world().scheduler();
    sch.start(r, r->frames("a"));
    sch.start(r, r->endOfFrame());
    sch.start(r, r->frames("b"));
    tw.step();
    // The end-of-frame routine was started between a and b yet logs last, since its wait ends only
    // after the updates.
    EXPECT_EQ(r->log, (std::vector<std::string>{"a1", "b1", "update", "eof"}));
    tw.step();
    EXPECT_EQ(r->log,
              (std::vector<std::string>{"a1", "b1", "update", "eof", "a2", "b2", "update"}));
}

TEST(Routines, StopForGoodWhenObjectInactiveOrDestroyed) {
    TestWorld tw;
    Runner* r = setup(tw);
    auto& sch = tw.world().scheduler();
    sch.start(r, r->forever());
    tw.step(2);
    EXPECT_EQ(r->log.size(), 2u);
    // No frame runs between these two calls, so the stop has to happen on deactivation itself, not
    // when the scheduler next looks at the object.
    r->object()->setActive(false);
    r->object()->setActive(true);
    tw.step(3);
    EXPECT_EQ(r->log.size(), 2u) << "reactivation does not revive a stopped routine";
    EXPECT_EQ(sch.size(), 0u);
    // Disabling the component alone keeps routines running.
    sch.start(r, r->forever());
    r->setEnabled(false);
    tw.step();
    EXPECT_EQ(r->log.size(), 3u);
    r->object()->destroy();
    tw.step();
    EXPECT_EQ(sch.size(), 0u);
}

TEST(Routines, ScheduledCallsRunOnGameTimeSurviveDeactivationEndWithComponent) {
    TestWorld tw;
    Runner* r = setup(tw);
    auto& sch = tw.world().scheduler();
    int once = 0, every = 0;
    sch.schedule(
        r, [&] { ++once; }, 0.5f);
    sch.schedule(
        r, [&] { ++every; }, 1.0f, 1.0f);
    r->object()->setActive(false);
    tw.run(0.55f);
    EXPECT_EQ(once, 1);
    tw.run(3.0f);
    EXPECT_EQ(once, 1);
    // Due at 1, 2 and 3 s of the 3.55 s run so far.
    EXPECT_EQ(every, 3);
    Time::setTimeScale(0);
    tw.run(5.0f);
    EXPECT_EQ(every, 3);
    Time::setTimeScale(1);
    r->object()->destroy();
    tw.run(3.0f);
    EXPECT_EQ(every, 3);
    EXPECT_EQ(sch.size(), 0u);
}

TEST(Routines, RoutineMayDeactivateItsOwnObject) {
    TestWorld tw;
    struct SelfStop : ComponentOf<SelfStop> {
        int after = 0;
        Routine run() {
            co_await NextFrame();
            object()->setActive(false);
            ++after;  // the frame stays alive until this resume returns
            co_await NextFrame();
            ++after;
        }
    };
    tw.load([](Scene& s) { s.createObject("s")->addComponent<SelfStop>(); });
    auto* c = tw.scene().findComponent<SelfStop>();
    tw.world().scheduler().start(c, c->run());
    tw.step(3);
    // The first frame resumes the routine and deactivates the object; the second wait is then
    // never resumed in the other two frames.
    EXPECT_EQ(c->after, 1);
    EXPECT_EQ(tw.world().scheduler().size(), 0u);
}

TEST(Routines, APredicateMayDeactivateObjectsThatOwnRoutines) {
    TestWorld tw;
    tw.load([](Scene& s) {
        s.createObject("a")->addComponent<Runner>();
        s.createObject("b")->addComponent<Runner>();
    });
    auto runners = tw.scene().findComponents<Runner>();
    Runner* a = runners[0];
    Runner* b = runners[1];
    auto& sch = tw.world().scheduler();
    sch.start(b, b->waitsGame(100.0f));
    // A predicate that switches off its own object and the other routine's object.
    struct Stopper : ComponentOf<Stopper> {
        Routine run(Object* other) {
            // Called from inside the scheduler, so routines end, this one included, while it is
            // still dealing with their waits.
            co_await WaitUntil([this, other] {
                other->setActive(false);
                object()->setActive(false);
                return true;
            });
        }
    };
    auto* s = a->object()->addComponent<Stopper>();
    sch.start(s, s->run(b->object()));
    tw.step(3);
    EXPECT_EQ(b->log, std::vector<std::string>{"begin"}) << "the waiting routine never woke early";
    EXPECT_EQ(sch.size(), 0u);
}

TEST(Routines, StartReturnsTheIdOfTheRoutineItStarted) {
    TestWorld tw;
    Runner* r = setup(tw);
    struct Nester : ComponentOf<Nester> {
        TaskId inner = 0;
        Routine outer(Runner* r) {
            // Starts a second routine while the start of outer is still in progress, so an id read
            // back from shared state afterwards could be the inner one's.
            inner = r->world().scheduler().start(r, r->forever());
            co_await NextFrame();
        }
    };
    auto* n = r->object()->addComponent<Nester>();
    TaskId outer = tw.world().scheduler().start(n, n->outer(r));
    EXPECT_NE(outer, n->inner);
    tw.world().scheduler().stop(outer);
    EXPECT_TRUE(tw.world().scheduler().running(n->inner));
}
