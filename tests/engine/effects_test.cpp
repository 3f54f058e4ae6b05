/*
 * Builds small scenes in a TestWorld, advances them by counted frames and checks what
 * ParticleEffect and AnimationPlayer report in between; the sprite art is checked pixel by pixel
 * without a scene. Components are set up inside the load callback, because start-up choices such
 * as playOnStart and startState take effect as the scene loads. The frame counts rest on 60 steps
 * to the second, so a lifetime of 0.5 runs out after about 30 steps.
 */
#include "engine/effects.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/effect_art.h"
#include "support/test_world.h"

using namespace engine;

TEST(ParticleEffects, PlayForTheirLifetimeAndDestroyTheirObjectAfterTheDelay) {
    TestWorld tw;
    ParticleEffect *burst = nullptr, *kept = nullptr, *idle = nullptr;
    tw.load([&](Scene& s) {
        burst = s.createObject("burst")->addComponent<ParticleEffect>();
        burst->lifetime = 0.5f;
        burst->destroyAfter = 1;
        kept = s.createObject("kept")->addComponent<ParticleEffect>();
        kept->lifetime = 0.5f;
        idle = s.createObject("idle")->addComponent<ParticleEffect>();
        idle->playOnStart = false;
    });
    // The handle reads as false once the object is destroyed, while the raw burst pointer would
    // dangle, so after the last wait only the handle is asked.
    Handle<Object> burstObj(burst->object());
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_FALSE(idle->isPlaying());

    tw.step(29);
    EXPECT_TRUE(burst->isPlaying());
    tw.step(2);
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_TRUE(burstObj) << "destroyed a second after play, not at the end of the lifetime";

    // 29 + 2 + 30 makes 61 steps, just past the one second of destroyAfter.
    tw.step(30);
    EXPECT_FALSE(burstObj);
    EXPECT_NE(tw.scene().find("kept"), nullptr) << "destroyAfter < 0 never destroys";

    kept->play();
    EXPECT_TRUE(kept->isPlaying());
    kept->stop();
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_EQ(kept->playCount(), 2);
}

TEST(ParticleEffects, ParticlesFlyOutFadeAndAreGoneAtTheEnd) {
    TestWorld tw;
    ParticleEffect* fx = nullptr;
    const Vec2 at{200, 300};
    tw.load([&](Scene& s) {
        Object* o = s.createObject("fx");
        o->rect().anchorMin = o->rect().anchorMax = {0, 0};
        o->rect().anchoredPosition = at;
        fx = o->addComponent<ParticleEffect>();
        fx->count = 10;
        fx->reach = 100;
        fx->color = {1, 0, 0, 0.8f};
    });
    std::array<BurstParticle, ParticleEffect::kMaxParticles + 1> parts;
    // Mean distance from the centre over parts[first] to parts[n - 1]. n must be greater than
    // first, or this divides by zero; the ASSERT on n ahead of the calls guards that.
    auto spread = [&](int n, int first) {
        float sum = 0;
        for (int i = first; i < n; ++i) {
            const Vec2 d = parts[static_cast<size_t>(i)].center - at;
            sum += std::sqrt(d.x * d.x + d.y * d.y);
        }
        return sum / static_cast<float>(n - first);
    };
    tw.step();
    int n = fx->particlesNow(parts);
    // Ten particles plus the glow, which takes index 0; the spread therefore starts at 1 here and
    // at 0 once the glow has gone.
    ASSERT_EQ(n, 11);
    EXPECT_TRUE(parts[0].glow);
    EXPECT_LT(spread(n, 1), 10) << "they start at the centre";
    EXPECT_FLOAT_EQ(parts[1].color.a, 0.8f);

    tw.step(35);  // 0.6 of the lifetime
    n = fx->particlesNow(parts);
    ASSERT_EQ(n, 10) << "the glow is over";
    EXPECT_GT(spread(n, 0), 55);
    EXPECT_LT(spread(n, 0), 100);
    EXPECT_LT(parts[0].color.a, 0.8f) << "fading";

    tw.step(30);
    EXPECT_EQ(fx->particlesNow(parts), 0);

    // More particles than the burst may have, or than the caller has room for, are not written.
    fx->count = 1000;
    // The burst has run out by now, so it must be played again before particlesNow has anything to
    // write.
    fx->play();
    EXPECT_EQ(fx->particlesNow(parts), ParticleEffect::kMaxParticles + 1);
    EXPECT_EQ(fx->particlesNow(std::span(parts).first(3)), 3);
}

