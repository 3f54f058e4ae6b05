// One frame with two web transfers in flight against one with none. The transfers are held by
// a loopback server that never answers, so every measured frame polls two open connections.
// The main prints the difference against 1% of a 60 fps frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_report.h"
#include "engine/console.h"
#include "engine/web.h"
#include "engine/world.h"
#include "support/studio_server.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kBudgetUs = 1e6 / 60 / 100;  // 1% of a 60 fps frame

struct Setup {
    testsupport::StudioServer server;
    engine::World busy, idle;
    engine::WebRequest a, b;

    Setup() {
        server.setMode(testsupport::StudioMode::Slow);
        for (engine::World* w : {&busy, &idle}) {
            w->makeCurrent();
            w->loadScene("Bench", [](engine::Scene& s) { s.createObject("Root"); });
            w->service<engine::WebClient>();
        }
        busy.makeCurrent();
        engine::WebOptions patient;
        patient.totalTimeout = 3600;
        engine::WebForm form;
        form.add("bundle", "com.example");
        auto& web = busy.service<engine::WebClient>();
        a = web.post(server.baseUrl() + "ADN/Seladn.php", form, patient);
        b = web.post(server.baseUrl() + "ADN/Seladn.php", form, patient);
        // Until both requests have reached the server.
        for (int i = 0; i < 10000 && server.hits().size() < 2; ++i) {
            busy.step(kFrame);
            web.waitForActivity(1);
        }
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_FrameTwoTransfers(benchmark::State& state) {
    Setup& s = setup();
    s.busy.makeCurrent();
    for (auto _ : state) s.busy.step(kFrame);
    state.counters["in_flight"] =
        static_cast<double>(s.busy.service<engine::WebClient>().inFlight());
}
BENCHMARK(BM_FrameTwoTransfers);

void BM_FrameNoTransfers(benchmark::State& state) {
    Setup& s = setup();
    s.idle.makeCurrent();
    for (auto _ : state) s.idle.step(kFrame);
}
BENCHMARK(BM_FrameNoTransfers);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::Console::beginCapture();
    bench::TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    engine::Console::endCapture();
    const auto times = bench::latestPair(collector, "BM_FrameTwoTransfers", "BM_FrameNoTransfers");
    if (!times) return 1;
    const double diffUs = (times->ours - times->bare) / 1000;
    std::printf("two transfers in flight: %zu reached the server\n", setup().server.hits().size());
    std::printf(
        "frame_two_transfers - frame_none: %.2f us (target under 1%% of a frame: %.1f us)\n",
        diffUs, kBudgetUs);
    benchmark::Shutdown();
    return 0;
}
