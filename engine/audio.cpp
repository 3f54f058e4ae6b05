#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/console.h"
#include "engine/world.h"

namespace engine {

// ---- clips -------------------------------------------------------------------------------------

namespace {

constexpr double kTau = 2 * std::numbers::pi;

float clamp(float v, float lo, float hi) {
    return v > lo ? (v < hi ? v : hi) : lo;
}  // NaN: lo

// Sample count for a length, guarded against negative, huge and not-a-number lengths.
size_t sampleCount(float seconds) {
    float s = clamp(seconds, 0, SoundClip::kMaxSeconds);
    return static_cast<size_t>(s * SoundClip::kSampleRate);
}

// One oscillator; the phase runs in [0, 1).
struct Oscillator {
    Waveform shape;
    double phase = 0;
    std::uint32_t noise = 0x9e3779b9u;  // own sequence: clips never touch the game's random numbers

    float next(double hz) {
        float v = 0;
        switch (shape) {
            case Waveform::Sine:
                v = static_cast<float>(std::sin(kTau * phase));
                break;
            case Waveform::Square:
                v = phase < 0.5 ? 1.0f : -1.0f;
                break;
            case Waveform::Triangle:
                v = static_cast<float>(1 - 4 * std::fabs(phase - 0.5));
                break;
            case Waveform::Saw:
                v = static_cast<float>(2 * phase - 1);
                break;
            case Waveform::Noise:
                noise = noise * 1664525u + 1013904223u;
                v = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1;
                break;
        }
        if (hz > 0 && std::isfinite(hz)) {
            phase += hz / SoundClip::kSampleRate;
            phase -= std::floor(phase);
        }
        return v;
    }
};

// Fades the first few and last few milliseconds so sounds start and end without a click.
float envelope(size_t i, size_t n) {
    const size_t attack = std::min<size_t>(SoundClip::kSampleRate / 200, n / 4);
    const size_t release = std::min<size_t>(SoundClip::kSampleRate / 40, n / 3);
    float e = 1;
    if (attack > 0 && i < attack) e = static_cast<float>(i) / static_cast<float>(attack);
    if (release > 0 && i + release >= n)
        e = std::min(e, static_cast<float>(n - i) / static_cast<float>(release));
    return e;
}

std::int16_t toPcm(float v) {
    return static_cast<std::int16_t>(clamp(v, -1, 1) * 32767.0f);
}

std::shared_ptr<SoundClip> blank(std::string name, size_t n) {
    auto c = std::make_shared<SoundClip>();
    c->name = std::move(name);
    c->length = static_cast<float>(n) / SoundClip::kSampleRate;
    return c;
}

}  // namespace

SoundClipRef SoundClip::silent(std::string name, float seconds) {
    auto c = blank(std::move(name), 0);
    c->length = clamp(seconds, 0, kMaxSeconds);
    return c;
}

SoundClipRef SoundClip::tone(std::string name, float hz, float seconds, Waveform shape,
                             float gain) {
    return chord(std::move(name), {hz}, seconds, shape, gain);
}

SoundClipRef SoundClip::chord(std::string name, const std::vector<float>& hz, float seconds,
                              Waveform shape, float gain) {
    size_t n = sampleCount(seconds);
    auto c = blank(std::move(name), n);
    if (hz.empty()) return c;
    gain = clamp(gain, 0, 1) / static_cast<float>(hz.size());
    std::vector<Oscillator> osc(hz.size(), Oscillator{shape});
    c->samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        float v = 0;
        for (size_t k = 0; k < osc.size(); ++k) v += osc[k].next(hz[k]);
        c->samples[i] = toPcm(v * gain * envelope(i, n));
    }
    return c;
}

SoundClipRef SoundClip::sweep(std::string name, float fromHz, float toHz, float seconds,
                              Waveform shape, float gain) {
    size_t n = sampleCount(seconds);
    auto c = blank(std::move(name), n);
    gain = clamp(gain, 0, 1);
    Oscillator osc{shape};
    c->samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0;
        double hz = fromHz + (toHz - fromHz) * t;
        c->samples[i] = toPcm(osc.next(hz) * gain * envelope(i, n));
    }
    return c;
}

