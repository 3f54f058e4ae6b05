#pragma once
// Pictures decoded from bytes in memory (a download, say): PNG, JPEG and the other formats the
// image library reads, headless too, since decoding needs no window.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/ui.h"

namespace engine {

// The largest side a downloaded picture may have: more than any banner place shows, and small
// enough that decoding it cannot take gigabytes.
inline constexpr int kMaxPictureSide = 4096;

struct PictureSize {
    std::uint32_t width = 0, height = 0;
};
// The size a PNG, JPEG, GIF, BMP or WebP file announces in its header, read without decoding;
// none for bytes of another kind or a header cut short.
std::optional<PictureSize> pictureSize(std::span<const std::uint8_t> bytes);

// A sprite holding the decoded pixels, or null with the reason on `why` when the bytes are not a
// picture, are of a kind whose size cannot be read first, or announce a side above `maxSide`.
SpriteRef decodePicture(std::span<const std::uint8_t> bytes, std::string name,
                        std::string* why = nullptr, int maxSide = kMaxPictureSide);

// A fresh id for a sprite whose pixels the program makes itself.
std::uint64_t newPictureId();

}  // namespace engine
