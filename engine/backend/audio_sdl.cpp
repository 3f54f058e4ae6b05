#include "engine/backend/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/console.h"

namespace engine {

namespace {

constexpr int kChannels = 32;

// The sound library's own error lines (one per configuration step it tries) would bury the single
// warning that says there is no sound; its error handler is set to one that says nothing.
// The library is the one SDL loads by the same name, found here without linking to it.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Kept open for good: the library keeps calling the handler.
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler")))
        set(quietAlsaError);
}

// A WAV file in memory, so the mixer converts the clip to whatever format the device got.
std::vector<Uint8> wavBytes(const SoundClip& clip) {
    const Uint32 dataSize = static_cast<Uint32>(clip.samples.size() * sizeof(std::int16_t));
    const Uint32 rate = SoundClip::kSampleRate;
    std::vector<Uint8> out(44 + dataSize);
    Uint8* p = out.data();
    auto put = [&p](const void* src, size_t n) {
        std::memcpy(p, src, n);
        p += n;
    };
    auto u32 = [&put](Uint32 v) {
        Uint32 le = SDL_SwapLE32(v);
        put(&le, 4);
    };
    auto u16 = [&put](Uint16 v) {
        Uint16 le = SDL_SwapLE16(v);
        put(&le, 2);
    };
    put("RIFF", 4);
    u32(36 + dataSize);
    put("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // bytes per frame
    u16(16);        // bits per sample
    put("data", 4);
    u32(dataSize);
    for (std::int16_t s : clip.samples) u16(static_cast<Uint16>(s));
    return out;
}

class SdlAudioBackend : public AudioBackend {
  public:
    // False when there is no device; nothing is left open then.
    bool open() {
        quietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            fail("SDL audio");
            return false;
        }
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            fail("the mixer");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        channels_.assign(kChannels, {});
        open_ = true;
        return true;
    }

    ~SdlAudioBackend() override {
        if (!open_) return;
        Mix_HaltChannel(-1);
        for (auto& [key, c] : chunks_)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string_view name() const override { return "sdl"; }

    VoiceId play(const SoundClipRef& clip, float volume, bool loop, bool muted) override {
        VoiceId id = newVoiceId();
        Mix_Chunk* chunk = clip ? chunkFor(clip) : nullptr;
        if (!chunk) return id;  // a clip without samples plays silently
        int ch = Mix_GroupAvailable(-1);
        if (ch < 0 || ch >= kChannels) {
            if (!warnedFull_) Console::warning("all sound channels are busy; a sound was skipped");
            warnedFull_ = true;
            return id;
        }
        Channel& c = channels_[ch];
        c = {id, volume, muted, false};
        // Silent until paused, when the global pause is on, so nothing slips out.
        Mix_Volume(ch, paused_ ? 0 : level(c));
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
            c = {};
            return id;
        }
        if (paused_) {
            Mix_Pause(ch);
            Mix_Volume(ch, level(c));
        }
        return id;
    }

    void stop(VoiceId voice) override {
        int ch = channelOf(voice);
        if (ch < 0) return;
        Mix_HaltChannel(ch);
        channels_[ch] = {};
    }

    void pause(VoiceId voice) override {
        int ch = channelOf(voice);
        if (ch < 0) return;
        channels_[ch].paused = true;
        Mix_Pause(ch);
    }

    void resume(VoiceId voice) override {
        int ch = channelOf(voice);
        if (ch < 0) return;
        channels_[ch].paused = false;
        if (!paused_) Mix_Resume(ch);
    }

    void setMuted(VoiceId voice, bool muted) override {
        int ch = channelOf(voice);
        if (ch < 0) return;
        channels_[ch].muted = muted;
        Mix_Volume(ch, level(channels_[ch]));
    }

    void setVolume(VoiceId voice, float volume) override {
        int ch = channelOf(voice);
        if (ch < 0) return;
        channels_[ch].volume = volume;
        Mix_Volume(ch, level(channels_[ch]));
    }

    void setPaused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        if (paused) {
            Mix_Pause(-1);
            return;
        }
        // Voices paused on their own stay paused.
        for (int ch = 0; ch < kChannels; ++ch)
            if (channels_[ch].voice && !channels_[ch].paused) Mix_Resume(ch);
    }

  private:
    struct Channel {
        VoiceId voice = 0;
        float volume = 1;
        bool muted = false;
        bool paused = false;
    };
    struct Cached {
        SoundClipRef clip;  // keeps the key alive
        Mix_Chunk* chunk = nullptr;
    };

    static int level(const Channel& c) {
        if (c.muted) return 0;
        return static_cast<int>(std::clamp(c.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME);
    }

    void fail(const char* what) {
        Console::warning(std::string("no sound device (") + what + ": " + SDL_GetError() +
                         "); sound is recorded, not played");
    }

    // The channel still playing a voice; a finished voice's channel may serve another by now.
    int channelOf(VoiceId voice) const {
        if (!voice) return -1;
        for (int ch = 0; ch < kChannels; ++ch)
            if (channels_[ch].voice == voice) return Mix_Playing(ch) ? ch : -1;
        return -1;
    }

    Mix_Chunk* chunkFor(const SoundClipRef& clip) {
        auto it = chunks_.find(clip.get());
        if (it != chunks_.end()) return it->second.chunk;
        Mix_Chunk* chunk = nullptr;
        if (!clip->samples.empty()) {
            auto bytes = wavBytes(*clip);
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            if (rw) chunk = Mix_LoadWAV_RW(rw, 1);  // copies and converts the samples
            if (!chunk)
                Console::warning("sound \"" + clip->name +
                                 "\" could not be loaded: " + SDL_GetError());
        }
        chunks_[clip.get()] = {clip, chunk};
        return chunk;
    }

    std::vector<Channel> channels_;
    std::unordered_map<const SoundClip*, Cached> chunks_;
    bool open_ = false;
    bool paused_ = false;
    bool warnedFull_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudioBackend() {
    auto sdl = std::make_unique<SdlAudioBackend>();
    if (sdl->open()) return sdl;
    return std::make_unique<RecordingAudioBackend>();
}

}  // namespace engine