SoundClipRef SoundClip::melody(std::string name, const std::vector<float>& hz, float noteSeconds,
                               Waveform shape, float gain) {
    size_t per = sampleCount(noteSeconds);
    size_t cap = sampleCount(kMaxSeconds);
    size_t notes = per > 0 ? std::min(hz.size(), cap / per) : 0;
    auto c = blank(std::move(name), per * notes);
    gain = clamp(gain, 0, 1);
    c->samples.resize(per * notes);
    Oscillator osc{shape};
    for (size_t k = 0; k < notes; ++k) {
        if (!(hz[k] > 0)) continue;  // a rest stays silent
        for (size_t i = 0; i < per; ++i)
            c->samples[k * per + i] = toPcm(osc.next(hz[k]) * gain * envelope(i, per));
    }
    return c;
}

// ---- backends ----------------------------------------------------------------------------------

VoiceId AudioBackend::newVoiceId() {
    static VoiceId next = 1;
    return next++;
}

namespace {
AudioEvent event(AudioEvent::Kind kind, VoiceId voice = 0, std::string clip = {}) {
    AudioEvent e;
    e.kind = kind;
    e.voice = voice;
    e.clip = std::move(clip);
    return e;
}
}  // namespace

void RecordingAudioBackend::record(AudioEvent e) {
    e.paused = paused_;
    events_.push_back(std::move(e));
    while (events_.size() > kMaxEvents) events_.pop_front();
}

std::string RecordingAudioBackend::clipOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? std::string() : it->second.clip;
}

VoiceId RecordingAudioBackend::play(const SoundClipRef& clip, float volume, bool loop, bool muted) {
    VoiceId id = newVoiceId();
    std::string name = clip ? clip->name : std::string();
    voices_[id] = {name, clip ? clip->length : 0.0f, loop, false};
    AudioEvent e = event(AudioEvent::Kind::Play, id, std::move(name));
    e.volume = volume;
    e.loop = loop;
    e.muted = muted;
    record(std::move(e));
    return id;
}

void RecordingAudioBackend::stop(VoiceId voice) {
    if (!voices_.count(voice)) return;
    record(event(AudioEvent::Kind::Stop, voice, clipOf(voice)));
    voices_.erase(voice);
}

void RecordingAudioBackend::pause(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.paused = true;
    record(event(AudioEvent::Kind::Pause, voice, it->second.clip));
}

void RecordingAudioBackend::resume(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.paused = false;
    record(event(AudioEvent::Kind::Resume, voice, it->second.clip));
}

void RecordingAudioBackend::setMuted(VoiceId voice, bool muted) {
    if (!voices_.count(voice)) return;
    AudioEvent e = event(AudioEvent::Kind::Mute, voice, clipOf(voice));
    e.muted = muted;
    record(std::move(e));
}

void RecordingAudioBackend::setVolume(VoiceId voice, float volume) {
    if (!voices_.count(voice)) return;
    AudioEvent e = event(AudioEvent::Kind::Volume, voice, clipOf(voice));
    e.volume = volume;
    record(std::move(e));
}

void RecordingAudioBackend::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    record(event(paused ? AudioEvent::Kind::GlobalPause : AudioEvent::Kind::GlobalResume));
}

void RecordingAudioBackend::tick(float realDelta) {
    if (paused_ || !(realDelta > 0)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.loop && !v.paused) v.left -= realDelta;
        if (!v.loop && !v.paused && v.left <= 0)
            it = voices_.erase(it);
        else
            ++it;
    }
}

std::vector<AudioEvent> RecordingAudioBackend::plays() const {
    std::vector<AudioEvent> out;
    for (const auto& e : events_)
        if (e.kind == AudioEvent::Kind::Play) out.push_back(e);
    return out;
}

size_t RecordingAudioBackend::playCount(std::string_view clip) const {
    return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [&](auto& e) {
        return e.kind == AudioEvent::Kind::Play && e.clip == clip;
    }));
}

const AudioEvent* RecordingAudioBackend::lastPlay() const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->kind == AudioEvent::Kind::Play) return &*it;
    return nullptr;
}

bool RecordingAudioBackend::isPlaying(std::string_view clip) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](auto& kv) { return kv.second.clip == clip && !kv.second.paused; });
}

// ---- global output -----------------------------------------------------------------------------

namespace {
struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingAudioBackend>();
    bool paused = false;
};
AudioState& state() {
    static AudioState s;
    return s;
}
}  // namespace

AudioBackend& Audio::backend() {
    return *state().backend;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<RecordingAudioBackend>();
    if (state().paused) backend->setPaused(true);
    state().backend = std::move(backend);
}

RecordingAudioBackend* Audio::recording() {
    return dynamic_cast<RecordingAudioBackend*>(state().backend.get());
}

void Audio::setPaused(bool paused) {
    if (state().paused == paused) return;
    state().paused = paused;
    state().backend->setPaused(paused);
}

