/*
 * Checks two ways of animating objects. Tween components live on an object and carry a factor
 * between 0 and 1, which each kind maps onto scale, rotation, alpha, color or position. Value
 * tweens are started through the world's TweenRunner, which keeps at most one of a kind per object
 * and calls back on completion. Both advance only as the test world steps, so most checks count
 * frames of 1/60 s and add a few spare ones where a tween has to reach its end.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// The frame length given to run(). The bare step(n) calls rely on the same length: 30 of them
// bring a one second tween to a factor of 0.5.
constexpr float kFrame = 1.0f / 60.0f;

// One object "T" with a scale tween from 1 to 3 over a second; counts finishes.
struct ScaleFixture {
    TestWorld tw;
    Object* obj = nullptr;
    ScaleTween* tween = nullptr;
    // Gets one entry per finish, so its size is the number of times the tween has ended.
    std::vector<Object*> finished;

    // The setup runs last inside load, so it can override the values set here before the first
    // frame is played.
    explicit ScaleFixture(const std::function<void(ScaleTween&)>& setup = {}) {
        tw.load([&](Scene& s) {
            obj = s.createObject("T");
            tween = obj->addComponent<ScaleTween>();
            tween->from = {1, 1, 1};
            tween->to = {3, 3, 3};
            tween->duration = 1;
            // The callback captures this fixture's address, so the fixture must stay in place for
            // as long as the tween can finish.
            tween->addOnFinished([this](Object* o) { finished.push_back(o); });
            if (setup) setup(*tween);
        });
    }
    // The axes all run over the same range, so x stands for the whole scale. A factor of 0.5 gives
    // 1 + 0.5 * 2 = 2.
    float scale() const { return obj->rect().localScale.x; }
};

}  // namespace

TEST(TweenComponents, OnceRunsOverDurationFinishesOnceAndDisablesItself) {
    ScaleFixture f([](ScaleTween& t) { t.delay = 0.5f; });
    // The delay takes 30 frames, so after 29 the factor has not moved. The next 31 make 60 in
    // total, which is 30 frames of waiting and 30 of playing, or half the duration.
    f.tw.step(29);
    EXPECT_FLOAT_EQ(f.tween->factor(), 0) << "still waiting out the delay";
    f.tw.step(31);
    EXPECT_NEAR(f.tween->factor(), 0.5f, 1e-4);
    EXPECT_NEAR(f.scale(), 2, 1e-3);
    EXPECT_TRUE(f.tween->isPlaying());

    // The end falls at frame 90; stepping to 91 leaves room for rounding in the summed frame
    // times.
    f.tw.step(31);
    EXPECT_FLOAT_EQ(f.scale(), 3);
    EXPECT_FALSE(f.tween->enabled());
    EXPECT_FALSE(f.tween->isPlaying());
    ASSERT_EQ(f.finished.size(), 1u);
    EXPECT_EQ(f.finished[0], f.obj);

    // Two more seconds must not bring a second finish, as the tween has disabled itself.
    f.tw.step(120);
    EXPECT_EQ(f.finished.size(), 1u);
}

TEST(TweenComponents, LoopAndPingPongWrapTheFactor) {
    struct Case {
        TweenStyle style;
        float seconds;
        float factor;
        bool forward;
    };
    // With a duration of one second, Loop at 1.25 s has wrapped once and stands at 0.25. PingPong
    // at 1.5 s has gone up to 1 and halfway back, so it reads 0.5 while moving backwards. At 2.25
    // s it has turned again at 0 and is going forward.
    const Case cases[] = {
        {TweenStyle::Loop, 1.25f, 0.25f, true},
        {TweenStyle::PingPong, 1.5f, 0.5f, false},
        {TweenStyle::PingPong, 2.25f, 0.25f, true},
    };
    for (const Case& c : cases) {
        ScaleFixture f([&](ScaleTween& t) { t.style = c.style; });
        f.tw.run(c.seconds, kFrame);
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(f.tween->factor(), c.factor, 1e-3);
        EXPECT_EQ(f.tween->playingForward(), c.forward);
        EXPECT_TRUE(f.tween->enabled());
        // Wrapping around does not count as finishing, so no callback is made.
        EXPECT_TRUE(f.finished.empty());
    }
}

TEST(TweenComponents, ResetPlayForwardAndReverse) {
    ScaleFixture f([](ScaleTween& t) { t.playOnEnable = false; });
    f.tw.step(30);
    EXPECT_FLOAT_EQ(f.tween->factor(), 0) << "no play on enable";

    f.tween->PlayForward();
    f.tw.step(70);
    ASSERT_EQ(f.finished.size(), 1u);

    f.tween->ResetToBeginning();
    EXPECT_FLOAT_EQ(f.tween->factor(), 0);
    EXPECT_FLOAT_EQ(f.scale(), 1) << "reset applies `from` at once";

    f.tween->PlayForward();
    // 45 frames forward reach 0.75, and 30 frames back from there reach 0.25. The last 20 are more
    // than the 15 still needed to get to 0, and arriving there in reverse counts as a finish too.
    f.tw.step(45);
    f.tween->PlayReverse();
    EXPECT_TRUE(f.tween->enabled());
    f.tw.step(30);
    EXPECT_NEAR(f.tween->factor(), 0.25f, 1e-3);
    EXPECT_FALSE(f.tween->playingForward());
    f.tw.step(20);
    EXPECT_FLOAT_EQ(f.scale(), 1);
    EXPECT_EQ(f.finished.size(), 2u);

    // A reverse play asked for while the object is inactive survives its activation.
    f.obj->setActive(false);
    // Starting at 1 makes the direction visible. Only a tween still running in reverse can be at
    // 0.5 after 30 frames; one turned forward by the activation would have stayed at 1.
    f.tween->setFactor(1);
    f.tween->PlayReverse();
    f.obj->setActive(true);
    f.tw.step(30);
    EXPECT_NEAR(f.tween->factor(), 0.5f, 1e-3);
}

TEST(TweenComponents, EnablingAFinishedTweenPlaysItForwardAgain) {
    ScaleFixture f;
    f.tw.step(70);
    ASSERT_EQ(f.finished.size(), 1u);
    f.obj->setActive(false);
    f.obj->setActive(true);
    f.tw.step(30);
    EXPECT_FALSE(f.tween->enabled()) << "the object's activation leaves a disabled tween alone";

    // The finished tween stopped at 1, so the factor is put back before enabling it; otherwise
    // there would be nothing left to play.
    f.tween->setFactor(0);
    f.tween->setEnabled(true);
    f.tw.step(30);
    EXPECT_NEAR(f.tween->factor(), 0.5f, 1e-3);
    EXPECT_TRUE(f.tween->playingForward());

    // Deactivated halfway, it goes on from there when the object comes back.
    f.obj->setActive(false);
    // Frames that pass while the object is inactive must not count: 0.5 plus 15 of 60 frames gives
    // 0.75.
    f.tw.step(60);
    f.obj->setActive(true);
    f.tw.step(15);
    EXPECT_NEAR(f.tween->factor(), 0.75f, 1e-3);
}

TEST(TweenComponents, FinishedCallbackMayRestartTheTween) {
    ScaleFixture f;
    // This listener runs after the fixture's own, which has already added its entry, so the size
    // is 1 at the first finish. At the second finish it is 2 and the tween is left to rest, which
    // prevents an endless back and forth.
    f.tween->addOnFinished([&] {
        if (f.finished.size() == 1) f.tween->PlayReverse();
    });
    // Forward and back take 60 frames each, with 10 to spare.
    f.tw.step(130);
    EXPECT_EQ(f.finished.size(), 2u);
    EXPECT_FLOAT_EQ(f.scale(), 1);
}

TEST(TweenComponents, TimeScaleZeroFreezesUnlessTimeScaleIsIgnored) {
    TestWorld tw;
    RotationTween* scaled = nullptr;
    RotationTween* unscaled = nullptr;
    tw.load([&](Scene& s) {
        scaled = s.createObject("a")->addComponent<RotationTween>();
        unscaled = s.createObject("b")->addComponent<RotationTween>();
        unscaled->ignoreTimeScale = true;
        // Only the target is set; start and duration keep their defaults, which the checks below
        // take to be 0 and one second.
        for (auto* t : {scaled, unscaled}) t->to = 90;
    });
    Time::setTimeScale(0);
    tw.step(30);
    EXPECT_FLOAT_EQ(scaled->factor(), 0);
    EXPECT_NEAR(unscaled->factor(), 0.5f, 1e-3);
    EXPECT_NEAR(unscaled->object()->rect().localRotation, 45, 0.1);
}

TEST(TweenComponents, AlphaPrefersTheCanvasGroupAndColorTintsTheGraphic) {
    TestWorld tw;
    FadeGroup* group = nullptr;
    Image *grouped = nullptr, *plain = nullptr;
    Text* text = nullptr;
    tw.load([&](Scene& s) {
        Object* a = s.createObject("grouped");
        group = a->addComponent<FadeGroup>();
        grouped = a->addComponent<Image>();
        Object* b = s.createObject("plain");
        plain = b->addComponent<Image>();
        for (Object* o : {a, b}) {
            auto* t = o->addComponent<AlphaTween>();
            t->from = 1;
            t->to = 0;
            // With no duration the tween lands on its target in the first step, so a single frame
            // is enough for all three objects.
            t->duration = 0;
        }
        Object* c = s.createObject("text");
        text = c->addComponent<Text>();
        auto* tc = c->addComponent<ColorTween>();
        tc->from = {1, 1, 1, 1};
        tc->to = {1, 0, 0, 0.5f};
        tc->duration = 0;
    });
    tw.step();
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(grouped->color.a, 1) << "the group takes the alpha, not the image";
    EXPECT_FLOAT_EQ(plain->color.a, 0);
    EXPECT_EQ(text->color, (Color{1, 0, 0, 0.5f}));
}

TEST(TweenComponents, PositionMovesTheLocalPosition) {
    TestWorld tw;
    Object* child = nullptr;
    tw.load([&](Scene& s) {
        Object* parent = s.createObject("parent");
        // The parent is moved off the origin so that a tween writing world positions by mistake
        // would show up in the local ones.
        parent->rect().anchoredPosition = {50, 70};
        child = parent->createChild("child");
        auto* t = child->addComponent<PositionTween>();
        t->from = {0, 0, 0};
        t->to = {100, -40, 2};
    });
    tw.step(30);
    EXPECT_NEAR(localPosition(*child).x, 50, 0.1);
    tw.step(40);
    EXPECT_NEAR(localPosition(*child).x, 100, 1e-3);
    EXPECT_NEAR(localPosition(*child).y, -40, 1e-3);
    // The third component of the target goes into the separate localZ field, as the anchored
    // position has only two.
    EXPECT_FLOAT_EQ(child->rect().localZ, 2);
}

// ---- value tweens ------------------------------------------------------------------------------

namespace {

struct RunnerFixture {
    TestWorld tw;
    Object* obj = nullptr;
    RunnerFixture() {
        tw.load([&](Scene& s) { obj = s.createObject("V"); });
    }
    // Looks up the world's own runner on each call, so tweens always join the one that the world
    // steps.
    TweenRunner& runner() { return tw.world().service<TweenRunner>(); }
};

}  // namespace

TEST(ValueTweens, CompleteOnceAtTheTargetOnGameTime) {
    RunnerFixture f;
    int moved = 0, scaled = 0;
    // The move needs 30 frames and the scale 60. They get 15 before the freeze and 16 after it, 31
    // in all, so only the move is complete; another 40 finish the scale.
    f.runner().moveTo(*f.obj, {200, 300, 0}, 0.5f, Ease::InOutQuad, [&] { ++moved; });
    f.runner().scaleTo(*f.obj, {2, 2, 2}, 1.0f, Ease::OutBack, [&] { ++scaled; });
    f.tw.step(15);
    Time::setTimeScale(0);
    f.tw.step(300);
    EXPECT_EQ(moved, 0) << "value tweens stand still at time scale 0";
    Time::setTimeScale(1);
    f.tw.step(16);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(scaled, 0) << "kinds run side by side";
    EXPECT_NEAR(worldPosition(*f.obj).x, 200, 1e-3);
    EXPECT_NEAR(worldPosition(*f.obj).y, 300, 1e-3);
    f.tw.step(40);
    EXPECT_EQ(scaled, 1);
    // Compared exactly: an overshooting ease such as OutBack still has to leave precisely the
    // target value behind.
    EXPECT_EQ(f.obj->rect().localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(f.runner().size(), 0u);
    f.tw.step(60);
    EXPECT_EQ(moved + scaled, 2);
}

TEST(ValueTweens, SameKindReplacesWithoutCompletingAndKillStopsInPlace) {
    RunnerFixture f;
    int first = 0, second = 0;
    auto a = f.runner().moveLocalTo(*f.obj, {100, 0, 0}, 1, Ease::Linear, [&] { ++first; });
    f.tw.step(30);
    // Moving in local and in world space counts as the same kind, so this call replaces the first
    // tween halfway through and its callback is never made.
    auto b = f.runner().moveTo(*f.obj, {0, 0, 0}, 0.5f, Ease::Linear, [&] { ++second; });
    EXPECT_FALSE(f.runner().running(a));
    EXPECT_TRUE(f.runner().running(b));
    f.tw.step(60);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(worldPosition(*f.obj).x, 0, 1e-3);

    int killed = 0;
    f.runner().scaleTo(*f.obj, {3, 3, 3}, 1, Ease::Linear, [&] { ++killed; });
    f.tw.step(30);
    f.runner().kill(*f.obj);
    // Read right after the kill. Thirty of 60 frames from 1 to 3 give about 2, and the value must
    // not change in the frames that follow.
    float at = f.obj->rect().localScale.x;
    f.tw.step(60);
    EXPECT_EQ(killed, 0);
    EXPECT_FLOAT_EQ(f.obj->rect().localScale.x, at);
    EXPECT_NEAR(at, 2, 0.05);
}

TEST(ValueTweens, DestroyedObjectIsDroppedSilently) {
    RunnerFixture f;
    int done = 0;
    f.runner().scaleTo(*f.obj, {2, 2, 2}, 0.5f, Ease::Linear, [&] { ++done; });
    f.tw.step(5);
    // The tween is still running here. The runner has to notice that its object is gone and drop
    // the entry without completing it.
    f.obj->destroy();
    f.tw.step(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(f.runner().size(), 0u);
}

TEST(ValueTweens, RepeatedPunchesSettleAtTheRestingScale) {
    RunnerFixture f;
    f.obj->rect().localScale = {1, 1, 1};
    int done = 0;
    for (int i = 0; i < 5; ++i) {
        // Each punch lasts 24 frames but is replaced after 7, while the scale is still off its
        // resting value. If the new punch took that displaced scale as its rest, the object would
        // drift further with each repeat and not end at exactly 1.
        f.runner().punchScale(*f.obj, {0.3f, 0.3f, 0}, 0.4f, [&] { ++done; });
        f.tw.step(7);
        EXPECT_NE(f.obj->rect().localScale.x, 1.0f);
    }
    f.tw.step(30);
    EXPECT_EQ(done, 1) << "only the last punch completes";
    EXPECT_EQ(f.obj->rect().localScale, (Vec3{1, 1, 1}));
}

TEST(ValueTweens, CompletionMayStartAnotherTweenOfTheSameKind) {
    RunnerFixture f;
    int stage = 0;
    f.runner().scaleTo(*f.obj, {2, 2, 2}, 0.25f, Ease::OutQuad, [&] {
        ++stage;
        // Starts a tween of the same kind from inside the completion of the first. The finished
        // one must already be out of the way, or its cleanup could take the new one with it. Each
        // lasts 15 frames, so 40 cover both.
        f.runner().scaleTo(*f.obj, {1, 1, 1}, 0.25f, Ease::InQuad, [&] { ++stage; });
    });
    f.tw.step(40);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(f.obj->rect().localScale, (Vec3{1, 1, 1}));
}

TEST(Easing, EndsAreFixedAndShapesDiffer) {
    const Ease all[] = {Ease::Linear,  Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
                        Ease::OutBack, Ease::OutBounce, Ease::OutElastic, Ease::InOutSine};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(ease(e, 0), 0, 1e-5);
        EXPECT_NEAR(ease(e, 1), 1, 1e-5);
        EXPECT_NEAR(ease(e, 2), 1, 1e-5) << "input is clamped";
    }
    EXPECT_LT(ease(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(ease(Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_NEAR(ease(Ease::InOutQuad, 0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(ease(Ease::InOutSine, 0.5f), 0.5f, 1e-6);
    // The output may exceed 1 even though the input is clamped, so values driven by this ease can
    // pass their target before settling.
    EXPECT_GT(ease(Ease::OutBack, 0.7f), 1.0f) << "overshoots";
}
