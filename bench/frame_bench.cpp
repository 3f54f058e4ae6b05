// The game scene's frame on a full board at 60 frames a second of game time:
//   - the game scene with all 40 slots in use, each holding a paying unit piece, the tutorial
//     done, the crate spawner's per-frame timer and the automatic-merge pass (ten hours of bought
//     time, so its label counts down every second) running; the units are pairwise different
//     apart from five of the last level, which never merge, so the board stays full and every
//     automatic-merge pass scans the whole board;
//   - the same scene with its hooks doing nothing: the same tree with the same activation, each
//     component replaced by one without hooks that asks for updates when the original does. The
//     difference is the game's own work; what remains is the engine's.
// Each run of ten minutes of game time times every frame (the automatic-merge frames included)
// after one untimed frame that warms the caches the other scene used; the runs alternate
// between the two scenes over several rounds (--rounds=N, default 5). Printed: the medians over
// the rounds of each run's median and 99th percentile frame, the worst frame of all rounds and
// apart from it the worst of those the system did not switch out, the mean frame and the
// headless speed it gives.
// Then the game scene again on a prefs file in a temporary folder with the default autosave,
// its frames paced at 60 a second of real time (--save-seconds=N, default 30), so the frames
// that write the save are among those timed: its worst frame is printed, and apart from it the
// worst of the frames the system did not switch out (an involuntary context switch during the
// frame) and the worst of the frames that saved.
// --short runs a few hundred frames of each (one round, a four-second save run): a check that
// the benchmark still runs, its figures not to be read.
//
//   bench_frame_bench [--rounds=N] [--save-seconds=N] [--short]
//   bench_frame_bench --write-save DIR   writes the full-board save to DIR/prefs.sqlite
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.h"
#include "engine/console.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/BoxManager.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/Slot.h"
#include "tests/support/full_board.h"

namespace {

using namespace Corvantis;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr double kFrameUs = 1e6 / 60;
constexpr double kMedianTargetUs = 2.5;
constexpr double kWorstTargetUs = 16.7;
// Bought automatic-merge time: its "AUTO hh:mm:ss" label changes every second for ten hours.
constexpr float kAutoMergeSeconds = 10 * 3600;

// The automatic merge's label, empty when there is none.
std::string autoMergeLabel() {
    BoxManager* boxes = BoxManager::instance.get();
    engine::Text* t = boxes ? boxes->autoMergeTime.get() : nullptr;
    return t ? t->text : std::string();
}

struct GameBoard {
    engine::World world;
    int objects = 0;
    int components = 0;
    int pieces = 0;

    // With a prefs file when `prefsFile` is given (saves on), else in memory.
    explicit GameBoard(const std::filesystem::path& prefsFile = {}) {
        if (!prefsFile.empty() && !world.prefs().open(prefsFile))
            std::fprintf(stderr, "cannot open %s: saves are off\n", prefsFile.c_str());
        // Past the start-up waits (free-slot check, rescue, first automatic-merge pass) and the
        // first payments, so the frames measured are ordinary ones.
        fixtures::startFullBoardGame(world, fixtures::BoardUnits::Distinct, 1);
        if (DataProvider* data = DataProvider::instance.get())
            data->audoMergeSecond = kAutoMergeSeconds;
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
            idle->setWantsUpdate(c->wantsUpdate());
            idle->setEnabled(c->enabled());
        }
        for (size_t i = 0; i < from.childCount(); ++i) copy(s, *from.child(i), to);
    }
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

// Every frame of a run: wall and thread CPU time, whether the system switched the thread out
// during it, and whether it wrote the save.
struct Frames {
    std::vector<double> us, cpu;
    std::vector<char> preempted, saved;

