// The economy's costs on the game scene of a returning player with a full 40-slot board:
//   - the resume step (time away, crate count, doubler state, welcome-back offer) after one
//     minute away against after ten years away: the time away must not cost per second or per
//     crate interval;
//   - a full-board frame with both coin labels (total and per second, which sums the board
//     every frame) against the same frame with the labels switched off. Consent was given on an
//     earlier run, so the board plays and pays: the benchmark fails when the coins did not grow
//     over the frames with labels.
// The main prints the resume ratio (target under 1.5) and the frame with labels in microseconds
// against 1% of a 60 fps frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "bench/bench_report.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/world.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/economy/Coin2XManager.h"
#include "game/economy/PlayerCoinsDisplay.h"
#include "tests/support/full_board.h"

namespace {

using namespace Corvantis;

constexpr float kFrame = 1.0f / 60;
constexpr double kBudgetUs = 1e6 / 60 / 100;  // 1% of a 60 fps frame
constexpr double kMinute = 60;
constexpr double kTenYears = 10 * 365.25 * 24 * 3600;

struct Game {
    engine::World world;

    // Past the start-up waits and the first payments: ordinary frames.
    Game() { fixtures::startFullBoardGame(world); }
};

double playerCoins() {
    GameData* data = DataProvider::data();
    return data ? data->playerCoins() : 0;
}

// The coins of the board before and after the frames with labels: a board held still (a pop-up
// stopping game time) pays nothing and its labels never change.
struct CoinsSeen {
    double before = 0, after = 0;
    bool ran = false;
} coinsSeen;

Game& game() {
    static Game g;
    return g;
}

void resumeAfter(benchmark::State& state, double away) {
    Game& g = game();
    g.world.makeCurrent();
    Coin2XManager& coins = *Coin2XManager::instance;
    const std::string lastSeen = engine::WallClock::now().addSeconds(-away).toText();
    for (auto _ : state) {
        g.world.prefs().setString(Coin2XManager::kCurrentTimeKey, lastSeen);
        coins.OnStart();
        benchmark::DoNotOptimize(coins.rewardSeconds);
        // The fill and offer routines it started would run in later frames; they go again so
        // the scheduler does not grow. Both cases pay for this alike.
        coins.stopAllRoutines();
    }
}

void BM_ResumeAfterMinute(benchmark::State& state) {
    resumeAfter(state, kMinute);
}
BENCHMARK(BM_ResumeAfterMinute);

void BM_ResumeAfterTenYears(benchmark::State& state) {
    resumeAfter(state, kTenYears);
}
BENCHMARK(BM_ResumeAfterTenYears);

void frame(benchmark::State& state, bool labels) {
    Game& g = game();
    g.world.makeCurrent();
    for (PlayerCoinsDisplay* d : g.world.scene().findComponents<PlayerCoinsDisplay>(true))
        d->setEnabled(labels);
    const double before = playerCoins();
    for (auto _ : state) g.world.step(kFrame);
    if (labels) {
        if (!coinsSeen.ran) coinsSeen.before = before;
        coinsSeen.after = playerCoins();
        coinsSeen.ran = true;
    }
}

void BM_FullBoardFrameWithCoinLabels(benchmark::State& state) {
    frame(state, true);
}
BENCHMARK(BM_FullBoardFrameWithCoinLabels);

void BM_FullBoardFrameWithoutCoinLabels(benchmark::State& state) {
    frame(state, false);
}
BENCHMARK(BM_FullBoardFrameWithoutCoinLabels);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::Console::beginCapture();  // the scene's load lines are not the benchmark's output
    bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    engine::Console::endCapture();
    const auto resume =
        bench::latestPair(collector, "BM_ResumeAfterTenYears", "BM_ResumeAfterMinute");
    const auto frames = bench::latestPair(collector, "BM_FullBoardFrameWithCoinLabels",
                                          "BM_FullBoardFrameWithoutCoinLabels");
    if (!resume || !frames) return 1;
    if (!coinsSeen.ran || !(coinsSeen.after > coinsSeen.before)) {
        std::fprintf(stderr, "the board paid nothing: %.0f coins before the frames, %.0f after\n",
                     coinsSeen.before, coinsSeen.after);
        return 1;
    }
    std::printf("coins over the frames with labels: %.0f before, %.0f after\n", coinsSeen.before,
                coinsSeen.after);
    std::printf("ratio resume_ten_years/resume_minute: %.2f (%.2f us vs %.2f us; target 1.5)\n",
                resume->ratio(), resume->ours / 1000, resume->bare / 1000);
    std::printf(
        "full_board_frame_with_coin_labels_us: %.2f (budget 1%%: %.1f); labels add %.2f us\n",
        frames->ours / 1000, kBudgetUs, (frames->ours - frames->bare) / 1000);
    benchmark::Shutdown();
    return 0;
}
