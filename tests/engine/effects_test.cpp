#include "engine/effects.h"

#include <gtest/gtest.h>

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
    Handle<Object> burstObj(burst->object());
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_FALSE(idle->isPlaying());

    tw.step(29);
    EXPECT_TRUE(burst->isPlaying());
    tw.step(2);
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_TRUE(burstObj) << "destroyed a second after play, not at the end of the lifetime";

    tw.step(30);
    EXPECT_FALSE(burstObj);
    EXPECT_NE(tw.scene().find("kept"), nullptr) << "destroyAfter < 0 never destroys";

    kept->play();
    EXPECT_TRUE(kept->isPlaying());
    kept->stop();
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_EQ(kept->playCount(), 2);
}

TEST(ParticleEffects, LifetimeIsGameTime) {
    TestWorld tw;
    ParticleEffect* p = nullptr;
    tw.load([&](Scene& s) { p = s.createObject("p")->addComponent<ParticleEffect>(); });
    Time::setTimeScale(0);
    tw.step(120);
    EXPECT_TRUE(p->isPlaying());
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
    tw.step(60);
    EXPECT_EQ(finished, std::vector<std::string>{"Pop"});

    EXPECT_FALSE(anim->play("Missing"));
    EXPECT_EQ(anim->currentState(), "Pop");
    EXPECT_TRUE(Console::saw(LogLevel::Warning, "Missing"));
}
