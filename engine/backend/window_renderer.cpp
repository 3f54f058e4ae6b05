#include "engine/backend/window_renderer.h"

#include <cstdlib>
#include <filesystem>

#include "engine/console.h"

namespace engine {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The renderer string of the current OpenGL context, empty when there is none.
std::string currentGlRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get || !SDL_GL_GetCurrentContext()) return {};
    const unsigned char* text = get(kGlRenderer);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

SDL_Renderer* softwareRenderer(SDL_Window* window) {
    // The window's own pixels, not a texture of yet another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool isSoftwareRasterizer(const std::string& glRenderer) {
    for (const char* word : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (glRenderer.find(word) != std::string::npos) return true;
    return false;
}

bool hasGpuDevice(const std::filesystem::path& devices) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(devices / "dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    // The vendor driver that brings its own device files and no render node.
    return std::filesystem::exists(devices / "nvidia0", ec);
}

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
    if (const char* chosen = std::getenv("SDL_RENDER_DRIVER"); chosen && *chosen) {
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0)) return r;
        return softwareRenderer(window);
    }
#ifdef __linux__
    // Without a graphics device the GL would rasterise on the processor; finding that out costs
    // its start and leaves its compiler mapped for the life of the window.
    if (!hasGpuDevice("/dev")) return softwareRenderer(window);
#endif
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (r) {
        const std::string gl = currentGlRenderer(r);
        if (!isSoftwareRasterizer(gl)) return r;
        SDL_DestroyRenderer(r);
        Console::info("window: " + gl + " draws on the processor; using the software renderer");
    }
    return softwareRenderer(window);
}

}  // namespace engine
