/*
 * Turns a hex colour text into an opaque engine colour, or an empty optional when it is too short
 * or holds a bad digit.
 */
#include "game/board/ColorParser.h"

namespace Corvantis {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<engine::Color> ColorParser::GetColorFromHex(std::string_view hexColor) {
    if (hexColor.starts_with('#')) hexColor.remove_prefix(1);
    // Tested after "#", so "#0xFF8000" parses; "0XFF8000" fails on the X.
    if (hexColor.starts_with("0x")) hexColor.remove_prefix(2);
    if (hexColor.size() < 6) return std::nullopt;

    float channel[3];
    for (int i = 0; i < 3; ++i) {
        int hi = hexDigit(hexColor[2 * i]);
        int lo = hexDigit(hexColor[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "80" gives 128, or about 0.502.
        channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return engine::Color{channel[0], channel[1], channel[2], 1.0f};
}

}  // namespace Corvantis
