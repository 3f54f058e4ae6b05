// The game scene's frame on a full board, over ten minutes of play at 60 frames a second:
//   - the game scene with all 40 slots in use, each holding a paying unit piece, the tutorial
//     done, the crate spawner's per-frame timer and the automatic-merge pass (bought time, so its
//     label counts down too) running; the units are pairwise different apart from five of the
//     last level, which never merge, so the board stays full and every automatic-merge pass scans
//     the whole board;
//   - the same scene with its hooks doing nothing: the same tree with the same activation, each
//     component replaced by one without hooks that asks for updates when the original does. The
//     difference is the game's own work; what remains is the engine's.
// Each ten-minute run times every frame (the automatic-merge frames included) after one untimed
// frame that warms the caches the other scene used, and gives the median, the 99th percentile
// and the worst frame; the runs alternate between the two scenes over several rounds
// (--rounds=N, default 5) and the medians over the rounds are printed.
//
//   bench_frame_bench [--rounds=N]
//   bench_frame_bench --write-save DIR   writes the full-board save to DIR/prefs.sqlite
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "engine/console.h"
#include "engine/world.h"
#include "game/ads/TKUtilities.h"
#include "game/board/BoxManager.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/Slot.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"
#include "game/scene/game_scene.h"
#include "game/screens/TutorialManager.h"

namespace {

using namespace Corvantis;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr int kRunFrames = 10 * 60 * 60;  // ten minutes
constexpr double kFrameUs = 1e6 / 60;
constexpr double kMedianTargetUs = 2.5;
constexpr double kWorstTargetUs = 16.7;

// The saved state of a returning player with a full board.
void saveFullBoard(const BoardContent& content) {
    TutorialManager::setTUT_1_COMPLETE(true);
    TutorialManager::setTUT_2_COMPLETE(true);
    // Consent given on an earlier run: no pop-up holds game time at 0.
    engine::prefs().setInt(TKUtilities::kConsentKey, 1);
    content.gameData->setMaxGridSlots(GridManager::kMaxSlots);
    const int units = static_cast<int>(content.units.size());
    for (int i = 0; i < GridManager::kMaxSlots; ++i) {
        SlotData* slot = content.slots[static_cast<size_t>(i)];
        slot->setType(SlotType::Unit);
        slot->setUnit(content.units[static_cast<size_t>(std::min(i, units - 1))]);
        slot->setBoxType(BoxType::Normal);
    }
}

struct GameBoard {
    engine::World world;
    int objects = 0;
    int components = 0;
    int pieces = 0;

    GameBoard() {
        saveFullBoard(loadBoardContent());
        registerGameScene(world, GameOptions{});
        world.loadScene(kGameSceneName);
        world.step(kFrame);
        if (DataProvider* data = DataProvider::instance.get()) data->audoMergeSecond = 1e9f;
        // Past the start-up waits (free-slot check, rescue, first automatic-merge pass) and the
        // first payments, so the frames measured are ordinary ones.
        for (int i = 0; i < 5 * 60; ++i) world.step(kFrame);
        world.scene().forEach([&](engine::Object& o) {
            ++objects;
            components += static_cast<int>(o.components().size());
        });
        for (auto* s : world.scene().findComponents<Slot>())
            if (s->type() == SlotType::Unit) ++pieces;
    }
};

// A component with no hooks at all.
struct Idle : engine::ComponentOf<Idle> {};

// The same tree as the game scene, every component replaced by an idle one.
struct IdleMirror {
    engine::World world;

    explicit IdleMirror(const engine::Scene& original) {
        world.loadScene("IdleMirror", [&](engine::Scene& s) {
            for (auto* list : {&original.roots(), &original.keptRoots()})
                for (auto& r : *list) copy(s, *r, nullptr);
        });
        world.step(kFrame);
    }
    static void copy(engine::Scene& s, const engine::Object& from, engine::Object* parent) {
        engine::Object* to = s.createObject(from.name(), parent);
        to->setActive(from.activeSelf());
        for (auto& c : from.components()) {
            Idle* idle = to->addComponent<Idle>();
            idle->wantsUpdate = c->wantsUpdate;
            idle->setEnabled(c->enabled());
        }
        for (size_t i = 0; i < from.childCount(); ++i) copy(s, *from.child(i), to);
    }
};

struct RunStats {
    double median, p99, worst;  // microseconds of wall time
    // The same of the thread's own CPU time: a frame whose wall time is far above its CPU
    // time waited for the processor (another process ran), not for the engine.
    double cpuMedian, cpuP99, cpuWorst;
    // The worst wall frame: its number in the run, its CPU time and whether the thread was
    // switched out involuntarily during it.
    int worstFrame;
    double worstFrameCpu;
    bool worstPreempted;
    int preemptedFrames;  // frames with an involuntary switch
};

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

long involuntarySwitches() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nivcsw;
}

