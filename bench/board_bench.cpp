// Coins per second over a full 40-slot board against the bare sum it stands for:
//   - GridManager::CoinsPerSec on a board of 40 unit pieces, with the write-through of every
//     slot's kind and unit to its record and the record and multiplier reads, per call;
//   - the sum of the same 40 per-second rewards read from a plain array.
// Both run in one process; the main prints "ratio coins_per_sec/plain_array: X".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/bench_report.h"
#include "engine/console.h"
#include "engine/world.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/Slot.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/scene/board_scene.h"

namespace {

using namespace Corvantis;

// A world holding the board with all 40 slots in use, each holding a unit piece.
struct FullBoard {
    engine::World world;
    BoardScene board;

    FullBoard() {
        const BoardContent& content = loadBoardContent();
        content.gameData->setMaxGridSlots(GridManager::kMaxSlots);
        world.loadScene("Bench", [&](engine::Scene& s) {
            engine::Object* canvas = s.createObject("Canvas");
            canvas->addComponent<engine::Canvas>();
            board = buildBoard(s, canvas, content);
        });
        for (int i = 0; i < GridManager::kMaxSlots; ++i)
            board.units->SpawnUnit(board.grid->gridSlots[i].get(),
                                   i % static_cast<int>(content.units.size()));
        world.step(1.0f / 60);
    }
};

FullBoard& fullBoard() {
    static FullBoard b;
    return b;
}

void BM_CoinsPerSec(benchmark::State& state) {
    FullBoard& b = fullBoard();
    b.world.makeCurrent();
    GridManager& grid = *b.board.grid;
    for (auto _ : state) {
        float v = grid.CoinsPerSec();
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_CoinsPerSec);

void BM_PlainArray(benchmark::State& state) {
    FullBoard& b = fullBoard();
    b.world.makeCurrent();
    std::vector<float> rewards;
    for (auto& h : b.board.grid->slots) rewards.push_back(h->slotData->unit()->perSecondReward());
    for (auto _ : state) {
        benchmark::ClobberMemory();
        float sum = 0;
        for (float r : rewards) sum += r;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainArray);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::Console::beginCapture();  // the board's load lines are not the benchmark's output
    bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    engine::Console::endCapture();
    const auto times = bench::latestPair(collector, "BM_CoinsPerSec", "BM_PlainArray");
    if (!times) return 1;
    std::printf("ratio coins_per_sec/plain_array: %.1f (%.1f ns vs %.1f ns per call)\n",
                times->ratio(), times->ours, times->bare);
    benchmark::Shutdown();
    return 0;
}
