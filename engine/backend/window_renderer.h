#pragma once
// Picks the window's renderer. A graphics driver that rasterises on the processor (a virtual
// display, a machine without a graphics card) fills every pixel of every frame it is given on
// several threads; SDL's own software renderer draws into memory that keeps its pixels, so the
// drawer can redraw only what changed. A real graphics card keeps the accelerated renderer.
#include <SDL.h>

#include <string>

namespace engine {

// The renderer for the window, or null with SDL's error. SDL_RENDER_DRIVER, when set, decides.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

// True when an OpenGL renderer string names a processor rasteriser.
bool isSoftwareRasterizer(const std::string& glRenderer);

}  // namespace engine
