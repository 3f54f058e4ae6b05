#pragma once
// Picks the window's renderer. A graphics driver that rasterises on the processor (a virtual
// display, a machine without a graphics card) fills every pixel of every frame it is given on
// several threads; SDL's own software renderer draws into memory that keeps its pixels, so the
// drawer can redraw only what changed. A real graphics card keeps the accelerated renderer.
#include <SDL.h>

#include <filesystem>
#include <string>

namespace engine {

// The renderer for the window, or null with SDL's error. SDL_RENDER_DRIVER, when set, decides.
// On Linux a machine without a graphics device goes straight to the software renderer.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

// True when an OpenGL renderer string names a processor rasteriser.
bool isSoftwareRasterizer(const std::string& glRenderer);

// True when the device folder (/dev) holds a graphics device: a DRM render node or the vendor
// driver's own device.
bool hasGpuDevice(const std::filesystem::path& devices);

}  // namespace engine