TEST(EffectArt, SoftShapesMadeOnceFadeToClearEdges) {
    struct Case {
        const char* what;
        SpriteRef sprite;
    } cases[] = {
        {"dot", softDotSprite()}, {"sparkle", sparkleSprite()}, {"rays", softRaysSprite()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.sprite && c.sprite->pixels);
        const int w = c.sprite->width;
        // Pixels lie row by row, four bytes each with alpha last. At a width of 64, for example,
        // (32, 32) is byte (32 * 64 + 32) * 4 + 3 = 8323.
        auto alpha = [&](int x, int y) { return (*c.sprite->pixels)[(y * w + x) * 4 + 3]; };
        EXPECT_GT(alpha(w / 2, w / 2), 150) << "solid at the heart";
        EXPECT_EQ(alpha(0, 0), 0) << "clear in the corner";
        int soft = 0;
        for (int x = w / 2; x < w; ++x) soft += alpha(x, w / 2) > 10 && alpha(x, w / 2) < 245;
        EXPECT_GT(soft, w / 16) << "a soft edge, not a hard one";
    }
    EXPECT_EQ(softRaysSprite(), softRaysSprite()) << "made once";
    EXPECT_NE(softRaysSprite()->pictureId, softDotSprite()->pictureId);
}

TEST(ParticleEffects, LifetimeIsGameTimeUnlessTheBurstIgnoresTheTimeScale) {
    TestWorld tw;
    ParticleEffect *p = nullptr, *real = nullptr;
    tw.load([&](Scene& s) {
        p = s.createObject("p")->addComponent<ParticleEffect>();
        real = s.createObject("real")->addComponent<ParticleEffect>();
        real->ignoreTimeScale = true;
    });
    Time::setTimeScale(0);
    tw.step(120);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_FALSE(real->isPlaying());
    // The scale is set through the Time class and not on tw, so it is put back by hand. The checks
    // above are EXPECTs, so this line runs even if they fail.
    Time::setTimeScale(1);
}

TEST(AnimationPlayers, PlayStatesByNameAndReportTheirEnd) {
    TestWorld tw;
    AnimationPlayer* anim = nullptr;
    std::vector<std::string> finished;
    tw.load([&](Scene& s) {
        anim = s.createObject("anim")->addComponent<AnimationPlayer>();
        anim->addState("Idle", 1, true);
        anim->addState("Pop", 0.5f);
        anim->startState = "Idle";
        anim->onFinished.push_back([&](const std::string& n) { finished.push_back(n); });
    });
    EXPECT_EQ(anim->currentState(), "Idle");
    tw.step(300);
    EXPECT_TRUE(anim->isPlaying()) << "a looping state never ends";
    EXPECT_TRUE(finished.empty());

    ASSERT_TRUE(anim->play("Pop"));
    tw.step(29);
    EXPECT_TRUE(anim->isPlaying());
    tw.step(2);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->currentState(), "Pop");
    // Another second of idle frames would expose an end that is reported more than once.
    tw.step(60);
    EXPECT_EQ(finished, std::vector<std::string>{"Pop"});

    EXPECT_FALSE(anim->play("Missing"));
    EXPECT_EQ(anim->currentState(), "Pop");
    EXPECT_TRUE(Console::saw(LogLevel::Warning, "Missing"));
}