RunStats tenMinutes(engine::World& world) {
    world.makeCurrent();
    // The other scene has just run for ten minutes and left the caches cold; a game never
    // switches worlds, so one frame runs untimed first.
    world.step(kFrame);
    std::vector<double> us(kRunFrames), cpu(kRunFrames);
    std::vector<char> preempted(kRunFrames);
    for (int i = 0; i < kRunFrames; ++i) {
        const long s0 = involuntarySwitches();
        const double c0 = threadCpuUs();
        const auto t0 = Clock::now();
        world.step(kFrame);
        const auto t1 = Clock::now();
        const double c1 = threadCpuUs();
        const auto at = static_cast<size_t>(i);
        us[at] = std::chrono::duration<double, std::micro>(t1 - t0).count();
        cpu[at] = c1 - c0;
        preempted[at] = involuntarySwitches() != s0;
    }
    const auto worstAt = static_cast<size_t>(std::max_element(us.begin(), us.end()) - us.begin());
    RunStats r{};
    r.worstFrame = static_cast<int>(worstAt);
    r.worstFrameCpu = cpu[worstAt];
    r.worstPreempted = preempted[worstAt];
    r.preemptedFrames = static_cast<int>(std::count(preempted.begin(), preempted.end(), 1));
    std::sort(us.begin(), us.end());
    std::sort(cpu.begin(), cpu.end());
    r.median = us[us.size() / 2], r.p99 = us[us.size() * 99 / 100], r.worst = us.back();
    r.cpuMedian = cpu[cpu.size() / 2], r.cpuP99 = cpu[cpu.size() * 99 / 100];
    r.cpuWorst = cpu.back();
    return r;
}

int writeSave(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    engine::World world;
    if (!world.prefs().open(dir / "prefs.sqlite")) return 1;
    saveFullBoard(loadBoardContent());
    if (!world.prefs().flush()) return 1;
    std::printf("wrote the full-board save to %s\n", (dir / "prefs.sqlite").c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strcmp(argv[i], "--write-save") == 0 && i + 1 < argc) {
            return writeSave(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--rounds=N] | --write-save DIR\n", argv[0]);
            return 2;
        }
    }
    engine::Console::beginCapture();  // the scene's load lines are not the benchmark's output
    auto game = std::make_unique<GameBoard>();
    auto idle = std::make_unique<IdleMirror>(game->world.scene());
    std::vector<double> gm, gp, gw, im, ip, iw, ratios, cm, cp, cw;
    for (int r = 0; r < rounds; ++r) {
        // Alternate which goes first, so neither gains from the order.
        RunStats g{}, i{};
        if (r % 2) {
            i = tenMinutes(idle->world);
            g = tenMinutes(game->world);
        } else {
            g = tenMinutes(game->world);
            i = tenMinutes(idle->world);
        }
        gm.push_back(g.median), gp.push_back(g.p99), gw.push_back(g.worst);
        cm.push_back(g.cpuMedian), cp.push_back(g.cpuP99), cw.push_back(g.cpuWorst);
        std::printf(
            "round %d: full board worst wall frame %.2f us (frame %d, %.2f us of CPU%s); "
            "worst CPU frame %.2f us; %d of %d frames switched out\n",
            r + 1, g.worst, g.worstFrame, g.worstFrameCpu,
            g.worstPreempted ? ", switched out during it" : "", g.cpuWorst, g.preemptedFrames,
            kRunFrames);
        im.push_back(i.median), ip.push_back(i.p99), iw.push_back(i.worst);
        ratios.push_back(i.median > 0 ? g.median / i.median : 0);
    }
    engine::Console::endCapture();
    const double median = bench::median(gm), worst = bench::median(gw);
    std::printf("full board: %d objects, %d components, %d pieces; %d rounds of %d frames\n",
                game->objects, game->components, game->pieces, rounds, kRunFrames);
    std::printf("full_board_frame_us: median %.2f, p99 %.2f, worst %.2f (medians over rounds)\n",
                median, bench::median(gp), worst);
    std::printf("full_board_frame_cpu_us: median %.2f, p99 %.2f, worst %.2f (thread CPU time)\n",
                bench::median(cm), bench::median(cp), bench::median(cw));
    std::printf("idle_hooks_frame_us: median %.2f, p99 %.2f, worst %.2f\n", bench::median(im),
                bench::median(ip), bench::median(iw));
    std::printf("ratio full_board/idle_hooks (median frames): %.2f\n", bench::median(ratios));
    std::printf("full board median %.4f%% of a 60 fps frame (target <= %.1f us)%s\n",
                median / kFrameUs * 100, kMedianTargetUs,
                median <= kMedianTargetUs ? "" : ", MISSED");
    std::printf("full board worst %.4f%% of a 60 fps frame (target < %.1f us)%s\n",
                worst / kFrameUs * 100, kWorstTargetUs, worst < kWorstTargetUs ? "" : ", MISSED");
    std::printf("headless speed from the median frame: %.0fx real time\n", kFrameUs / median);
    return 0;
}
