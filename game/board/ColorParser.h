#pragma once
// Hex colour texts ("#FF8000", "0xff8000", "FF8000CC") for interface code.
#include <optional>
#include <string_view>

#include "engine/rect_placement.h"

namespace Corvantis {

class ColorParser {
  public:
    // An optional "#" and then an optional "0x", then six hex digits of red, green and blue;
    // anything after them (an alpha pair included) is ignored and the colour is opaque.
    // Empty when fewer than six hex digits follow the prefixes.
    static std::optional<engine::Color> GetColorFromHex(std::string_view hexColor);
};

}  // namespace Corvantis
