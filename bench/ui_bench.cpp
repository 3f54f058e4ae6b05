// A UI frame against an empty frame, both drawn offscreen by the software renderer:
//   - ui_frame: 500 coloured rectangles in a grid group under one canvas (a few with text), the
//     group marked dirty so each frame runs a full layout pass, one hit test and the draw;
//   - empty_frame: the same steps on a scene holding only the canvas.
// The main runs the pair alternately for a few rounds and prints the median per-round ratio as
// "ratio ui_frame/empty_frame: x".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_report.h"
#include "engine/backend/headless.h"
#include "engine/console.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/ui.h"
#include "engine/world.h"

using namespace engine;

namespace {

constexpr int kRects = 500;
constexpr int kColumns = 20;

// Places its children in rows of kColumns equal cells.
class Grid : public ComponentOf<Grid, LayoutBase> {
  public:
    void SetLayoutHorizontal() override {
        const float cell = width() / kColumns;
        const auto& kids = rectChildren();
        for (size_t i = 0; i < kids.size(); ++i)
            SetChildAlongAxis(*kids[i], 0, static_cast<float>(i % kColumns) * cell + 1, cell - 2);
    }
    void SetLayoutVertical() override {
        const float cell = height() / ((kRects + kColumns - 1) / kColumns);
        const auto& kids = rectChildren();
        for (size_t i = 0; i < kids.size(); ++i)
            SetChildAlongAxis(*kids[i], 1, static_cast<float>(i / kColumns) * cell + 1, cell - 2);
    }
};

struct Fixture {
    std::unique_ptr<World> world = std::make_unique<World>();
    OffscreenRenderer out{540, 960};
    Grid* grid = nullptr;

    explicit Fixture(bool withUi) {
        world->loadScene("Bench", [&](Scene& s) {
            Object* canvas = s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            if (!withUi) return;
            Object* panel = canvas->createChild("Panel");
            panel->rect().anchorMin = {0, 0};
            panel->rect().anchorMax = {1, 1};
            panel->rect().sizeOffset = {0, 0};
            grid = panel->addComponent<Grid>();
            for (int i = 0; i < kRects; ++i) {
                Object* cell = panel->createChild("Cell" + std::to_string(i));
                auto* img = cell->addComponent<Image>();
                img->color = {0.2f + 0.6f * static_cast<float>(i % 7) / 7, 0.5f, 0.8f, 1};
                if (i % 50 == 0) {
                    Object* label = cell->createChild("Label");
                    label->rect().anchorMin = {0, 0};
                    label->rect().anchorMax = {1, 1};
                    label->rect().sizeOffset = {0, 0};
                    auto* t = label->addComponent<Text>();
                    t->text = std::to_string(i);
                    t->fontSize = 14;
                }
            }
        });
    }

    void frame() {
        if (grid) grid->setDirty();
        world->step(1.0f / 60.0f);
        benchmark::DoNotOptimize(world->service<PointerInput>().raycast({270, 480}));
        out.draw(*world);
    }
};

void BM_ui_frame(benchmark::State& state) {
    Fixture f(true);
    f.frame();  // textures made once, as at start
    for (auto _ : state) f.frame();
    state.counters["drawn"] = f.out.drawer().lastDrawnCount();
}
BENCHMARK(BM_ui_frame)->Unit(benchmark::kMicrosecond);

void BM_empty_frame(benchmark::State& state) {
    Fixture f(false);
    f.frame();
    for (auto _ : state) f.frame();
}
BENCHMARK(BM_empty_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Console::beginCapture();  // keep the console quiet while measuring
    benchmark::Initialize(&argc, argv);
    bench::TimeCollector collector;
    const int rounds = 5;
    for (int i = 0; i < rounds; ++i) {
        bench::runOnly(collector, "BM_ui_frame");
        bench::runOnly(collector, "BM_empty_frame");
    }
    const auto ratios =
        bench::roundRatios(collector.times("BM_ui_frame"), collector.times("BM_empty_frame"));
    Console::endCapture();
    if (!ratios) {
        std::printf("ratio ui_frame/empty_frame: unavailable\n");
        return 1;
    }
    std::printf("ratio ui_frame/empty_frame: %.2f (rounds %.2f..%.2f)\n", ratios->median,
                ratios->low, ratios->high);
    benchmark::Shutdown();
    return 0;
}
