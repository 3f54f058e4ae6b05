/*
 * Ties an SDL window to a World. open() builds window, renderer, drawer and audio backend in that
 * order, then tells the Platform service it is no longer headless; the destructor undoes these
 * steps in reverse. While the window lives, pumpEvents() turns SDL events into pointer input,
 * pause changes and a close result, and present() draws the world. The two meet in minimized_,
 * which stops ordinary drawing, and in the drawer, which pumpEvents() invalidates when the pixels
 * on screen may be stale.
 */
#include "engine/backend/sdl_window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio.h"
#include "engine/backend/audio_sdl.h"
#include "engine/backend/headless.h"
#include "engine/backend/window_renderer.h"
#include "engine/console.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/world.h"

namespace engine {

bool displayAvailable() {
    // A video driver named outright (a console, the dummy driver of checks) is taken at its word.
    if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && *d) return true;
    // An empty value counts as unset, so DISPLAY="" without a Wayland display gives false.
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

std::unique_ptr<SdlWindow> SdlWindow::open(World& world, const WindowOptions& options,
                                           std::string* why) {
    // The reason is stored only when the caller passed a place for it; the null result alone
    // signals failure.
    auto fail = [&](std::string reason) -> std::unique_ptr<SdlWindow> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    if (!displayAvailable()) return fail("no display (DISPLAY and WAYLAND_DISPLAY are unset)");
    // The application handles SIGINT and SIGTERM itself, the same way with or without a window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads this hint when a texture is created, so it has to be set before the drawer makes
    // one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("SDL video: ") + SDL_GetError());

    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<SdlWindow> win(new SdlWindow(world));
    // At least 1 each way, because both are divisors in the scale below.
    const int lw = std::max(options.logicalWidth, 1), lh = std::max(options.logicalHeight, 1);
    // As large as the logical size, smaller when the screen is.
    float scale = 1;
    SDL_Rect usable;
    // For 540 x 960 on a usable area of 1366 x 728, the height decides: 0.95 * 728 / 960 is about
    // 0.72, so the window opens at 389 x 691. On a large screen the 1.0 wins and the window is
    // never enlarged. If the bounds cannot be read, scale stays 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({1.0f, 0.95f * usable.w / lw, 0.95f * usable.h / lh});
    Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : 0);
    win->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, static_cast<int>(lw * scale)),
                         std::max(1, static_cast<int>(lh * scale)), flags);
    if (!win->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(std::string("SDL window: ") + SDL_GetError());
    }
    SDL_SetWindowMinimumSize(win->window_, lw / 4, lh / 4);
    win->renderer_ = createWindowRenderer(win->window_);
    if (!win->renderer_) {
        // The error text is copied before the cleanup, since later SDL calls may replace it.
        std::string reason = std::string("SDL renderer: ") + SDL_GetError();
        SDL_DestroyWindow(win->window_);
        // Cleared so that the destructor, which runs when win goes out of scope, does not destroy
        // the window a second time.
        win->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(reason);
    }
    // From here SDL letter-boxes the drawing and reports mouse button and motion events in logical
    // pixels, which pumpEvents() relies on.
    SDL_RenderSetLogicalSize(win->renderer_, lw, lh);
    win->keepAwake_ = !SDL_IsScreenSaverEnabled();  // SDL turns it off at start
    win->drawer_ = std::make_unique<SdlDrawer>(win->renderer_);
    setCanvasSize({static_cast<float>(lw), static_cast<float>(lh)});

    // Sound plays in the window; without a device the backend stays a silent recorder.
    Audio::setBackend(makeSdlAudioBackend());
    // Tells the destructor that the backend was replaced here and has to be reset.
    win->audioOpen_ = true;

    Platform& platform = world.service<Platform>();
    platform.setHeadless(false);
    // Not SDL_OpenURL: it reports success before the desktop has tried.
    platform.setUrlOpener(
        [&platform](const std::string& url) { return platform.openOnDesktop(url); });
    return win;
}

SdlWindow::~SdlWindow() {
    if (Platform* p = world_.findService<Platform>()) {
        p->setUrlOpener(nullptr);
        p->setHeadless(true);
    }
    if (audioOpen_) Audio::setBackend(nullptr);
    // The drawer was built on the renderer, so it goes first, while the renderer still exists; the
    // renderer in turn goes before its window.
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asks the renderer for its logical size on each call, so the result depends on that size being
// set, which it is except while present() reads a screenshot.
Vec2 SdlWindow::logicalToCanvas(float x, float y) const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    return targetToCanvas({x, y}, {static_cast<float>(w), static_cast<float>(h)}, canvasSize());
}