    void add(double wall, double cpuUs, bool switchedOut, bool save) {
        us.push_back(wall), cpu.push_back(cpuUs);
        preempted.push_back(switchedOut), saved.push_back(save);
    }
    size_t size() const { return us.size(); }
    // The worst wall frame among those `keep` accepts; -1 when there is none.
    template <class Keep>
    long worstWhere(Keep keep) const {
        long at = -1;
        for (size_t i = 0; i < us.size(); ++i)
            if (keep(i) && (at < 0 || us[i] > us[static_cast<size_t>(at)]))
                at = static_cast<long>(i);
        return at;
    }
    long worst() const {
        return worstWhere([](size_t) { return true; });
    }
    int count(const std::vector<char>& flags) const {
        return static_cast<int>(std::count(flags.begin(), flags.end(), 1));
    }
    double mean() const {
        return us.empty() ? 0 : std::accumulate(us.begin(), us.end(), 0.0) / us.size();
    }
    double percentile(int p) const {
        if (us.empty()) return 0;
        std::vector<double> v = us;
        const size_t at = std::min(v.size() - 1, v.size() * static_cast<size_t>(p) / 100);
        std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
        return v[at];
    }
    std::string describe(long at) const {
        if (at < 0) return "none";
        const auto i = static_cast<size_t>(at);
        char text[160];
        std::snprintf(text, sizeof text, "%.2f us (frame %ld, %.2f us of CPU%s%s)", us[i], at,
                      cpu[i], preempted[i] ? ", switched out during it" : "",
                      saved[i] ? ", saved" : "");
        return text;
    }
};

// One timed frame.
void timedFrame(engine::World& world, Frames& out) {
    const bool dirty = world.prefs().dirty();
    const long s0 = involuntarySwitches();
    const double c0 = threadCpuUs();
    const auto t0 = Clock::now();
    world.step(kFrame);
    const auto t1 = Clock::now();
    const double c1 = threadCpuUs();
    const bool switched = involuntarySwitches() != s0;
    // The autosave at the end of the step leaves the store clean.
    const bool saved = dirty && !world.prefs().dirty();
    out.add(std::chrono::duration<double, std::micro>(t1 - t0).count(), c1 - c0, switched, saved);
}

Frames run(engine::World& world, int frames) {
    world.makeCurrent();
    // The other scene has just run and left the caches cold; a game never switches worlds, so
    // one frame runs untimed first.
    world.step(kFrame);
    Frames f;
    f.us.reserve(static_cast<size_t>(frames)), f.cpu.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) timedFrame(world, f);
    return f;
}

// Frames 1/60 s of real time apart, as a window plays them.
Frames pacedRun(engine::World& world, double seconds) {
    world.makeCurrent();
    Frames f;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
    for (auto next = Clock::now(); next < end; next += frame) {
        std::this_thread::sleep_until(next);
        timedFrame(world, f);
    }
    return f;
}

