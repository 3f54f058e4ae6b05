// One frame of the game scene with a full board, against one frame of a scene that holds the
// same number of objects and nothing else:
//   - the game scene with all 40 slots in use, each holding a paying unit piece, the tutorial
//     done, the crate spawner's per-frame timer and the automatic-merge pass (bought time, so its
//     label counts down too) running; the units are pairwise different apart from five of the
//     last level, which never merge, so the board stays full and every automatic-merge pass scans
//     the whole board;
//   - a scene of as many bare objects.
// Both run in one process; the main prints the ratio and the full-board frame in microseconds
// against 1% of a 60 fps frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "bench/bench_report.h"
#include "engine/console.h"
#include "engine/world.h"
#include "game/board/BoxManager.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/Slot.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"
#include "game/scene/achievements_scene.h"
#include "game/scene/board_scene.h"
#include "game/scene/crates_scene.h"
#include "game/scene/effects_scene.h"
#include "game/scene/game_scene.h"
#include "game/scene/levels_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/TutorialManager.h"

namespace {

using namespace Corvantis;

constexpr float kFrame = 1.0f / 60;
constexpr double kBudgetUs = 1e6 / 60 / 100;  // 1% of a 60 fps frame

// The saved state of a returning player with a full board.
void saveFullBoard(const BoardContent& content) {
    TutorialManager::setTUT_1_COMPLETE(true);
    TutorialManager::setTUT_2_COMPLETE(true);
    content.gameData->setMaxGridSlots(GridManager::kMaxSlots);
    const int units = static_cast<int>(content.units.size());
    for (int i = 0; i < GridManager::kMaxSlots; ++i) {
        SlotData* slot = content.slots[static_cast<size_t>(i)];
        slot->setType(SlotType::Unit);
        slot->setUnit(content.units[static_cast<size_t>(std::min(i, units - 1))]);
        slot->setBoxType(BoxType::Normal);
    }
}

int countObjects(const engine::Scene& scene) {
    int n = 0;
    scene.forEach([&](engine::Object&) { ++n; });
    return n;
}

struct FullBoard {
    engine::World world;
    const char* sceneUsed = "game";
    int objects = 0;

    FullBoard() {
        const BoardContent& content = loadBoardContent();
        saveFullBoard(content);
        registerGameScene(world, GameOptions{});
        world.loadScene(kGameSceneName);
        if (!BoxManager::instance) {
            // The game scene is assembled part by part; until the crate spawner is part of it,
            // the same parts are put together here.
            sceneUsed = "game parts (the game scene has no crate spawner yet)";
            world.loadScene("BenchGame", [&](engine::Scene& s) {
                buildSceneRoot(s, GameOptions{});
                engine::Object* canvas = s.find("Canvas");
                buildBoard(s, canvas, content);
                buildScreens(canvas);
                buildEffects(s, canvas);
                buildCrates(s, canvas);
                buildLevels(s, canvas);
                buildAchievements(s, canvas);
            });
        }
        world.step(kFrame);
        if (DataProvider* data = DataProvider::instance.get()) data->audoMergeSecond = 1e9f;
        // Past the start-up waits (free-slot check, rescue, first automatic-merge pass) and the
        // first payments, so the frames measured are ordinary ones.
        for (int i = 0; i < 5 * 60; ++i) world.step(kFrame);
        objects = countObjects(world.scene());
    }
};

FullBoard& fullBoard() {
    static FullBoard b;
    return b;
}

void BM_FullBoardFrame(benchmark::State& state) {
    FullBoard& b = fullBoard();
    b.world.makeCurrent();
    for (auto _ : state) b.world.step(kFrame);
    int pieces = 0;
    for (auto& h : b.world.scene().findComponents<Slot>())
        if (h->type() == SlotType::Unit) ++pieces;
    state.counters["pieces"] = pieces;
    state.counters["objects"] = b.objects;
}
BENCHMARK(BM_FullBoardFrame);

void BM_EmptyFrame(benchmark::State& state) {
    const int objects = fullBoard().objects;
    engine::World world;
    world.loadScene("Empty", [&](engine::Scene& s) {
        // Shaped like a UI: parents of up to a hundred children each.
        engine::Object* parent = nullptr;
        for (int i = 0; i < objects; ++i) {
            if (i % 100 == 0)
                parent = s.createObject("parent");
            else
                parent->createChild("child");
        }
    });
    world.step(kFrame);
    for (auto _ : state) world.step(kFrame);
    state.counters["objects"] = countObjects(world.scene());
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::Console::beginCapture();  // the scene's load lines are not the benchmark's output
    bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    engine::Console::endCapture();
    const auto times = bench::latestPair(collector, "BM_FullBoardFrame", "BM_EmptyFrame");
    if (!times) return 1;
    const double fullUs = times->ours / 1000;
    std::printf("scene: %s, %d objects\n", fullBoard().sceneUsed, fullBoard().objects);
    std::printf("ratio full_board_frame/empty_frame: %.2f\n", times->ratio());
    std::printf("full_board_frame_us: %.2f (budget 1%%: %.1f)\n", fullUs, kBudgetUs);
    benchmark::Shutdown();
    return 0;
}
