// A frame of a scene of 2,000 objects with trivial update hooks, against calling the same hooks
// from a plain vector: what the frame loop costs on top of the hooks themselves.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_report.h"
#include "engine/world.h"

namespace {

constexpr int kObjects = 2000;

struct Counter : engine::ComponentOf<Counter> {
    static inline long long ticks = 0;
    void onUpdate() override { ++ticks; }
};

void buildScene(engine::Scene& s) {
    // Twenty parents of a hundred children, like panels of a UI.
    for (int p = 0; p < kObjects / 100; ++p) {
        engine::Object* parent = s.createObject("parent");
        parent->addComponent<Counter>();
        for (int c = 1; c < 100; ++c) parent->createChild("child")->addComponent<Counter>();
    }
}

void BM_SceneFrame(benchmark::State& state) {
    engine::World world;
    world.loadScene("bench", buildScene);
    world.step(1.0f / 60);
    for (auto _ : state) world.step(1.0f / 60);
    benchmark::DoNotOptimize(Counter::ticks);
}
BENCHMARK(BM_SceneFrame);

void BM_PlainLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<engine::Component>> comps;
    for (int i = 0; i < kObjects; ++i) comps.push_back(std::make_unique<Counter>());
    for (auto _ : state)
        for (auto& c : comps) c->onUpdate();
    benchmark::DoNotOptimize(Counter::ticks);
}
BENCHMARK(BM_PlainLoop);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimeCollector quiet(bench::TimeCollector::Show::Nothing);
    bench::runOnly(quiet, "BM_SceneFrame");
    bench::runOnly(quiet, "BM_PlainLoop");
    double frame = quiet.last("BM_SceneFrame").value_or(0);
    double plain = quiet.last("BM_PlainLoop").value_or(0);
    std::printf("scene_frame_2000_objects_us: %.2f\n", frame / 1000.0);
    std::printf("ratio scene_frame/plain_hook_loop: %.2f\n", plain > 0 ? frame / plain : 0.0);
    benchmark::Shutdown();
    return 0;
}