// Merges two causes into one pause state and passes on changes only. Minimising a window that also
// loses focus pauses the world once; restoring it without focus keeps it paused until focus
// returns.
void SdlWindow::reportPause() {
    const bool paused = minimized_ || focusLost_;
    if (paused == reportedPaused_) return;
    reportedPaused_ = paused;
    world_.pause(paused);
}

bool SdlWindow::pumpEvents() {
    // The world is made current for the whole loop, as the input and pause calls may run code that
    // looks it up; the previous one is put back at the end.
    World* outer = World::currentOrNull();
    world_.makeCurrent();
    PointerInput& input = world_.service<PointerInput>();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                // Events of another window are dropped here; this break leaves the outer switch,
                // so reportPause() is skipped too.
                if (e.window.windowID != SDL_GetWindowID(window_)) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        open = false;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        minimized_ = false;
                        // The world may not have changed while the window was away, so without
                        // this the next drawIfChanged() could leave the screen as it is.
                        drawer_->invalidate();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        drawer_->invalidate();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focusLost_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focusLost_ = false;
                        break;
                    default:
                        break;
                }
                reportPause();
                break;
            // The renderer has already turned mouse coordinates into logical pixels.
            case SDL_MOUSEBUTTONDOWN:
                // pressed_ keeps the calls paired: one pointerDown, then moves, then one
                // pointerUp. Other buttons and a second press in between are ignored.
                if (e.button.button == SDL_BUTTON_LEFT && !pressed_) {
                    pressed_ = true;
                    input.pointerDown(logicalToCanvas(static_cast<float>(e.button.x),
                                                      static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                // Movement without the button held is not reported, so there is no hover.
                if (pressed_)
                    input.pointerMove(logicalToCanvas(static_cast<float>(e.motion.x),
                                                      static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                // The wheel's own position is in window pixels; the list under the pointer
                // scrolls. A flipped wheel counts the other way.
                int wx = 0, wy = 0;
                float lx = 0, ly = 0;
                SDL_GetMouseState(&wx, &wy);
                SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
                const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input.wheel(logicalToCanvas(lx, ly), sign * e.wheel.preciseY);
                break;
            }
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
                    pressed_ = false;
                    input.pointerUp(logicalToCanvas(static_cast<float>(e.button.x),
                                                    static_cast<float>(e.button.y)));
                }
                break;
            default:
                break;
        }
    }
    // A game that asks the screen never to sleep keeps the desktop's screen saver off.
    const bool keepAwake = world_.service<Platform>().sleepTimeout() == Platform::kSleepNever;
    // SDL is called only when the wish changes. As keepAwake_ starts from SDL's real state, the
    // first pass switches the screen saver back on for a game that did not ask to stay awake.
    if (keepAwake != keepAwake_) {
        keepAwake_ = keepAwake;
        keepAwake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    if (outer) outer->makeCurrent();
    return open;
}

bool SdlWindow::present(const std::filesystem::path& screenshot) {
    // A minimised window counts as success without drawing, unless a screenshot is wanted.
    if (minimized_ && screenshot.empty()) return true;
    // A still frame is left on screen as it is; a screenshot always draws.
    if (screenshot.empty()) {
        // Presenting only after a real redraw keeps an unchanged frame from costing anything on
        // screen.
        if (drawer_->drawIfChanged(world_)) SDL_RenderPresent(renderer_);
        return true;
    }
    drawer_->draw(world_);
    bool ok = true;
    if (!screenshot.empty()) {
        // The whole window, bars included: read at the output size with the logical scaling off.
        int lw = 0, lh = 0, ow = 0, oh = 0;
        SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
        // A logical size of 0 x 0 switches the scaling off; lw and lh hold the old size for the
        // way back.
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, std::max(ow, 1), std::max(oh, 1), 32,
                                                           SDL_PIXELFORMAT_RGBA32);
        // The pixels are read before SDL_RenderPresent, after which the back buffer's contents are
        // no longer defined.
        ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                          shot->pitch) == 0;
        if (!ok)
            Console::error(std::string("screenshot: cannot read the window: ") + SDL_GetError());
        if (ok) ok = savePngAtomically(shot, screenshot);
        if (shot) SDL_FreeSurface(shot);
        // Restored on failure as well, or later drawing and mouse positions would lose the logical
        // scaling.
        SDL_RenderSetLogicalSize(renderer_, lw, lh);
    }
    SDL_RenderPresent(renderer_);
    return ok;
}

}  // namespace engine
