/*
 * Draws a world into memory through SDL's software renderer and reads the result back as single
 * colours or a PNG. The constructor builds surface, renderer and drawer in that order, each
 * resting on the one before, and the destructor undoes them in reverse. A failed construction
 * leaves the drawer null, which turns drawing into a no-op. Saving goes through a temporary file
 * that takes the target's name once its bytes are flushed.
 */
#include "engine/backend/headless.h"

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/console.h"

namespace engine {

OffscreenRenderer::OffscreenRenderer(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Console::error(std::string("offscreen: cannot make a software renderer: ") +
                       SDL_GetError());
        return;
    }
    drawer_ = std::make_unique<SdlDrawer>(renderer_);
    // A renderer over a bare surface has no window for the drawer to read the format from, so it
    // is told here.
    drawer_->setTargetFormat(surface_->format->format);
}

OffscreenRenderer::~OffscreenRenderer() {
    drawer_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::draw(World& world) {
    if (!drawer_) return;
    drawer_->draw(world);
    // Presenting flushes queued drawing commands, so the surface holds the frame when this
    // returns.
    SDL_RenderPresent(renderer_);
}

SDL_Color OffscreenRenderer::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    SDL_LockSurface(surface_);
    // Rows are stepped by pitch, which may be wider than w * 4; pixel (3, 2) lies at 2 * pitch +
    // 12.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 v = 0;
    std::memcpy(&v, row + x * 4, 4);
    SDL_UnlockSurface(surface_);
    SDL_Color c;
    SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool OffscreenRenderer::savePng(const std::filesystem::path& file) const {
    return surface_ && savePngAtomically(surface_, file);
}

bool savePngAtomically(SDL_Surface* surface, const std::filesystem::path& file) {
    std::filesystem::path tmp = file;
    tmp += ".part";
    // The encoder does not see every failed write (a full disk leaves a cut file it calls
    // written), so the stream's own error state and its flush decide.
    std::string failed;
    if (FILE* out = std::fopen(tmp.c_str(), "wb")) {
        // SDL_FALSE keeps `out` open when the wrapper closes, since the checks below still need
        // it.
        SDL_RWops* rw = SDL_RWFromFP(out, SDL_FALSE);
        if (!rw || IMG_SavePNG_RW(surface, rw, 0) != 0) failed = IMG_GetError();
        if (rw) SDL_RWclose(rw);
        if (failed.empty() && std::ferror(out))
            failed = "a write failed";
        else if (failed.empty() && (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0))
            failed = std::strerror(errno);
        if (std::fclose(out) != 0 && failed.empty()) failed = std::strerror(errno);
    } else {
        failed = std::strerror(errno);
    }
    if (!failed.empty()) {
        Console::error("screenshot: cannot write " + file.string() + ": " + failed);
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    // The part file shares the target's directory, so the rename replaces the old picture in one
    // step.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        Console::error("screenshot: cannot write " + file.string() + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
