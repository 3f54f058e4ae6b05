#pragma once
// Pictures decoded from bytes in memory (a download, say): PNG, JPEG and the other formats the
// image library reads, headless too, since decoding needs no window.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/ui.h"

namespace engine {

// A sprite holding the decoded pixels, or null with the reason on `why` when the bytes are not a
// picture.
SpriteRef decodePicture(std::span<const std::uint8_t> bytes, std::string name,
                        std::string* why = nullptr);

// A fresh id for a sprite whose pixels the program makes itself.
std::uint64_t newPictureId();

}  // namespace engine
