/*
 * Drives the effects and music managers and checks what they ask of a recording audio backend,
 * which keeps every play request for the tests to count. The fixture builds the effects scene and
 * forgets what its start recorded, so a test sees only the plays it causes itself. Managers and
 * backend are reached through statics, which is why Audio is reset before and after each test. The
 * last test builds its own scene with a second manager of each kind and checks that the first
 * stays in charge.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio.h"
#include "engine/ui.h"
#include "game/scene/effects_scene.h"
#include "game/screens/MusicManager.h"
#include "game/screens/SFXManager.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Audio;
using engine::AudioEvent;
using engine::Console;
using engine::Object;
using engine::Scene;
using engine::SoundSource;

namespace {

// The game's effects scene on a bare canvas, with a fresh recording backend.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset has to come before the load, because the music starts with the scene and needs
        // the fresh backend. The clear after the load drops that start from the record, though the
        // track goes on playing and still counts as an active voice.
        Audio::reset();
        tw.load([](Scene& s) {
            Object* canvas = s.createObject("Canvas");
            canvas->addComponent<engine::Canvas>();
            buildEffects(s, canvas);
        });
        rec().clear();
    }
    void TearDown() override { Audio::reset(); }

    engine::RecordingAudioBackend& rec() { return *Audio::recording(); }
    SFXManager* sfx() { return SFXManager::instance.get(); }
    MusicManager* music() { return MusicManager::instance.get(); }
    SoundSource* coinPop() { return sfx()->coinPopAudioSource.get(); }
    // The index is not checked, so callers pass only numbers within the clip list.
    std::string clipName(int i) { return sfx()->soundClips[static_cast<size_t>(i)]->name; }

    TestWorld tw;
};

}  // namespace

TEST_F(SoundTest, SceneHasEveryClipAndSource) {
    ASSERT_NE(sfx(), nullptr);
    ASSERT_NE(music(), nullptr);
    ASSERT_GE(sfx()->soundClips.size(), static_cast<size_t>(kSoundClipCount));
    // A set drops repeated names, so its final size shows whether two effects share one. With 12
    // clips and the coin pop, 13 names must remain.
    std::set<std::string> names;
    for (auto& clip : sfx()->soundClips) {
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length, 0);
        names.insert(clip->name);
    }
    ASSERT_NE(coinPop(), nullptr);
    ASSERT_NE(coinPop()->clip, nullptr);
    names.insert(coinPop()->clip->name);
    EXPECT_EQ(names.size(), sfx()->soundClips.size() + 1) << "every effect sounds different";

    // Muting reaches the effects source and the coin pop alike.
    SoundSource* effects = sfx()->audioSource.get();
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->object(), sfx()->object());
    // Both the entries and their order are fixed here: the effects source first, then the coin
    // pop.
    ASSERT_EQ(sfx()->audios.size(), 2u);
    EXPECT_EQ(sfx()->audios[0].get(), effects);
    EXPECT_EQ(sfx()->audios[1].get(), coinPop());

    // The music started on its own and loops; no effect played at start.
    SoundSource* track = music()->audioSource.get();
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->loop);
    EXPECT_TRUE(track->isPlaying());
    EXPECT_FALSE(effects->isPlaying());
    EXPECT_FALSE(coinPop()->isPlaying());
    // Twice the clip's length is enough for a track that does not loop to have ended.
    tw.run(track->clip->length * 2);
    EXPECT_TRUE(track->isPlaying());
}

TEST_F(SoundTest, EachNumberPlaysItsClipOnce) {
    // Each pair ties a number to the clip name it must play, so reordering the clip list or the
    // enum without the other fails here. The last two numbers are plain constants rather than
    // Sound values.
    const std::pair<int, const char*> cases[] = {
        {static_cast<int>(Sound::Merge), "Merge"},
        {static_cast<int>(Sound::MystryBoxAnimation), "MystryBoxAnimation"},
        {static_cast<int>(Sound::MystryBoxItem), "MystryBoxItem"},
        {static_cast<int>(Sound::BoxTap), "BoxTap"},
        {static_cast<int>(Sound::BoxButtonTap), "BoxButtonTap"},
        {static_cast<int>(Sound::ItemPurchased), "ItemPurchased"},
        {static_cast<int>(Sound::LevelUp), "LevelUp"},
        {static_cast<int>(Sound::NewItem), "NewItem"},
        {static_cast<int>(Sound::ButtonTap), "ButtonTap"},
        {static_cast<int>(Sound::LevelPointsAdd), "LevelPointsAdd"},
        {kAchievementClaimedClip, "AchievementClaimed"},
        {kCannotAffordClip, "CannotAfford"},
    };
    for (auto [index, name] : cases) {
        SCOPED_TRACE(name);
        // Cleared on each pass, so the single play found below belongs to this index.
        rec().clear();
        sfx()->PlaySound(index);
        auto plays = rec().plays();
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].clip, "sfx_" + std::string(name));
        EXPECT_FALSE(plays[0].loop);
    }
    rec().clear();
    // Passing the enum value directly must reach the same clip as its number, here index 6.
    sfx()->PlaySound(Sound::LevelUp);
    ASSERT_NE(rec().lastPlay(), nullptr);
    EXPECT_EQ(rec().lastPlay()->clip, clipName(6));
}

TEST_F(SoundTest, OneShotsOverlapInTheSameFrame) {
    sfx()->PlaySound(Sound::Merge);
    sfx()->PlaySound(Sound::Merge);
    sfx()->PlaySound(Sound::NewItem);
    EXPECT_EQ(rec().playCount(clipName(0)), 2u);
    EXPECT_EQ(rec().playCount(clipName(7)), 1u);
    // A frame passes first, so the voices are counted while the sounds are under way and not just
    // as they were requested.
    tw.step();
    // The music's voice and three effects.
    EXPECT_EQ(rec().activeVoices(), 4u);
    EXPECT_TRUE(sfx()->audioSource->isPlaying());
}

TEST_F(SoundTest, NumbersOutsideTheClipListPlayNothing) {
    // Emptied first, so the check at the end covers only this test: a number out of range must not
    // log anything either.
    Console::clearCaptured();
    // -1 and kSoundClipCount sit just outside the two ends of the range; the others lie further
    // out.
    for (int index : {-1, -100, kSoundClipCount, kSoundClipCount + 5, 1 << 30}) {
        SCOPED_TRACE(index);
        sfx()->PlaySound(index);
        EXPECT_TRUE(rec().plays().empty());
    }
    // A shorter list: the numbers past it are silent, those within still play.
    sfx()->soundClips.resize(9);
    for (int index : {9, 10, 11}) sfx()->PlaySound(index);
    EXPECT_TRUE(rec().plays().empty());
    sfx()->PlaySound(8);
    EXPECT_EQ(rec().plays().size(), 1u);
    EXPECT_TRUE(Console::lines().empty());
}

TEST_F(SoundTest, CoinPopSoundsOneAtATime) {
    const std::string pop = coinPop()->clip->name;
    sfx()->PlayCoinPopSound();
    sfx()->PlayCoinPopSound();
    tw.step();
    sfx()->PlayCoinPopSound();
    // Three requests, the last one a frame later, give one play, because the first is still
    // sounding.
    EXPECT_EQ(rec().playCount(pop), 1u);
    EXPECT_TRUE(coinPop()->isPlaying());
    // Other effects do not hold the coin pop back, nor does it hold them.
    sfx()->PlaySound(Sound::ButtonTap);
    EXPECT_EQ(rec().playCount(clipName(8)), 1u);

    // The extra 0.05 seconds carries the clock past the clip's end, after which the next request
    // is accepted.
    tw.run(coinPop()->clip->length + 0.05f);
    EXPECT_FALSE(coinPop()->isPlaying());
    sfx()->PlayCoinPopSound();
    EXPECT_EQ(rec().playCount(pop), 2u);
}

TEST_F(SoundTest, EffectsAndMusicMuteSeparately) {
    SoundSource* effects = sfx()->audioSource.get();
    SoundSource* track = music()->audioSource.get();
    sfx()->PlayCoinPopSound();

    sfx()->Mute(true);
    EXPECT_TRUE(effects->mute());
    EXPECT_TRUE(coinPop()->mute());
    EXPECT_FALSE(track->mute());
    EXPECT_TRUE(coinPop()->isPlaying()) << "muting does not stop a sound";
    sfx()->PlaySound(Sound::Merge);
    ASSERT_NE(rec().lastPlay(), nullptr);
    // A muted effect is still sent to the backend, marked as muted, rather than being skipped.
    EXPECT_TRUE(rec().lastPlay()->muted);

    music()->Mute(true);
    EXPECT_TRUE(track->mute());
    EXPECT_TRUE(track->isPlaying());
    // From here the two mutes are set to opposite values, so a flag shared between effects and
    // music would show.
    sfx()->Mute(false);
    EXPECT_FALSE(effects->mute());
    EXPECT_FALSE(coinPop()->mute());
    EXPECT_TRUE(track->mute());
    music()->Mute(false);
    EXPECT_FALSE(track->mute());
    EXPECT_FALSE(effects->mute());
}

TEST_F(SoundTest, PlayMusicSwitchesTrackWithinTheList) {
    SoundSource* track = music()->audioSource.get();
    auto second = engine::SoundClip::tone("music_Second", 220, 2.0f);
    // The new track lands at index 1, which makes 2 the first number past the end.
    music()->musicClips.push_back(second);
    for (int index : {-1, 2, 99}) music()->PlayMusic(index);
    EXPECT_TRUE(rec().plays().empty());
    EXPECT_NE(track->clip, second);

    music()->PlayMusic(1);
    EXPECT_EQ(track->clip, second);
    EXPECT_EQ(rec().playCount("music_Second"), 1u);
    EXPECT_TRUE(track->isPlaying());
}

// A second manager, whether it loads with the first or arrives later, removes itself; the
// first keeps its instance and goes on playing.
TEST(SoundManagers, FirstOneWins) {
    Audio::reset();
    TestWorld tw;
    Object *first = nullptr, *loadedTwin = nullptr;
    tw.load([&](Scene& s) {
        // Built before the twins, so its managers are the first ones and must be the ones that
        // stay.
        buildEffects(s, nullptr);
        first = s.find(kSFXManagerName);
        loadedTwin = s.createObject("SFXManager2");
        loadedTwin->addComponent<SoundSource>()->playOnStart = false;
        loadedTwin->addComponent<SFXManager>()->soundClips = makeSoundClips();
        // Unlike the effects twin, this one keeps its playOnStart setting and has a clip. A play
        // count of zero below therefore shows that it was removed before it could sound.
        Object* musicTwin = s.createObject("MusicManager2");
        auto* src = musicTwin->addComponent<SoundSource>();
        src->clip = engine::SoundClip::tone("music_Twin", 300, 1.0f);
        src->loop = true;
        musicTwin->addComponent<MusicManager>();
    });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SFXManager::instance.get(), first->getComponent<SFXManager>());
    EXPECT_TRUE(loadedTwin->destroyed());
    EXPECT_EQ(tw.scene().find("MusicManager2"), nullptr);
    EXPECT_EQ(MusicManager::instance->object(), tw.scene().find(kMusicManagerName));
    EXPECT_EQ(Audio::recording()->playCount("music_Twin"), 0u);
    EXPECT_EQ(tw.scene().findComponents<SFXManager>().size(), 1u);

    // One arriving mid-game, from a copy of the running manager.
    Object* late = tw.scene().instantiate(*first);
    EXPECT_TRUE(late->destroyed());
    Object* lateMusic = tw.scene().instantiate(*tw.scene().find(kMusicManagerName));
    EXPECT_TRUE(lateMusic->destroyed());
    tw.step();

    SFXManager* sfx = SFXManager::instance.get();
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(sfx->object(), first);
    // A single play shows that the surviving manager still works and that no twin answers along
    // with it.
    sfx->PlaySound(Sound::Merge);
    EXPECT_EQ(Audio::recording()->playCount(sfx->soundClips[0]->name), 1u);
    EXPECT_TRUE(MusicManager::instance->audioSource->isPlaying());
    Audio::reset();
}
