#pragma once
// Headless drawing: a software renderer over an offscreen surface, so tests, benchmarks and
// screenshots draw the UI model with no display.
#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/backend/sdl_draw.h"

namespace engine {

class OffscreenRenderer {
  public:
    explicit OffscreenRenderer(int width = 540, int height = 960);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool valid() const { return drawer_ != nullptr; }
    // Draws one frame of the world into the surface.
    void draw(World& world);
    // The colour at a pixel (top-left origin, y down); transparent black outside.
    SDL_Color pixel(int x, int y) const;
    // Writes the surface as a PNG; false (with an error line) when it cannot.
    bool savePng(const std::filesystem::path& file) const;

    SDL_Surface* surface() const { return surface_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SdlDrawer& drawer() { return *drawer_; }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
};

// Writes a PNG next to the target and renames it into place, so a reader never sees half a file.
bool savePngAtomically(SDL_Surface* surface, const std::filesystem::path& file);

}  // namespace engine
