/*
 * Plays sounds through SoundSource in a test world and checks what the recording backend noted:
 * plays, active voices and events. Time moves only as the tests step the world, at 60 steps a
 * second, so clip lengths turn into step counts. Most checks sit a step or two either side of an
 * expected end, which avoids relying on the exact boundary. The last two tests cover generated
 * clips and the SDL backend instead.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/backend/audio_sdl.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A fresh recording backend and no global pause around each test; one source "S".
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Audio::reset();
        tw = std::make_unique<TestWorld>();
    }
    // The world goes first, while the backend its sources played on still exists; only then is the
    // audio state reset.
    void TearDown() override {
        tw.reset();
        Audio::reset();
    }
    // `setup` runs during the load and after playOnStart is switched off, so a test can turn it
    // back on before the source starts. The scene owns the returned source.
    SoundSource* load(const std::function<void(SoundSource&)>& setup = {}) {
        SoundSource* src = nullptr;
        tw->load([&](Scene& s) {
            src = s.createObject("S")->addComponent<SoundSource>();
            src->playOnStart = false;
            if (setup) setup(*src);
        });
        return src;
    }
    // Valid only while a recording backend is in use, since Audio::recording() is null otherwise.
    RecordingAudioBackend& rec() { return *Audio::recording(); }
    // Counts since the last reset, so totals grow through a test.
    size_t count(AudioEvent::Kind kind) const {
        size_t n = 0;
        for (auto& e : Audio::recording()->events()) n += e.kind == kind;
        return n;
    }

    std::unique_ptr<TestWorld> tw;
    // In steps, pop lasts 30, chime 60 and music 12.
    SoundClipRef pop = SoundClip::silent("pop", 0.5f);
    SoundClipRef chime = SoundClip::silent("chime", 1.0f);
    SoundClipRef music = SoundClip::silent("music", 0.2f);
};

}  // namespace

TEST_F(AudioTest, OneShotsOverlapAndEachPlaysItsLength) {
    SoundSource* src = load([](SoundSource& s) { s.setVolume(0.5f); });
    src->playOneShot(pop, 0.8f);
    // Pop ends after 15 + 16 = 31 steps, one more than its 30. The chime starts at step 15: after
    // 16 + 43 = 59 of its 60 steps it still plays, and two more end it.
    tw->step(15);
    src->playOneShot(chime);
    ASSERT_EQ(rec().plays().size(), 2u);
    EXPECT_EQ(rec().plays()[0].clip, "pop");
    EXPECT_FLOAT_EQ(rec().plays()[0].volume, 0.4f) << "source volume times the one-shot's scale";
    EXPECT_FLOAT_EQ(rec().plays()[1].volume, 0.5f);
    EXPECT_EQ(rec().activeVoices(), 2u);

    tw->step(16);  // the pop is over, the chime goes on
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(rec().activeVoices(), 1u);
    tw->step(43);
    EXPECT_TRUE(src->isPlaying());
    tw->step(2);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(count(AudioEvent::Kind::Stop), 0u) << "ended on their own";
}

TEST_F(AudioTest, MuteSilencesWithoutStopping) {
    SoundSource* src = load([&](SoundSource& s) { s.clip = chime; });
    src->play();
    src->setMute(true);
    src->playOneShot(pop);
    tw->step(10);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(count(AudioEvent::Kind::Stop), 0u);
    ASSERT_NE(rec().lastPlay(), nullptr);
    EXPECT_TRUE(rec().lastPlay()->muted) << "a one-shot started while muted starts muted";
    EXPECT_EQ(count(AudioEvent::Kind::Mute), 1u);
    // Muting reached one voice and gave one event; the one-shot began muted and gave none.
    // Unmuting reaches both voices, which makes three.
    src->setMute(false);
    EXPECT_EQ(count(AudioEvent::Kind::Mute), 3u) << "both voices are unmuted";
    tw->step(60);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, LoopPlaysUntilStoppedAndDisablingStops) {
    SoundSource* src = load([&](SoundSource& s) {
        s.clip = music;
        s.loop = true;
    });
    src->play();
    tw->run(5);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(rec().isPlaying("music"));
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(rec().isPlaying("music"));

    src->play();
    src->object()->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    // One stop from stop() and one from deactivating the object; the loop's own repeats add none.
    EXPECT_EQ(count(AudioEvent::Kind::Stop), 2u);
}

TEST_F(AudioTest, PlayOnStartAndPlayRestartsTheClip) {
    SoundSource* src = load([&](SoundSource& s) {
        s.clip = chime;
        s.playOnStart = true;
    });
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(rec().playCount("chime"), 1u);
    tw->step(30);
    src->play();
    EXPECT_EQ(count(AudioEvent::Kind::Stop), 1u) << "the running clip gives way";
    // Without a restart the chime would be over, as 30 + 45 = 75 steps exceed its 60. Counted from
    // the second play it is 45 steps in, or 0.75 seconds.
    tw->step(45);
    EXPECT_TRUE(src->isPlaying()) << "the second play runs its full length";
    EXPECT_NEAR(src->time(), 0.75f, 1e-3);
}

TEST_F(AudioTest, PauseAndUnpauseKeepThePosition) {
    SoundSource* src = load([&](SoundSource& s) { s.clip = pop; });
    src->play();
    tw->step(15);
    src->pause();
    EXPECT_FALSE(src->isPlaying());
    // None of these 120 steps count. Pop was paused at step 15, so 14 more after resuming bring it
    // to 29 of 30, and two more end it.
    tw->step(120);
    src->play();  // resumes
    EXPECT_TRUE(src->isPlaying());
    // Resuming is not a new play, so the count stays at one.
    EXPECT_EQ(rec().playCount("pop"), 1u);
    tw->step(14);
    EXPECT_TRUE(src->isPlaying());
    tw->step(2);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, GlobalPauseFreezesEverythingAndRecordsWhatStarts) {
    SoundSource* src = load([&](SoundSource& s) { s.clip = pop; });
    src->play();
    tw->step(15);
    Audio::setPaused(true);
    EXPECT_TRUE(rec().paused());
    src->playOneShot(chime);
    EXPECT_TRUE(rec().lastPlay()->paused) << "started into the pause, not heard yet";
    tw->step(600);
    EXPECT_TRUE(src->isPlaying()) << "nothing advances while paused";
    EXPECT_EQ(rec().activeVoices(), 2u);

    Audio::setPaused(false);
    // Pop had 15 steps before the pause and is now at 31, past its end. The chime began during the
    // pause, so it is at 16 and needs the 45 below to reach 61.
    tw->step(16);
    EXPECT_TRUE(src->isPlaying()) << "the chime still has most of its second";
    tw->step(45);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(count(AudioEvent::Kind::GlobalPause), 1u);
    EXPECT_EQ(count(AudioEvent::Kind::GlobalResume), 1u);
}

TEST_F(AudioTest, SoundKeepsRealTimeAtTimeScaleZero) {
    SoundSource* src = load();
    Time::setTimeScale(0);
    src->playOneShot(pop);
    // These 31 steps outlast pop's 30 although scaled time stands still.
    tw->step(31);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, GeneratedClipsHaveTheirLengthAndSound) {
    struct Case {
        SoundClipRef clip;
        float seconds;
    };
    // The melody's four entries take 0.25 seconds each, including the one with frequency 0, which
    // gives 1.0 in total.
    const Case cases[] = {
        {SoundClip::tone("beep", 880, 0.2f, Waveform::Square), 0.2f},
        {SoundClip::chord("merge", {523.25f, 659.25f, 783.99f}, 0.4f), 0.4f},
        {SoundClip::sweep("whoosh", 200, 1200, 0.3f, Waveform::Noise), 0.3f},
        {SoundClip::melody("music", {262, 330, 0, 392}, 0.25f), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->name);
        EXPECT_NEAR(c.clip->length, c.seconds, 1e-3);
        // The tolerance is in samples and leaves room for rounding a length to whole samples.
        EXPECT_NEAR(static_cast<double>(c.clip->samples.size()), c.seconds * SoundClip::kSampleRate,
                    4);
        int peak = 0;
        for (auto s : c.clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 1000);
        EXPECT_EQ(std::abs(c.clip->samples.front()), 0) << "fades in";
    }
    // Negative and NaN lengths give a clip without samples, and a huge one is cut to kMaxSeconds.
    for (float bad : {-1.0f, NAN}) EXPECT_TRUE(SoundClip::tone("bad", 440, bad)->samples.empty());
    EXPECT_EQ(SoundClip::tone("long", 440, 1e9f)->length, SoundClip::kMaxSeconds);
}

TEST_F(AudioTest, WindowBackendFallsBackToRecordingWithoutADevice) {
    // SDL picks its audio driver by this variable, so an unknown name makes opening fail even on a
    // machine with sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto none = makeSdlAudioBackend();
    EXPECT_EQ(none->name(), "recording");
    EXPECT_TRUE(Console::saw(LogLevel::Warning, "no sound device"));

    // The dummy driver opens without hardware: the mixer path runs end to end.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto sdl = makeSdlAudioBackend();
    // Unset before the ASSERT, so a failure there cannot leave the dummy driver chosen for later
    // tests.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(sdl->name(), "sdl");
    auto tone = SoundClip::tone("beep", 440, 0.2f);
    VoiceId v = sdl->play(tone, 0.5f, true, false);
    EXPECT_NE(v, 0u);
    sdl->setMuted(v, true);
    sdl->setPaused(true);
    // Started while the backend is paused, so both voices exist when it resumes.
    VoiceId w = sdl->play(SoundClip::silent("quiet", 1), 1, false, false);
    sdl->setPaused(false);
    sdl->stop(v);
    sdl->stop(w);
    sdl->stop(12345);  // unknown voices are ignored
    // From here rec() must not be used, because the backend in use no longer records.
    Audio::setBackend(std::move(sdl));
    EXPECT_EQ(Audio::recording(), nullptr);
}