int writeSave(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    engine::World world;
    if (!world.prefs().open(dir / "prefs.sqlite")) return 1;
    world.makeCurrent();
    fixtures::saveFullBoard(loadBoardContent());
    if (!world.prefs().flush()) return 1;
    std::printf("wrote the full-board save to %s\n", (dir / "prefs.sqlite").c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5, runFrames = 10 * 60 * 60;  // ten minutes
    double saveSeconds = 30;
    bool roundsGiven = false, saveGiven = false, brief = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
            roundsGiven = true;
        } else if (std::strncmp(argv[i], "--save-seconds=", 15) == 0) {
            saveSeconds = std::max(1.0, std::atof(argv[i] + 15));
            saveGiven = true;
        } else if (std::strcmp(argv[i], "--short") == 0) {
            brief = true;
        } else if (std::strcmp(argv[i], "--write-save") == 0 && i + 1 < argc) {
            return writeSave(argv[i + 1]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--rounds=N] [--save-seconds=N] [--short] | --write-save DIR\n",
                         argv[0]);
            return 2;
        }
    }
    if (brief) {
        runFrames = 300;
        if (!roundsGiven) rounds = 1;
        // One autosave interval and a little more.
        if (!saveGiven) saveSeconds = 4;
    }
    engine::Console::beginCapture();  // the scene's load lines are not the benchmark's output
    auto game = std::make_unique<GameBoard>();
    auto idle = std::make_unique<IdleMirror>(game->world.scene());
    game->world.makeCurrent();
    const std::string labelBefore = autoMergeLabel();
    std::vector<double> gm, gp, im, ip, ratios, cm, means;
    double worst = 0, worstCalm = 0;
    for (int r = 0; r < rounds; ++r) {
        // Alternate which goes first, so neither gains from the order.
        Frames g, i;
        if (r % 2) {
            i = run(idle->world, runFrames);
            g = run(game->world, runFrames);
        } else {
            g = run(game->world, runFrames);
            i = run(idle->world, runFrames);
        }
        const long w = g.worst();
        const long calm = g.worstWhere([&](size_t k) { return !g.preempted[k]; });
        worst = std::max(worst, g.us[static_cast<size_t>(w)]);
        if (calm >= 0) worstCalm = std::max(worstCalm, g.us[static_cast<size_t>(calm)]);
        gm.push_back(g.percentile(50)), gp.push_back(g.percentile(99)), means.push_back(g.mean());
        std::vector<double> cpu = g.cpu;
        cm.push_back(bench::median(cpu));
        std::printf(
            "round %d: full board worst frame %s; worst not switched out %s; %d of %zu "
            "frames switched out\n",
            r + 1, g.describe(w).c_str(), g.describe(calm).c_str(), g.count(g.preempted), g.size());
        im.push_back(i.percentile(50)), ip.push_back(i.percentile(99));
        ratios.push_back(im.back() > 0 ? gm.back() / im.back() : 0);
    }
    game->world.makeCurrent();
    const std::string labelAfter = autoMergeLabel();
    std::printf("full board: %d objects, %d components, %d pieces; %d rounds of %d frames\n",
                game->objects, game->components, game->pieces, rounds, runFrames);
    // The worlds share the game's singletons: the saving board comes alone.
    idle.reset();
    game.reset();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("frame_bench_" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(folder);
    Frames saving;
    bool persistent = false;
    {
        GameBoard board(folder / "prefs.sqlite");
        persistent = board.world.prefs().persistent();
        saving = pacedRun(board.world, saveSeconds);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    engine::Console::endCapture();

    const double median = bench::median(gm), mean = bench::median(means);
    std::printf(
        "full_board_frame_us: median %.2f, p99 %.2f (medians over rounds), worst %.2f "
        "(of all rounds), mean %.2f\n",
        median, bench::median(gp), worst, mean);
    std::printf("full_board_worst_not_switched_out_us: %.2f (of all rounds)\n", worstCalm);
    std::printf("full_board_frame_cpu_us: median %.2f (thread CPU time)\n", bench::median(cm));
    std::printf("idle_hooks_frame_us: median %.2f, p99 %.2f\n", bench::median(im),
                bench::median(ip));
    std::printf("ratio full_board/idle_hooks (median frames): %.2f\n", bench::median(ratios));
    std::printf("full board median %.4f%% of a 60 fps frame (target <= %.1f us)%s\n",
                median / kFrameUs * 100, kMedianTargetUs,
                median <= kMedianTargetUs ? "" : ", MISSED");
    std::printf("full board worst %.4f%% of a 60 fps frame (target < %.1f us)%s\n",
                worst / kFrameUs * 100, kWorstTargetUs, worst < kWorstTargetUs ? "" : ", MISSED");
    std::printf("headless speed from the mean frame: %.0fx real time\n", kFrameUs / mean);

    const long w = saving.worst();
    const long calm = saving.worstWhere([&](size_t k) { return !saving.preempted[k]; });
    const long saved = saving.worstWhere([&](size_t k) { return saving.saved[k] != 0; });
    std::printf(
        "with saves: %zu frames paced at 60 a second over %.0f s on a prefs file, %d "
        "saved, %d switched out; median %.2f us\n",
        saving.size(), saveSeconds, saving.count(saving.saved), saving.count(saving.preempted),
        saving.percentile(50));
    std::printf("with_saves_worst_frame: %s\n", saving.describe(w).c_str());
    std::printf("with_saves_worst_not_switched_out: %s\n", saving.describe(calm).c_str());
    std::printf("with_saves_worst_saving_frame: %s\n", saving.describe(saved).c_str());

    // What the figures stand for, or they mean nothing.
    int rc = 0;
    if (labelBefore.empty() || labelBefore == labelAfter) {
        std::fprintf(stderr, "the automatic merge's label did not count down (\"%s\")\n",
                     labelAfter.c_str());
        rc = 1;
    }
    if (!persistent || saving.count(saving.saved) == 0) {
        std::fprintf(stderr, "the run with saves wrote no save\n");
        rc = 1;
    }
    return rc;
}
