#pragma once
// Sound through SDL2_mixer for the window.
#include <memory>

#include "engine/audio.h"

namespace engine {

// Opens the sound device. Without one, warns on the console and returns the recording backend,
// so the game runs on silently. Open one at a time.
std::unique_ptr<AudioBackend> makeSdlAudioBackend();

}  // namespace engine
