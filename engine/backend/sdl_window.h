#pragma once
// The desktop window: a resizable portrait window with a letter-boxed logical size, drawing the
// UI model, feeding the mouse to the event system and reporting minimise and focus as
// application pause. The caller steps the world; the window draws after each step.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/sdl_draw.h"

namespace engine {

class World;

struct WindowOptions {
    std::string title = "Corvantis";
    int logicalWidth = 540;
    int logicalHeight = 960;
    bool hidden = false;  // for checks that need a renderer but nothing on screen
};

// True when a display may exist: DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER names a
// driver.
bool displayAvailable();

class SdlWindow {
  public:
    // Opens the window, or returns null with the reason when no display can be used.
    static std::unique_ptr<SdlWindow> open(World& world, const WindowOptions& options,
                                           std::string* why = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles pending events: mouse to the event system, minimise/restore and focus to
    // World::pause. Returns false once the window was asked to close.
    bool pumpEvents();
    // Minimised windows are not drawn or stepped.
    bool minimized() const { return minimized_; }
    // Draws the world, saving the frame as a PNG first when `screenshot` is given, and shows it.
    // Returns false when the screenshot could not be written.
    bool present(const std::filesystem::path& screenshot = {});

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SdlDrawer& drawer() { return *drawer_; }
    // Mouse position in the renderer's logical pixels -> canvas point.
    Vec2 logicalToCanvas(float x, float y) const;

  private:
    SdlWindow(World& world) : world_(world) {}
    void reportPause();

    World& world_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
    bool audioOpen_ = false;
    bool minimized_ = false;
    bool focusLost_ = false;
    bool reportedPaused_ = false;
    bool pressed_ = false;
    bool keepAwake_ = false;
};

}  // namespace engine
