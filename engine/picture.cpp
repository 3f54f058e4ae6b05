#include "engine/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace engine {

namespace {

std::atomic<std::uint64_t> g_nextPicture{1};

SpriteRef fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return nullptr;
}

}  // namespace

std::uint64_t newPictureId() {
    return g_nextPicture++;
}

SpriteRef decodePicture(std::span<const std::uint8_t> bytes, std::string name, std::string* why) {
    if (bytes.empty()) return fail(why, "no bytes");
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail(why, "too large");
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
