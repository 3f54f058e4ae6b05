/*
 * Turns the bytes of an encoded picture into an RGBA sprite, refusing oversized ones before any
 * pixel is decoded. pictureSize recognises the format by its leading bytes and reads the
 * dimensions straight from the header, walking the blocks of JPEG and GIF to find them.
 * decodePicture checks that size against the limit, lets SDL_image decode, and copies the rows
 * into a tightly packed buffer. A failure gives a null sprite and, if the caller passed a string
 * for it, the reason.
 */
#include "engine/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine {

namespace {

// Atomic, so ids stay distinct when taken on several threads; counting starts at 1.
std::atomic<std::uint64_t> g_nextPicture{1};

SpriteRef fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return nullptr;
}

// These readers don't check bounds, so callers must first make sure the bytes exist. Bytes 01 02
// give 258 here and 513 in le16.
std::uint32_t be16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}
std::uint32_t be32(const std::uint8_t* p) {
    return (be16(p) << 16) | be16(p + 2);
}
std::uint32_t le16(const std::uint8_t* p) {
    return (std::uint32_t{p[1]} << 8) | p[0];
}
std::uint32_t le24(const std::uint8_t* p) {
    return (std::uint32_t{p[2]} << 16) | le16(p);
}
std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | le24(p);
}
bool startsWith(std::span<const std::uint8_t> b, std::string_view magic, std::size_t at = 0) {
    return b.size() >= at + magic.size() &&
           std::memcmp(b.data() + at, magic.data(), magic.size()) == 0;
}

std::optional<PictureSize> jpegSize(std::span<const std::uint8_t> b) {
    // Markers from the start to the first frame header, which holds the size.
    std::size_t at = 2;
    // Four bytes cover the marker and its length, the most that is read before the frame check.
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        const std::uint32_t length = be16(&b[at + 2]);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie in the same range but aren't frame headers, so they are skipped like
        // other segments.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            return PictureSize{be16(&b[at + 7]), be16(&b[at + 5])};
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<PictureSize> gifSize(std::span<const std::uint8_t> b) {
    // The logical screen, and the first image within it, which may claim more.
    if (b.size() < 13) return std::nullopt;
    PictureSize size{le16(&b[6]), le16(&b[8])};
    std::size_t at = 13;
    // The low three bits give the colour table's size, three bytes an entry: 0 means 2 entries or
    // 6 bytes, 7 means 256 entries or 768 bytes.
    if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);
    while (at < b.size()) {
        if (b[at] == 0x2C) {
            if (at + 9 > b.size()) return std::nullopt;
            // An image 20 wide placed at 8 on a screen 10 wide makes the width 28.
            size.width = std::max(size.width, le16(&b[at + 1]) + le16(&b[at + 5]));
            size.height = std::max(size.height, le16(&b[at + 3]) + le16(&b[at + 7]));
            return size;
        }
        // The end marker also lands here, so a GIF without an image has no size.
        if (b[at] != 0x21 || at + 2 > b.size()) return std::nullopt;
        at += 2;  // extension: its label, then sub-blocks up to an empty one
        while (at < b.size() && b[at] != 0) at += 1u + b[at];
        ++at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> pictureSize(std::span<const std::uint8_t> b) {
    if (startsWith(b, "\x89PNG\r\n\x1a\n") && startsWith(b, "IHDR", 12) && b.size() >= 24)
        return PictureSize{be32(&b[16]), be32(&b[20])};
    if (startsWith(b, "\xFF\xD8")) return jpegSize(b);
    if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) return gifSize(b);
    if (startsWith(b, "BM") && b.size() >= 26) {
        // A 12-byte info header holds 16-bit sides; otherwise they are read as signed 32-bit
        // values. The negation below is done in 64 bits because the lowest 32-bit value has no
        // positive counterpart.
        if (le32(&b[14]) == 12) return PictureSize{le16(&b[18]), le16(&b[20])};
        const auto w = static_cast<std::int32_t>(le32(&b[18]));
        const auto h = static_cast<std::int32_t>(le32(&b[22]));
        // A negative height is a top-down picture of that many rows.
        const auto side = [](std::int32_t v) {
            return v < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(v))
                         : static_cast<std::uint32_t>(v);
        };
        return PictureSize{side(w), side(h)};
    }
    if (startsWith(b, "RIFF") && startsWith(b, "WEBP", 8) && b.size() >= 30) {
        // VP8X and VP8L store each side less one, so 1919 means 1920. Plain VP8 stores the side
        // itself in 14 bits, and the mask drops the two scaling bits above.
        if (startsWith(b, "VP8X", 12)) return PictureSize{le24(&b[24]) + 1, le24(&b[27]) + 1};
        if (startsWith(b, "VP8L", 12)) {
            const std::uint32_t bits = le32(&b[21]);
            return PictureSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
        }
        if (startsWith(b, "VP8 ", 12))
            return PictureSize{le16(&b[26]) & 0x3FFF, le16(&b[28]) & 0x3FFF};
    }
    return std::nullopt;
}

std::uint64_t newPictureId() {
    return g_nextPicture++;
}

SpriteRef decodePicture(std::span<const std::uint8_t> bytes, std::string name, std::string* why,
                        int maxSide) {
    if (bytes.empty()) return fail(why, "no bytes");
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail(why, "too large");
    // The decoder takes whatever size the header claims, so a few bytes can ask for gigabytes:
    // the size is judged before any pixel is made.
    const std::optional<PictureSize> size = pictureSize(bytes);
    if (!size) return fail(why, "not a picture of a known kind (PNG, JPEG, GIF, BMP or WebP)");
    // A limit of zero or less acts as 1; a side equal to the limit passes.
    const auto cap = static_cast<std::uint32_t>(std::max(1, maxSide));
    if (size->width > cap || size->height > cap)
        return fail(why, "picture of " + std::to_string(size->width) + "x" +
                             std::to_string(size->height) + " pixels, more than " +
                             std::to_string(cap) + " a side");
    // SDL reads the caller's bytes in place, so they must stay valid until decoding ends. The 1
    // passed to IMG_Load_RW makes it close the stream, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(why, SDL_GetError());
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return fail(why, std::string("not a picture: ") + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return fail(why, SDL_GetError());
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        return fail(why, "empty picture");
    }

    auto pixels = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    // Copied row by row because a surface row may be padded: pitch can exceed the width times 4,
    // while the sprite's rows follow each other without gaps.
    SDL_LockSurface(rgba);
    const auto rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels->data() + static_cast<std::size_t>(y) * rowBytes,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes);
    SDL_UnlockSurface(rgba);

    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->width = rgba->w;
    sprite->height = rgba->h;
    sprite->color = {1, 1, 1, 1};
    sprite->pixels = std::move(pixels);
    sprite->pictureId = newPictureId();
    SDL_FreeSurface(rgba);
    return sprite;
}

}  // namespace engine
