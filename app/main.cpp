// The executable: reads the command line, opens the preference store, loads the game scene and
// runs it in a window or headless.
#include <fmt/format.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "app/command_line.h"
#include "engine/backend/headless.h"
#include "engine/backend/sdl_window.h"
#include "engine/console.h"
#include "engine/data_file.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/scripted_input.h"
#include "engine/world.h"
#include "game/ads/StudioSettings.h"
#include "game/scene/game_scene.h"
#include "game/scene/run_status.h"
#include "services/ads/ad_services.h"
#include "services/settings.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}

// Stepping stops on time since start, not scaled game time: a game that sets the time scale to 0
// must not stall a timed run.
double runClock(engine::World& world) {
    return world.timeState().unscaledTime;
}

bool reached(double now, double mark) {
    return now + 1e-6 >= mark;
}

constexpr double kStatusEvery = 10;  // seconds between status lines of a real-clock run

int run(const Options& opt) {
    engine::World world;
    engine::Platform& platform = world.service<engine::Platform>();
    if (!opt.dataDir.empty()) platform.setDataDir(opt.dataDir);
    // A broken store is set aside by open() and the game starts fresh; one that cannot be written
    // is read and played in memory. A folder another game holds is left to that game.
    if (!world.prefs().open(platform.dataDir() / "prefs.sqlite") && world.prefs().heldElsewhere())
        return 1;
    // The outside services' settings come from the data folder and the environment; the command
    // line has the last word on their outcomes.
    auto& serviceSettings = world.service<services::ServiceSettings>();
    if (std::string why; !serviceSettings.load(platform.dataDir(), &why))
        engine::Console::warning("service settings: " + why);
    if (std::string why; !opt.services.empty() && !serviceSettings.apply(opt.services, &why))
        engine::Console::warning("--services: " + why);
    services::installSimulations(world, serviceSettings, platform.dataDir());
    if (auto fill = services::parseAdFill(opt.ads))
        world.service<services::AdServices>().overrideFill(*fill);

    std::unique_ptr<engine::SdlWindow> window;
    if (!opt.headless) {
        std::string why;
        window = engine::SdlWindow::open(world, {}, &why);
        if (!window) engine::Console::info("running headless: " + why);
    }
    // Headless with no end of its own, the game follows the real clock instead of racing ahead.
    const bool realClock = !window && !opt.timed();
    // Racing ahead, the simulated services' delays count on the run's clock, or a seeded run
    // would see their answers in whichever frame the machine's speed gave.
    world.service<services::ServiceDelays>().useRunClock(!window && opt.timed() && !opt.realtime);

    int rc = 0;
    bool shot = false;  // the screenshot was written
    bool shotTried = false;
    engine::ScriptedInput script(world, opt.script);
    try {
        Corvantis::registerGameScene(
            world, Corvantis::GameOptions{opt.logWindow, opt.sdkTestUI, opt.studioServer});
        if (!world.loadScene(Corvantis::kGameSceneName)) return 1;

        engine::FramePacer pacer;
        const float fixedStep = 1.0f / 60.0f;
        double nextStatus = kStatusEvery;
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
            } else if (realClock) {
                dt = static_cast<float>(pacer.next(60));
            } else if (opt.realtime) {
                pacer.next(60);
            }
            script.beforeStep(runClock(world));
            world.step(dt);

            const double now = runClock(world);
            const bool shoot = !opt.screenshot.empty() && reached(now, opt.at);
            if (window) {
                if (!window->present(shoot ? std::filesystem::path(opt.screenshot)
                                           : std::filesystem::path()))
                    rc = 1;
                else
                    shot = shoot;
            } else if (shoot) {
                engine::OffscreenRenderer offscreen;
                offscreen.draw(world);
                if (!offscreen.valid() || !offscreen.savePng(opt.screenshot))
                    rc = 1;
                else
                    shot = true;
            }
            if (shoot) {
                shotTried = true;
                break;
            }
            if (opt.seconds >= 0 && reached(now, opt.seconds)) break;
            if (realClock && reached(now, nextStatus)) {
                std::printf("status: %s\n",
                            Corvantis::statusLine(Corvantis::gatherRunStatus(now)).c_str());
                std::fflush(stdout);
                nextStatus += kStatusEvery;
            }
        }
    } catch (const std::exception& e) {
        engine::Console::error(std::string("fatal: ") + e.what());
        rc = 1;
    }

    const double end = runClock(world);
    script.finish(end);
    if (!script.errors().empty()) rc = 1;  // each was reported as it happened
    if (!opt.screenshot.empty() && !shotTried) {
        engine::Console::error(fmt::format(
            "no screenshot taken: the run ended at {:.1f} s, before --at {:.1f}", end, opt.at));
        rc = 1;
    }

    world.quit();
    if (!world.prefs().persistent()) {
        engine::Console::error("progress was not saved: the store at " +
                               world.prefs().path().string() + " could not be used");
        rc = 1;
    } else if (world.prefs().dirty()) {
        rc = 1;  // save() said why
    }

    const auto status = Corvantis::gatherRunStatus(end);
    if (!opt.statusJson.empty()) {
        std::string why;
        if (!Corvantis::writeStatusJson(status, opt.statusJson, &why)) {
            engine::Console::error("status file: " + why);
            rc = 1;
        }
    }
    if (realClock || g_stop) std::printf("status: %s\n", Corvantis::statusLine(status).c_str());
    const auto frames = static_cast<long long>(world.timeState().frameCount);
    if (shot && rc == 0)
        std::printf("saved %s at %.1f s of game time in %lld frames\n", opt.screenshot.c_str(), end,
                    frames);
    else
        std::printf("ran %.1f s of game time in %lld frames%s\n", end, frames,
                    g_stop ? " (stopped by signal)" : "");
    std::fflush(stdout);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (auto code = parseCommandLine(argc, argv, opt, std::cout, std::cerr)) return *code;
    if (auto why = Corvantis::checkStudioBaseUrl(opt.studioServer); !why.empty()) {
        std::cerr << "--studio-server: " << why << "\n";
        return 2;
    }

    // The flags' files are replaced by a rename, which would put a regular file in place of a
    // folder, a pipe or a device.
    for (const auto& [flag, file] : {std::pair{"--status-json", &opt.statusJson},
                                     std::pair{"--screenshot", &opt.screenshot}}) {
        if (file->empty()) continue;
        if (auto why = engine::unusableTarget(*file); !why.empty()) {
            std::cerr << flag << ": " << why << "\n";
            return 2;
        }
    }

    engine::Random::seed(opt.seeded ? opt.seed : std::random_device{}());
    // A closed terminal or a request to stop saves like SIGTERM. A reader of the output that went
    // away is no reason to stop: writes to it just fail.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) std::signal(sig, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    return run(opt);
}
