/*
 * Runs bursts, level-point flights, sprite animations and three small behaviours in a simulated
 * world, stepping time and checking what is shown in between. EffectsTest builds the effects scene
 * and counts active copies by name on its two layers, while LevelSpy records the points that
 * flights deliver. SpriteAnimationTest shows four distinct sprites and recovers the frame number
 * by comparing them with the image's current one. Each fixture's load fills the pointers that its
 * helpers use, so it has to come before them. Lifetimes are mostly checked by sampling shortly
 * before and shortly after the expected end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/effects.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/LevelManager.h"
#include "game/scene/effects_scene.h"
#include "game/screens/ParticleManager.h"
#include "game/screens/Rotate.h"
#include "game/screens/ScaleUpDown.h"
#include "game/screens/SetPosition.h"
#include "game/screens/SpriteAnimation.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Object;
using engine::Scene;
using engine::Time;
using engine::Vec2;
using engine::Vec3;

namespace {

// Records the level points that arrive.
struct LevelSpy : engine::ComponentOf<LevelSpy, LevelManager> {
    // Kept as a list and not a sum, so a repeated award, a wrong order or a wrong amount each
    // shows up.
    std::vector<int> received;
    // The base method isn't called, so an award is recorded and nothing else happens to the level.
    void IncLevelValue(int inc) override { received.push_back(inc); }
};

// Compares each axis on its own. The default of one unit suits positions sampled in mid-flight;
// callers pass 0.01 where an object was placed outright.
void expectNear(Vec2 a, Vec2 b, float tol = 1.0f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// The effects scene on a canvas, with a data root and, when asked, a level manager and a
// level badge.
class EffectsTest : public ::testing::Test {
  protected:
    // Filled with designated initialisers, so a test names just what differs: load({}) gives a
    // level manager and no badge.
    struct Options {
        bool levelManager = true;
        bool badge = false;
    };
    // May be called again within a test, as the flight test does per case; the manager and both
    // layers are fetched anew each time, so pointers from the earlier scene must not be reused.
    void load(Options o) {
        tw.load([&](Scene& s) {
            Object* canvas = s.createObject("Canvas");
            canvas->addComponent<engine::Canvas>();
            auto* dp = s.createObject("DataProvider")->addComponent<DataProvider>();
            // Points at the fixture's own data, which lets a test change the board size after
            // loading.
            dp->gameData = &data;
            if (o.levelManager) spy = s.createObject("LevelManager")->addComponent<LevelSpy>();
            if (o.badge) {
                Object* badge = canvas->createChild(ParticleManager::kLevelBadgeName);
                engine::setWorldPosition(*badge, kBadgeAt);
            }
            buildEffects(s, canvas);
        });
        pm = ParticleManager::instance.get();
        ASSERT_NE(pm, nullptr);
        layer = pm->particleParentTransform.get();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(pm->levelPointsAddParticle);
        // The flight template hangs on a different layer from the bursts, so that layer is reached
        // through the template's parent.
        flightLayer = pm->levelPointsAddParticle->parent();
    }
    // Live copies of a template: the active objects of its name on the layers.
    std::vector<Object*> copies(const char* name) const {
        // Copies carry their template's name, so the active check is what keeps the waiting
        // templates out. Only direct children are looked at, and the layers must differ or each
        // copy would be counted twice; TemplatesWaitInactive checks that they do.
        std::vector<Object*> out;
        for (Object* l : {layer, flightLayer})
            for (size_t i = 0; i < l->childCount(); ++i) {
                Object* c = l->child(i);
                if (c->name() == name && c->activeSelf()) out.push_back(c);
            }
        return out;
    }

    static constexpr Vec2 kBadgeAt{420, 880};
    // Declared before tw and therefore destroyed after it, so the data outlives the world whose
    // DataProvider points at it.
    GameData data;
    TestWorld tw;
    ParticleManager* pm = nullptr;
    Object* layer = nullptr;        // the bursts'
    Object* flightLayer = nullptr;  // the level-points flight's
    LevelSpy* spy = nullptr;
};

}  // namespace

TEST_F(EffectsTest, TemplatesWaitInactive) {
    load({});
    EXPECT_TRUE(pm->object()->activeInHierarchy());
    for (auto* h : {&pm->boxOpenedParticle, &pm->boxOpenedParticle_Small, &pm->newLand,
                    &pm->levelPointsAddParticle}) {
        ASSERT_TRUE(*h);
        EXPECT_FALSE((*h)->activeSelf()) << (*h)->name();
        EXPECT_EQ((*h)->parent(), *h == pm->levelPointsAddParticle ? flightLayer : layer);
    }
    EXPECT_NE(flightLayer, layer);
    EXPECT_NE(pm->levelPointsAddParticle->getComponent<ScorePointsToAdd>(), nullptr);
    // The tween is off on the template as well, not just the object, so starting a flight has to
    // enable it on the copy.
    auto* tween = pm->levelPointsAddParticle->getComponent<engine::PositionTween>();
    ASSERT_NE(tween, nullptr);
    EXPECT_FALSE(tween->enabled());
}

TEST_F(EffectsTest, CrateBurstSizeFollowsTheBoard) {
    load({});
    // The switch lies between 16 and 17 slots: 16 still gives the full burst, 17 is the first to
    // give the small one. 6 and 40 stand well to either side.
    const std::pair<int, const char*> cases[] = {
        {6, "BoxOpenedParticle"},
        {16, "BoxOpenedParticle"},
        {17, "BoxOpenedParticle_Small"},
        {40, "BoxOpenedParticle_Small"},
    };
    for (auto [slots, name] : cases) {
        SCOPED_TRACE(slots);
        // Set after load, so the size must be chosen when the burst is shown and not when the
        // scene is built.
        data.setMaxGridSlots(slots);
        pm->ShowBoxOpenedParticle({200, 300});
        auto made = copies(name);
        ASSERT_EQ(made.size(), 1u);
        expectNear(engine::worldPosition(*made[0]), {200, 300}, 0.01f);
        // Outlasts the burst, so the next case starts with no live copies; neighbouring cases
        // share a template name and would otherwise find two.
        tw.run(1.1f);
        EXPECT_TRUE(copies(name).empty());
    }
}

TEST_F(EffectsTest, BurstsLiveOnTheirOwnClock) {
    load({});
    pm->ShowBoxOpenedParticle({100, 100});
    pm->ShowBoxOpenedParticle({300, 100});
    tw.step();
    auto pair = copies("BoxOpenedParticle");
    ASSERT_EQ(pair.size(), 2u);
    for (Object* o : pair) EXPECT_TRUE(o->getComponent<engine::ParticleEffect>()->isPlaying());
    tw.run(0.5f);
    // This burst starts 0.5 s after the pair. When the pair is 1.05 s old and gone, this one is
    // 0.55 s old and still there; another 0.5 s brings it to 1.05 s and ends it too.
    pm->ShowBoxOpenedParticle({200, 200});
    pm->ShowNewLandPartilecs({250, 400});
    tw.run(0.55f);  // 1.05 s after the pair
    EXPECT_EQ(copies("BoxOpenedParticle").size(), 1u);
    tw.run(0.5f);
    EXPECT_TRUE(copies("BoxOpenedParticle").empty());
    ASSERT_EQ(copies("NewLandParticle").size(), 1u) << "new land lasts three seconds";
    expectNear(engine::worldPosition(*copies("NewLandParticle")[0]), {250, 400}, 0.01f);
    tw.run(1.9f);  // 2.95 s
    EXPECT_EQ(copies("NewLandParticle").size(), 1u);
    tw.run(0.1f);
    EXPECT_TRUE(copies("NewLandParticle").empty());
}

TEST_F(EffectsTest, FlightCarriesItsPointsToTheBadgeOnce) {
    struct Case {
        const char* what;
        bool badge;
    };
    for (auto c : {Case{"to the badge", true}, Case{"to the fixed point", false}}) {
        SCOPED_TRACE(c.what);
        load({.badge = c.badge});
        Object* templ = pm->levelPointsAddParticle.get();
        // With no badge in the scene, the flight ends where its template stands.
        const Vec2 end = c.badge ? kBadgeAt : engine::worldPosition(*templ);
        // An odd scale on the template shows that the copy is set to full size and doesn't inherit
        // 0.3.
        templ->rect().localScale = {0.3f, 0.3f, 1};
        const Vec2 start{270, 200};

        pm->LevelIncShowParticle(start, 7);
        auto flights = copies("LevelPointsAddParticle");
        ASSERT_EQ(flights.size(), 1u);
        Object* flight = flights[0];
        expectNear(engine::worldPosition(*flight), start, 0.01f);
        EXPECT_EQ(flight->rect().localScale, (Vec3{1, 1, 1}));
        EXPECT_EQ(flight->getComponent<ScorePointsToAdd>()->pointsToAdd, 7);
        // The points belong to the copy alone. Left on the template, they could leak into a later
        // flight.
        EXPECT_EQ(templ->getComponent<ScorePointsToAdd>()->pointsToAdd, 0);
        EXPECT_FALSE(templ->activeSelf());

        // Halfway through a flight of about 0.8 s. With the badge, (270, 200) to (420, 880) puts
        // the midpoint at (345, 540).
        tw.run(0.4f);
        expectNear(engine::worldPosition(*flight), (start + end) * 0.5f);
        // At 0.75 s the flight is still short of its end; the next 0.1 s takes it past the
        // landing.
        tw.run(0.35f);
        EXPECT_TRUE(spy->received.empty()) << "no points before it lands";
        tw.run(0.1f);
        EXPECT_EQ(spy->received, std::vector<int>{7});
        EXPECT_TRUE(copies("LevelPointsAddParticle").empty());
        // Two idle seconds more would expose a landing that fires again.
        tw.run(2.0f);
        EXPECT_EQ(spy->received, std::vector<int>{7});
    }
}

TEST_F(EffectsTest, FlightsLandIndependently) {
    load({});
    pm->LevelIncShowParticle({100, 100}, 3);
    // The second flight leaves 0.3 s after the first. At 0.85 s the first has landed and the
    // second is 0.55 s old; at 1.15 s the second is 0.85 s old and lands as well.
    tw.run(0.3f);
    pm->LevelIncShowParticle({400, 100}, 5);
    tw.run(0.55f);
    EXPECT_EQ(spy->received, std::vector<int>{3});
    tw.run(0.3f);
    EXPECT_EQ(spy->received, (std::vector<int>{3, 5}));
}

TEST_F(EffectsTest, FlightThatNeverLandsAddsNothing) {
    load({});
    pm->LevelIncShowParticle({100, 100}, 4);
    // The flight runs on game time, so five seconds of stepping leave it in the air. The points
    // hang on the landing itself, and once time moves again they still arrive.
    Time::setTimeScale(0);
    tw.run(5.0f);
    EXPECT_TRUE(spy->received.empty());
    EXPECT_EQ(copies("LevelPointsAddParticle").size(), 1u);
    Time::setTimeScale(1);
    tw.run(1.0f);
    EXPECT_EQ(spy->received, std::vector<int>{4});
}

// A scene that also wires the landing on its template still adds the points once.
TEST_F(EffectsTest, DoubleWiredLandingAddsOnce) {
    load({});
    // The callback holds a handle and tests it before the call, so a landing after the manager is
    // gone does nothing.
    engine::Handle<ParticleManager> h(pm);
    pm->levelPointsAddParticle->getComponent<engine::PositionTween>()->addOnFinished(
        [h](Object* o) {
            if (h) h->OnParticleEnd(o);
        });
    pm->LevelIncShowParticle({100, 100}, 9);
    tw.run(1.0f);
    EXPECT_EQ(spy->received, std::vector<int>{9});
}

TEST_F(EffectsTest, FlightWithoutLevelManagerJustLands) {
    // The spy stays null here, so the check is that the copy still goes away when there is nobody
    // to receive its points.
    load({.levelManager = false});
    pm->LevelIncShowParticle({100, 100}, 2);
    tw.run(1.0f);
    EXPECT_TRUE(copies("LevelPointsAddParticle").empty());
}

// ---- sprite animation ------------------------------------------------------------------------

namespace {

class SpriteAnimationTest : public ::testing::Test {
  protected:
    // An object with an image and an animation of four frames; `setup` adjusts it before load.
    void load(const std::function<void(SpriteAnimation&)>& setup) {
        // Appends without clearing, so a test that loads twice has to empty frames first or the
        // second animation would have eight.
        for (int i = 0; i < 4; ++i) frames.push_back(engine::makeSprite("f" + std::to_string(i)));
        tw.load([&](Scene& s) {
            Object* o = s.createObject("Anim");
            image = o->addComponent<engine::Image>();
            anim = o->addComponent<SpriteAnimation>();
            anim->frames = frames;
            setup(*anim);
        });
    }
    int shown() const {
        // Gives -1 when the image shows none of the frames, which keeps an unset sprite apart from
        // frame 0.
        for (size_t i = 0; i < frames.size(); ++i)
            if (image->sprite == frames[i]) return static_cast<int>(i);
        return -1;
    }
    // Steps frames of dt and notes the frame shown after each.
    std::vector<int> play(int steps, float dt = 1.0f / 60.0f) {
        // Notes changes, not steps: frames 0, 0, 1, 1, 0 come back as {0, 1, 0}. The first entry
        // is the frame after the first step, so a size above 1 means that the animation moved.
        std::vector<int> seen;
        for (int i = 0; i < steps; ++i) {
            tw.step(1, dt);
            if (seen.empty() || seen.back() != shown()) seen.push_back(shown());
        }
        return seen;
    }

    TestWorld tw;
    std::vector<engine::SpriteRef> frames;
    engine::Image* image = nullptr;
    SpriteAnimation* anim = nullptr;
};

}  // namespace

TEST_F(SpriteAnimationTest, OnceStopsOnTheLastFrameAndPlayStartsOver) {
    load([](SpriteAnimation& a) {
        a.loop = false;
        a.framerate = 10;
        // Tied to game time so that Time::time() below measures the same clock as the animation.
        a.ignoreTimeScale = false;
    });
    EXPECT_EQ(shown(), 0);
    // Each frame stays at least a tenth of a second.
    double changedAt = Time::time();
    int last = shown();
    std::vector<int> order{last};
    // The step limit ends the loop even if the animation never stops; the check on isPlaying after
    // it then fails.
    for (int i = 0; i < 60 && anim->isPlaying(); ++i) {
        tw.step();
        if (shown() == last) continue;
        // Checks the shortest stay only, since a change waits for the next step and may come a
        // little late. The 1e-6 absorbs rounding in the summed time.
        EXPECT_GE(Time::time() - changedAt, 0.1 - 1e-6) << "frame " << last;
        changedAt = Time::time();
        last = shown();
        order.push_back(last);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(anim->isPlaying());
    tw.run(1.0f);
    EXPECT_EQ(shown(), 3);

    anim->Play();
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(shown(), 0);
    // Ten steps of 1/60 s make about 0.17 s, enough for one change at ten frames a second but not
    // for two.
    EXPECT_EQ(play(10), (std::vector<int>{0, 1}));
}

TEST_F(SpriteAnimationTest, BackwardsLoopWrapsToTheLastFrame) {
    load([](SpriteAnimation& a) { a.framerate = -10; });
    // About 0.67 s at ten frames a second, room for the five changes compared below; anything
    // beyond the sixth entry is cut off.
    auto seen = play(40);
    ASSERT_GE(seen.size(), 6u);
    seen.resize(6);
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 2, 1, 0, 3}));
    EXPECT_TRUE(anim->isPlaying());
    // With a negative rate the beginning is the last frame, hence 3 and not 0.
    anim->ResetToBeginning();
    EXPECT_EQ(shown(), 3);
}

TEST_F(SpriteAnimationTest, TimeScaleStopsOnlyGameTimeAnimations) {
    struct Case {
        bool ignoreTimeScale;
        bool advances;
    };
    for (auto c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.ignoreTimeScale);
        // The second case loads again, and load appends to this list.
        frames.clear();
        load([&](SpriteAnimation& a) {
            a.framerate = 20;
            a.ignoreTimeScale = c.ignoreTimeScale;
        });
        Time::setTimeScale(0);
        auto seen = play(30);
        EXPECT_EQ(seen.size() > 1, c.advances);
        Time::setTimeScale(1);
        // Both kinds must advance once the scale is back at 1, so the frozen one was only held and
        // had not stopped.
        EXPECT_GT(play(30).size(), 1u);
    }
}

TEST_F(SpriteAnimationTest, ZeroRateHoldsAndPauseStops) {
    load([](SpriteAnimation& a) { a.framerate = 0; });
    EXPECT_EQ(play(30), std::vector<int>{0});
    // A zero rate is not a stop: the animation still counts as playing, so giving it a rate is
    // enough to set it moving, with no call to Play.
    EXPECT_TRUE(anim->isPlaying());

    anim->setFramesPerSecond(30);
    EXPECT_EQ(anim->framerate, 30);
    EXPECT_GT(play(10).size(), 1u);
    anim->Pause();
    EXPECT_FALSE(anim->isPlaying());
    int held = shown();
    // A single entry equal to the held frame means that none of the thirty steps changed the
    // picture.
    EXPECT_EQ(play(30), std::vector<int>{held});
}

TEST_F(SpriteAnimationTest, PrefersTheSpriteRendererAndStopsWithoutTarget) {
    engine::SpriteView* sr = nullptr;
    SpriteAnimation* bare = nullptr;
    for (int i = 0; i < 2; ++i) frames.push_back(engine::makeSprite("g" + std::to_string(i)));
    tw.load([&](Scene& s) {
        // One object has both possible targets and the other has none. The scene is built here and
        // not by the fixture's load, which would add an Image alone.
        Object* both = s.createObject("Both");
        image = both->addComponent<engine::Image>();
        sr = both->addComponent<engine::SpriteView>();
        both->addComponent<SpriteAnimation>()->frames = frames;
        bare = s.createObject("Bare")->addComponent<SpriteAnimation>();
        bare->frames = frames;
    });
    tw.run(0.2f);
    EXPECT_NE(sr->sprite, nullptr);
    // The image stays empty, so the frames go to one target and are not written to both.
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_FALSE(bare->isPlaying());

    anim = tw.scene().find("Both")->getComponent<SpriteAnimation>();
    // Emptied while the animation is running, so the next step meets an empty list and has to stop
    // without indexing into it.
    anim->frames.clear();
    tw.step();
    EXPECT_FALSE(anim->isPlaying()) << "no frames: it stops";
}

TEST(SpriteAnimationIndex, RepeatIndexWrapsIntoRange) {
    struct Case {
        int val, max, want;
    };
    // The remainder in C++ keeps the sign of the dividend, so negatives need lifting: -11 % 5 is
    // -1, which becomes 4, and INT_MIN % 5 is -3, which becomes 2. A max of zero or less gives 0,
    // with no division by zero.
    const Case cases[] = {
        {-1, 5, 4}, {7, 5, 2},  {3, 0, 0},   {3, -2, 0},      {0, 5, 0},
        {5, 5, 0},  {-5, 5, 0}, {-11, 5, 4}, {INT_MIN, 5, 2}, {INT_MAX, 7, 1},
    };
    for (auto c : cases)
        EXPECT_EQ(SpriteAnimation::RepeatIndex(c.val, c.max), c.want) << c.val << " " << c.max;
}

// ---- small behaviours ------------------------------------------------------------------------

TEST(SmallBehaviours, ScaleUpDownPulsesWhileShown) {
    TestWorld tw;
    Object* o = nullptr;
    ScaleUpDown* pulse = nullptr;
    tw.load([&](Scene& s) {
        o = s.createObject("Pulse");
        pulse = o->addComponent<ScaleUpDown>();
        pulse->bigScale = {1.5f, 1.5f, 1.5f};
    });
    auto scale = [&] { return o->rect().localScale.x; };
    // Growing from 1 to 1.5 takes half a second and shrinking back takes another, so a quarter
    // second in the scale is halfway, at 1.25.
    tw.run(0.25f);
    EXPECT_NEAR(scale(), 1.25f, 0.02f);
    tw.run(0.25f);
    EXPECT_NEAR(scale(), 1.5f, 0.02f);
    tw.run(0.5f);
    EXPECT_NEAR(scale(), 1.0f, 0.02f);
    tw.run(0.25f);
    EXPECT_NEAR(scale(), 1.25f, 0.02f) << "and grows again";

    o->setActive(false);
    float held = scale();
    tw.run(1.0f);
    EXPECT_FLOAT_EQ(scale(), held);
    // Hiding must also end the tween in the runner, not merely leave its effect unseen.
    EXPECT_FALSE(tw.world().service<engine::TweenRunner>().isTweening(*o));
    o->setActive(true);
    // The scale was held near 1.25 while growing. Reaching 1.5 after a full half second shows a
    // fresh start; a resumed pulse would have peaked at 0.25 s and be back near 1.25.
    tw.run(0.5f);
    EXPECT_NEAR(scale(), 1.5f, 0.02f);
}

TEST(SmallBehaviours, RotateSpinsOnGameTime) {
    struct Case {
        float timeScale, want;
    };
    // The angle is speed times seconds times time scale: 90 * 0.5 * 0.5 gives 22.5 degrees at half
    // speed. Each case gets its own world, so it starts unturned.
    for (auto c : {Case{1, 45}, Case{0.5f, 22.5f}, Case{0, 0}}) {
        TestWorld tw;
        Object* o = nullptr;
        tw.load([&](Scene& s) {
            o = s.createObject("Spinner");
            o->addComponent<Rotate>()->speed = 90;
        });
        Time::setTimeScale(c.timeScale);
        tw.run(0.5f);
        EXPECT_NEAR(o->rect().localRotation, c.want, 0.5f) << c.timeScale;
    }
}

TEST(SmallBehaviours, SetPositionSnapsEachTimeShown) {
    TestWorld tw;
    Object *target = nullptr, *follower = nullptr, *loose = nullptr;
    tw.load([&](Scene& s) {
        Object* canvas = s.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        target = canvas->createChild("Target");
        engine::setWorldPosition(*target, {100, 700});
        Object* holder = canvas->createChild("Holder");
        // The doubled scale separates world from local coordinates: copying the target's local
        // position would put the follower in the wrong place.
        holder->rect().localScale = {2, 2, 1};
        follower = holder->createChild("Follower");
        follower->addComponent<SetPosition>()->target = target;
        loose = canvas->createChild("Loose");
        // Has no target, and must stay where it is when shown.
        loose->addComponent<SetPosition>();
    });
    expectNear(engine::worldPosition(*follower), {100, 700}, 0.01f);
    Vec2 looseAt = engine::worldPosition(*loose);

    engine::setWorldPosition(*target, {400, 200});
    tw.step();
    expectNear(engine::worldPosition(*follower), {100, 700}, 0.01f);  // only when shown
    // Hiding and showing again triggers the snap inside setActive itself; no step is run before
    // the position is checked.
    follower->setActive(false);
    follower->setActive(true);
    expectNear(engine::worldPosition(*follower), {400, 200}, 0.01f);
    loose->setActive(false);
    loose->setActive(true);
    expectNear(engine::worldPosition(*loose), looseAt, 0.01f);
}