bool Audio::paused() {
    return state().paused;
}

void Audio::reset() {
    state().paused = false;
    state().backend = std::make_unique<RecordingAudioBackend>();
}

AudioClock::AudioClock(World& world) : world_(world) {
    // At the start of the frame, so everything played during a frame shares one timestamp.
    hook_ = world_.addPhaseHook(FramePhase::Input, [this] {
        float dt = world_.timeState().unscaledDeltaTime;
        if (!Audio::paused()) now_ += dt;
        Audio::backend().tick(dt);
    });
}

AudioClock::~AudioClock() {
    world_.removePhaseHook(hook_);
}

// ---- sources -----------------------------------------------------------------------------------

namespace {
constexpr double kEpsilon = 1e-6;  // frame times add up with float error
}

double SoundSource::now() const {
    return world().service<AudioClock>().now();
}

float SoundSource::effective(float scale) const {
    return clamp(volume_ * scale, 0, 1);
}

void SoundSource::prune() {
    double t = now();
    std::erase_if(voices_.list,
                  [t](const Voice& v) { return !v.loop && !v.paused && t >= v.endsAt - kEpsilon; });
}

SoundSource::Voice* SoundSource::ownVoice() {
    for (auto& v : voices_.list)
        if (v.own) return &v;
    return nullptr;
}

VoiceId SoundSource::start(const SoundClipRef& c, float scale, bool loopIt, bool own) {
    Voice v;
    v.id = Audio::backend().play(c, effective(scale), loopIt, mute_);
    v.clip = c;
    v.endsAt = now() + c->length;
    v.scale = scale;
    v.loop = loopIt;
    v.own = own;
    voices_.list.push_back(std::move(v));
    return voices_.list.back().id;
}

void SoundSource::setVolume(float volume) {
    volume_ = clamp(volume, 0, 1);
    prune();
    for (auto& v : voices_.list) Audio::backend().setVolume(v.id, effective(v.scale));
}

void SoundSource::setMute(bool mute) {
    if (mute_ == mute) return;
    mute_ = mute;
    prune();
    for (auto& v : voices_.list) Audio::backend().setMuted(v.id, mute_);
}

void SoundSource::play() {
    if (!clip || !object() || destroyed()) return;
    prune();
    if (Voice* v = ownVoice()) {
        if (v->paused && v->clip == clip) {
            unPause();
            return;
        }
        Audio::backend().stop(v->id);
        std::erase_if(voices_.list, [](const Voice& x) { return x.own; });
    }
    start(clip, 1, loop, true);
}

void SoundSource::stop() {
    if (voices_.list.empty()) return;
    prune();
    auto list = std::move(voices_.list);
    voices_.list.clear();
    for (auto& v : list) Audio::backend().stop(v.id);
}

void SoundSource::pause() {
    prune();
    double t = now();
    for (auto& v : voices_.list) {
        if (v.paused) continue;
        v.paused = true;
        v.left = v.endsAt - t;
        Audio::backend().pause(v.id);
    }
}

void SoundSource::unPause() {
    double t = now();
    for (auto& v : voices_.list) {
        if (!v.paused) continue;
        v.paused = false;
        v.endsAt = t + v.left;
        Audio::backend().resume(v.id);
    }
}

void SoundSource::playOneShot(const SoundClipRef& c, float volumeScale) {
    if (!object() || destroyed()) return;
    if (!c) {
        Console::warning("a one-shot on \"" + name() + "\" has no clip");
        return;
    }
    prune();
    start(c, volumeScale > 0 ? volumeScale : 0.0f, false, false);
}

bool SoundSource::isPlaying() const {
    if (voices_.list.empty()) return false;
    double t = now();
    return std::any_of(voices_.list.begin(), voices_.list.end(), [t](const Voice& v) {
        return !v.paused && (v.loop || t < v.endsAt - kEpsilon);
    });
}

float SoundSource::time() const {
    for (const auto& v : voices_.list) {
        if (!v.own) continue;
        double len = v.clip->length;
        double left = v.paused ? v.left : v.endsAt - now();
        if (!v.loop && left <= kEpsilon) return 0;
        double at = len - left;
        if (v.loop && len > 0) at = std::fmod(at, len);
        return static_cast<float>(std::clamp(at, 0.0, len));
    }
    return 0;
}

void SoundSource::onStart() {
    if (playOnStart && clip) play();
}

void SoundSource::onDisable() {
    stop();
}

}  // namespace engine
