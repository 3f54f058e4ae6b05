// The executable: reads the command line, opens the preference store, loads the game scene and
// runs it in a window or headless.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/backend/headless.h"
#include "engine/backend/sdl_window.h"
#include "engine/console.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/scene/game_scene.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}

struct Options {
    bool headless = false;
    bool realtime = false;
    bool logWindow = false;
    double seconds = -1;  // below 0: until closed or stopped
    std::string dataDir;
    std::uint64_t seed = 0;
    bool seeded = false;
    std::string screenshot;
    double at = 0;
};

// Stepping stops on time since start, not scaled game time: a game that sets the time scale to 0
// must not stall a timed run.
double runClock(engine::World& world) {
    return world.timeState().unscaledTime;
}

bool reached(double now, double mark) {
    return now + 1e-6 >= mark;
}

int run(const Options& opt) {
    engine::World world;
    engine::Platform& platform = world.service<engine::Platform>();
    if (!opt.dataDir.empty()) platform.setDataDir(opt.dataDir);
    // A store that cannot be opened is set aside by open() and the game starts fresh.
    world.prefs().open(platform.dataDir() / "prefs.sqlite");

    std::unique_ptr<engine::SdlWindow> window;
    if (!opt.headless) {
        std::string why;
        window = engine::SdlWindow::open(world, {}, &why);
        if (!window) engine::Console::info("running headless: " + why);
    }

    int rc = 0;
    try {
        Corvantis::registerGameScene(world, Corvantis::GameOptions{opt.logWindow});
        if (!world.loadScene(Corvantis::kGameSceneName)) return 1;

        engine::FramePacer pacer;
        const float fixedStep = 1.0f / 60.0f;
        while (!g_stop && !world.quitRequested()) {
            if (window && !window->pumpEvents()) break;
            float dt = fixedStep;
            if (window) {
                if (window->minimized()) {
                    // Nothing shows and the game is paused: wait for the window to come back.
                    SDL_WaitEventTimeout(nullptr, 100);
                    pacer.reset();
                    continue;
                }
                dt = static_cast<float>(pacer.next(platform.effectiveFrameRate()));
            } else if (opt.realtime) {
                pacer.next(60);
            }
            world.step(dt);

            const double now = runClock(world);
            const bool shoot = !opt.screenshot.empty() && reached(now, opt.at);
            if (window) {
                if (!window->present(shoot ? std::filesystem::path(opt.screenshot)
                                           : std::filesystem::path()))
                    rc = 1;
            } else if (shoot) {
                engine::OffscreenRenderer offscreen;
                offscreen.draw(world);
                if (!offscreen.valid() || !offscreen.savePng(opt.screenshot)) rc = 1;
            }
            if (shoot) break;
            if (opt.seconds >= 0 && reached(now, opt.seconds)) break;
        }
    } catch (const std::exception& e) {
        engine::Console::error(std::string("fatal: ") + e.what());
        rc = 1;
    }

    world.quit();
    if (world.prefs().persistent() && world.prefs().dirty()) rc = 1;  // save() said why
    const auto frames = static_cast<long long>(world.timeState().frameCount);
    if (!opt.screenshot.empty() && rc == 0)
        std::printf("saved %s at %.1f s of game time in %lld frames\n", opt.screenshot.c_str(),
                    runClock(world), frames);
    else
        std::printf("ran %.1f s of game time in %lld frames%s\n", runClock(world), frames,
                    g_stop ? " (stopped by signal)" : "");
    std::fflush(stdout);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    CLI::App app{
        "Corvantis, an idle merge game. Opens a window when a display exists, else runs headless."};
    app.add_flag("--headless", opt.headless, "Run without a window");
    app.add_option("--seconds", opt.seconds, "Game seconds to run, then exit")
        ->check(CLI::Range(0.0, 1e9));
    app.add_flag("--realtime", opt.realtime,
                 "Headless: step frames in real time, not as fast as possible");
    app.add_option("--data-dir", opt.dataDir,
                   "Folder for saved data (default: env CORVANTIS_DATA_DIR, XDG data home)");
    auto* seedOpt = app.add_option("--seed", opt.seed, "Seed for random numbers");
    auto* shotOpt = app.add_option("--screenshot", opt.screenshot,
                                   "Write a PNG of the window at --at seconds, then exit");
    app.add_option("--at", opt.at,
                   "Game time of the screenshot in seconds (default 0: the first frame)")
        ->check(CLI::Range(0.0, 1e9))
        ->needs(shotOpt);
    app.add_flag("--log-window", opt.logWindow, "Show the on-screen log");
    CLI11_PARSE(app, argc, argv);
    opt.seeded = seedOpt->count() > 0;

    engine::Random::seed(opt.seeded ? opt.seed : std::random_device{}());
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    return run(opt);
}
