// A UI frame against an empty frame, both drawn offscreen by the software renderer:
//   - ui_frame: 500 coloured rectangles in a grid group under one canvas (a few with text), the
//     group marked dirty so each frame runs a full layout pass, one hit test and the draw;
//   - empty_frame: the same steps on a scene holding only the canvas.
// The main runs the pair alternately for a few rounds and prints the median per-round ratio as
// "ratio ui_frame/empty_frame: x".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
    }
    std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv) {
    Console::beginCapture();  // keep the console quiet while measuring
    benchmark::Initialize(&argc, argv);
    Collector collector;
    const int rounds = 5;
    for (int i = 0; i < rounds; ++i) {
        benchmark::RunSpecifiedBenchmarks(&collector, "^BM_ui_frame$");
        benchmark::RunSpecifiedBenchmarks(&collector, "^BM_empty_frame$");
    }
    const auto& ui = collector.times["BM_ui_frame"];
    const auto& empty = collector.times["BM_empty_frame"];
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(ui.size(), empty.size()); ++i)
        if (empty[i] > 0) ratios.push_back(ui[i] / empty[i]);
    Console::endCapture();
    if (ratios.empty()) {
        std::printf("ratio ui_frame/empty_frame: unavailable\n");
        return 1;
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t m = ratios.size();
    const double median = m % 2 ? ratios[m / 2] : (ratios[m / 2 - 1] + ratios[m / 2]) / 2;
    std::printf("ratio ui_frame/empty_frame: %.2f (rounds %.2f..%.2f)\n", median, ratios.front(),
                ratios.back());
    benchmark::Shutdown();
    return 0;
}
