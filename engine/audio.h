#pragma once
// Sound: clips (generated at start, no files needed), sources on scene objects, a global pause
// flag and a backend that plays voices. Headless runs and tests use the recording backend; the
// window uses SDL2_mixer (engine/backend/audio_sdl.h). Sources keep real time, not game time,
// so sound goes on while the game's time scale is 0.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// A sound: a name, a length and, optionally, mono 16-bit PCM at 22050 Hz for the window.
struct SoundClip {
    static constexpr int kSampleRate = 22050;
    static constexpr float kMaxSeconds = 120;  // longer requests are cut to this

    std::string name;
    float length = 0;  // seconds
    std::vector<std::int16_t> samples;

    // A clip with a length and no samples (plays silently in the window).
    static std::shared_ptr<const SoundClip> silent(std::string name, float seconds);
    // Generators. `gain` is the peak level in [0, 1]; every sound gets a short fade in and out.
    static std::shared_ptr<const SoundClip> tone(std::string name, float hz, float seconds,
                                                 Waveform shape = Waveform::Sine,
                                                 float gain = 0.5f);
    static std::shared_ptr<const SoundClip> chord(std::string name, const std::vector<float>& hz,
                                                  float seconds, Waveform shape = Waveform::Sine,
                                                  float gain = 0.5f);
    // Pitch glides from one frequency to the other.
    static std::shared_ptr<const SoundClip> sweep(std::string name, float fromHz, float toHz,
                                                  float seconds, Waveform shape = Waveform::Sine,
                                                  float gain = 0.5f);
    // Notes of equal length one after another; a frequency of 0 is a rest.
    static std::shared_ptr<const SoundClip> melody(std::string name, const std::vector<float>& hz,
                                                   float noteSeconds,
                                                   Waveform shape = Waveform::Triangle,
                                                   float gain = 0.35f);
};
using SoundClipRef = std::shared_ptr<const SoundClip>;

using VoiceId = std::uint64_t;  // 0: no voice

// Plays voices. Calls about a voice the backend no longer knows are ignored.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    // A voice of the clip at a volume in [0, 1]; muted voices play silently.
    virtual VoiceId play(const SoundClipRef& clip, float volume, bool loop, bool muted) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void setMuted(VoiceId voice, bool muted) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Global pause: nothing is heard or advances until it is lifted.
    virtual void setPaused(bool paused) = 0;
    // Once a frame with the real frame time.
    virtual void tick(float /*realDelta*/) {}

  protected:
    static VoiceId newVoiceId();  // unique across backends
};

struct AudioEvent {
    enum class Kind { Play, Stop, Pause, Resume, Mute, Volume, GlobalPause, GlobalResume };
    Kind kind = Kind::Play;
    VoiceId voice = 0;
    std::string clip;
    float volume = 0;
    bool loop = false;
    bool muted = false;
    bool paused = false;  // the global pause was on
};

// Keeps a log of everything asked of it and which voices would still be heard.
class RecordingAudioBackend : public AudioBackend {
  public:
    static constexpr size_t kMaxEvents = 4096;  // oldest go first

    std::string_view name() const override { return "recording"; }
    VoiceId play(const SoundClipRef& clip, float volume, bool loop, bool muted) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setMuted(VoiceId voice, bool muted) override;
    void setVolume(VoiceId voice, float volume) override;
    void setPaused(bool paused) override;
    void tick(float realDelta) override;

    const std::deque<AudioEvent>& events() const { return events_; }
    std::vector<AudioEvent> plays() const;
    size_t playCount(std::string_view clip) const;
    const AudioEvent* lastPlay() const;
    // Voices not stopped and not past their length (looping ones until stopped).
    size_t activeVoices() const { return voices_.size(); }
    bool isPlaying(std::string_view clip) const;
    bool paused() const { return paused_; }
    void clear() { events_.clear(); }

  private:
    struct Voice {
        std::string clip;
        float left = 0;
        bool loop = false;
        bool paused = false;
    };
    void record(AudioEvent e);
    std::string clipOf(VoiceId voice) const;
    std::deque<AudioEvent> events_;
    std::unordered_map<VoiceId, Voice> voices_;
    bool paused_ = false;
};

// The process's sound output and its global pause flag.
class Audio {
  public:
    static AudioBackend& backend();
    // Null restores a fresh recording backend. The pause flag carries over.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    // The active backend when it is the recording one, else null.
    static RecordingAudioBackend* recording();
    static void setPaused(bool paused);
    static bool paused();
    // A fresh recording backend and no pause (tests).
    static void reset();
};

// Real seconds that pass while audio is not paused; the sources' timeline. A world service that
// also ticks the backend once a frame.
class AudioClock {
  public:
    explicit AudioClock(World& world);
    ~AudioClock();
    AudioClock(const AudioClock&) = delete;
    AudioClock& operator=(const AudioClock&) = delete;
    double now() const { return now_; }

  private:
    World& world_;
    int hook_ = 0;
    double now_ = 0;
};

// Plays its clip and any number of overlapping one-shots. Muting silences without stopping;
// disabling the component or its object stops everything it plays.
class SoundSource : public ComponentOf<SoundSource> {
  public:
    SoundSource() { setWantsUpdate(false); }

    SoundClipRef clip;
    bool loop = false;
    bool playOnStart = true;

    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to [0, 1]; not-a-number reads as 0
    bool mute() const { return mute_; }
    void setMute(bool mute);

    // Plays the clip from its start (resumes it when paused). Without a clip, nothing.
    void play();
    // Stops the clip and every one-shot.
    void stop();
    // Pauses the clip and the one-shots; play() or unPause() goes on from there.
    void pause();
    void unPause();
    void playOneShot(const SoundClipRef& clip, float volumeScale = 1);
    // True while the clip (looping: until stopped) or any one-shot plays; false while paused.
    bool isPlaying() const;
    // Real seconds into the clip (0 when it is not playing).
    float time() const;

    void onStart() override;
    void onDisable() override;

  private:
    struct Voice {
        VoiceId id = 0;
        SoundClipRef clip;
        double endsAt = 0;
        double left = 0;  // while paused
        float scale = 1;
        bool loop = false;
        bool own = false;
        bool paused = false;
    };
    // Voices are the playing source's own; a copy starts silent.
    struct Voices {
        std::vector<Voice> list;
        Voices() = default;
        Voices(const Voices&) {}
        Voices& operator=(const Voices&) { return *this; }
    };
    double now() const;
    void prune();
    VoiceId start(const SoundClipRef& c, float scale, bool loopIt, bool own);
    float effective(float scale) const;
    Voice* ownVoice();

    float volume_ = 1;
    bool mute_ = false;
    Voices voices_;
};

}  // namespace engine
