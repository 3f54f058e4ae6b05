// The preference store against the bare structures it stands for:
//   - getInt / setInt / getString against a bare
//     std::unordered_map<std::string, std::variant<int, float, std::string>> holding the same
//     1,000 keys of about 30 characters, read and written in the same shuffled order (target:
//     within 1.5x);
//   - save() of the whole 1,000-key store with every key changed against a raw SQLite
//     transaction that upserts the same 1,000 rows through one prepared statement into an
//     equivalent table, with the same pragmas and the same checkpoint after it (target: within
//     1.1x). The prefs side also pays for its 1,000 setInt calls.
//   - the frame that saves: the game thread's cost of save() with 300 changed keys (about a
//     paying board's three seconds of writes) against a real file; no target beside the frame
//     budget, printed with its median and worst.
// The main runs each pair alternately over several rounds, then prints one "ratio A/B: x" line
// per pair (the median of the rounds' ratios) and how many allocations a get makes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "bench/bench_report.h"
#include "engine/console.h"
#include "engine/prefs.h"

namespace fs = std::filesystem;

// Counts allocations, to show that gets make none.
namespace {
std::atomic<long long> g_allocations{0};
}
[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// All out of line, so GCC does not pair an inlined malloc() or free() with new or delete and warn.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kKeys = 1000;

using Variant = std::variant<int, float, std::string>;
using BareMap = std::unordered_map<std::string, Variant>;

// Keys like the game's (a field, the asset's name, a number), about 30 characters, in a shuffled
// order of access.
const std::vector<std::string>& keys() {
    static const std::vector<std::string> k = [] {
        const char* fields[] = {"slotType",   "slotBox",     "unitStatus",   "playerCoins",
                                "levelPoint", "achievement", "offerShownAt", "videoWatched"};
        std::vector<std::string> out;
        for (int i = 0; i < kKeys; ++i)
            out.push_back(std::string(fields[i % 8]) + "CorvantisProgress" +
                          std::to_string(1000 + i * 7919 % 9000));
        std::mt19937 rng(42);
        std::shuffle(out.begin(), out.end(), rng);
        return out;
    }();
    return k;
}

std::string stringValue(int i) {
    return i % 2 ? "en-US" : "fullscreen";
}

// ---- reads and writes ----------------------------------------------------------------------

void BM_MapGetInt(benchmark::State& state) {
    const auto& k = keys();
    BareMap m;
    for (int i = 0; i < kKeys; ++i) m[k[i]] = i;
    size_t i = 0;
    for (auto _ : state) {
        auto it = m.find(k[i]);
        const int* p = it != m.end() ? std::get_if<int>(&it->second) : nullptr;
        int v = p ? *p : 0;
        benchmark::DoNotOptimize(v);
        if (++i == k.size()) i = 0;
    }
}

void BM_PrefsGetInt(benchmark::State& state) {
    const auto& k = keys();
    engine::Prefs p;
    for (int i = 0; i < kKeys; ++i) p.setInt(k[i], i);
    size_t i = 0;
    for (auto _ : state) {
        int v = p.getInt(k[i], 0);
        benchmark::DoNotOptimize(v);
        if (++i == k.size()) i = 0;
    }
}

void BM_MapSetInt(benchmark::State& state) {
    const auto& k = keys();
    BareMap m;
    for (int i = 0; i < kKeys; ++i) m[k[i]] = i;
    size_t i = 0;
    int v = 0;
    for (auto _ : state) {
        m[k[i]] = ++v;
        if (++i == k.size()) i = 0;
    }
    benchmark::DoNotOptimize(m);
}

void BM_PrefsSetInt(benchmark::State& state) {
    const auto& k = keys();
    engine::Prefs p;
    for (int i = 0; i < kKeys; ++i) p.setInt(k[i], i);
    size_t i = 0;
    int v = 0;
    for (auto _ : state) {
        p.setInt(k[i], ++v);  // always a new value: a real change, marked for the next save
        if (++i == k.size()) i = 0;
    }
    benchmark::DoNotOptimize(p);
}

void BM_MapGetString(benchmark::State& state) {
    const auto& k = keys();
    BareMap m;
    for (int i = 0; i < kKeys; ++i) m[k[i]] = stringValue(i);
    size_t i = 0;
    for (auto _ : state) {
        auto it = m.find(k[i]);
        const std::string* p = it != m.end() ? std::get_if<std::string>(&it->second) : nullptr;
        std::string v = p ? *p : std::string();
        benchmark::DoNotOptimize(v);
        if (++i == k.size()) i = 0;
    }
}

void BM_PrefsGetString(benchmark::State& state) {
    const auto& k = keys();
    engine::Prefs p;
    for (int i = 0; i < kKeys; ++i) p.setString(k[i], stringValue(i));
    size_t i = 0;
    for (auto _ : state) {
        std::string v = p.getString(k[i]);
        benchmark::DoNotOptimize(v);
        if (++i == k.size()) i = 0;
    }
}

// ---- saves ---------------------------------------------------------------------------------

fs::path benchDir() {
    static const fs::path dir = [] {
        std::string t = (fs::temp_directory_path() / "prefs_bench_XXXXXX").string();
        if (!mkdtemp(t.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return fs::path(t);
    }();
    return dir;
}

void BM_RawSave(benchmark::State& state) {
    const auto& k = keys();
    const fs::path file = benchDir() / "raw.db";
    fs::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(
        db,
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value) WITHOUT ROWID;",
        nullptr, nullptr, nullptr);
    sqlite3_stmt *begin, *commit, *upsert;
    sqlite3_prepare_v3(db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr);
    sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr);
    sqlite3_prepare_v3(
        db,
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
        -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    auto write = [&](int from, int step, int value) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (int i = from; i < kKeys; i += step) {
            sqlite3_bind_text(upsert, 1, k[i].data(), static_cast<int>(k[i].size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, 0);
            sqlite3_bind_int(upsert, 3, value + i);
            if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(upsert);
        }
        if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(commit);
        // The store checkpoints after each save; the reference does the same work.
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    };
    write(0, 1, 0);  // the 1,000 rows
    int round = 0;
    for (auto _ : state) write(0, 1, ++round * kKeys);  // all of them again
    for (sqlite3_stmt* s : {begin, commit, upsert}) sqlite3_finalize(s);
    sqlite3_close_v2(db);
}

// A store on a fresh file of the benchmark's folder, holding every key, saved once.
void openFilled(engine::Prefs& p, const char* name, benchmark::State& state) {
    const fs::path file = benchDir() / name;
    fs::remove(file);
    if (!p.open(file)) state.SkipWithError("open failed");
    const auto& k = keys();
    for (int i = 0; i < kKeys; ++i) p.setInt(k[i], i);
    p.save();
}

void BM_PrefsSave(benchmark::State& state) {
    const auto& k = keys();
    engine::Prefs p;
    openFilled(p, "prefs.db", state);
    int round = 0;
    for (auto _ : state) {
        const int value = ++round * kKeys;
        for (int i = 0; i < kKeys; ++i) p.setInt(k[i], value + i);
        if (!p.flush()) state.SkipWithError("save failed");  // the whole write, as the reference
    }
}

// The thread's own CPU time: what the save cost it, without the time it was not running.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Only the call the frame makes is timed; the writes before it are not.
double g_worstFrameSave = 0;
std::vector<double> g_frameSaveCpu;  // every save's, to show how rare the slow ones are
void BM_PrefsSaveFrame(benchmark::State& state) {
    const auto& k = keys();
    constexpr int kDirty = 300;
    engine::Prefs p;
    openFilled(p, "frame.db", state);
    int round = 0;
    for (auto _ : state) {
        p.wait();  // saves come seconds apart: the writer is idle when the frame saves
        const int value = ++round * kKeys;
        for (int i = 0; i < kDirty; ++i) p.setInt(k[(round * 37 + i) % kKeys], value + i);
        const double cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = p.save();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g_frameSaveCpu.push_back(threadSeconds() - cpuStart);
        if (!ok) state.SkipWithError("save failed");
        state.SetIterationTime(s);
        g_worstFrameSave = std::max(g_worstFrameSave, s);
    }
}

BENCHMARK(BM_MapGetInt);
BENCHMARK(BM_PrefsGetInt);
BENCHMARK(BM_MapSetInt);
BENCHMARK(BM_PrefsSetInt);
BENCHMARK(BM_MapGetString);
BENCHMARK(BM_PrefsGetString);
BENCHMARK(BM_RawSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsSaveFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Allocations per get, outside the timing.
double allocationsPerGet(bool strings) {
    const auto& k = keys();
    engine::Prefs p;
    for (int i = 0; i < kKeys; ++i) {
        if (strings)
            p.setString(k[i], stringValue(i));
        else
            p.setInt(k[i], i);
    }
    constexpr int kGets = 100000;
    const long long before = g_allocations.load();
    for (int n = 0; n < kGets; ++n) {
        if (strings) {
            std::string v = p.getString(k[n % kKeys]);
            benchmark::DoNotOptimize(v);
        } else {
            int v = p.getInt(k[n % kKeys]);
            benchmark::DoNotOptimize(v);
        }
    }
    return static_cast<double>(g_allocations.load() - before) / kGets;
}

struct Pair {
    const char* label;
    const char* ours;
    const char* bare;
    double target;
};
constexpr Pair kPairs[] = {
    {"prefs_get/map_get", "BM_PrefsGetInt", "BM_MapGetInt", 1.5},
    {"prefs_set/map_set", "BM_PrefsSetInt", "BM_MapSetInt", 1.5},
    {"prefs_get_string/map_get_string", "BM_PrefsGetString", "BM_MapGetString", 1.5},
    {"prefs_save_all/raw_transaction", "BM_PrefsSave", "BM_RawSave", 1.1},
};

}  // namespace

// Runs each pair's two benchmarks alternately for a number of rounds (--rounds=N, default 6),
// the first of the two swapping every round so neither gains from going first or second; the
// ratio printed is the median of the rounds' ratios. Other --benchmark_* flags pass through (a
// --benchmark_filter is ignored: the pairs are fixed).
int main(int argc, char** argv) {
    int rounds = 6;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--rounds=", 0) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

    // Prints as usual, the machine context once.
    bench::TimeCollector collector(bench::TimeCollector::Show::ContextOnce,
                                   isatty(1) ? benchmark::ConsoleReporter::OO_Defaults
                                             : benchmark::ConsoleReporter::OO_Tabular);
    for (int round = 0; round < rounds; ++round) {
        for (const Pair& p : kPairs) {
            bench::runOnly(collector, round % 2 ? p.bare : p.ours);
            bench::runOnly(collector, round % 2 ? p.ours : p.bare);
        }
        bench::runOnly(collector, "BM_PrefsSaveFrame/manual_time");
    }
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(benchDir(), ec);

    // Each round's two runs sat side by side, so the ratio is taken per round; the median of
    // those is printed, with the spread and the medians of the times themselves.
    std::printf("\nover %d rounds:\n", rounds);
    for (const Pair& p : kPairs) {
        const auto ratios = bench::roundRatios(collector.times(p.ours), collector.times(p.bare));
        if (!ratios) continue;
        const double r = ratios->median;
        const double o = collector.median(p.ours), b = collector.median(p.bare);
        const bool us = b > 10000;
        const char* unit = us ? "us" : "ns";
        std::printf(
            "ratio %s: %.2f (rounds %.2f..%.2f; medians %.1f %s vs %.1f %s; target <= %.1f%s)\n",
            p.label, r, ratios->low, ratios->high, us ? o / 1000 : o, unit, us ? b / 1000 : b, unit,
            p.target, r <= p.target ? "" : ", MISSED");
    }
    std::sort(g_frameSaveCpu.begin(), g_frameSaveCpu.end());
    auto cpuAt = [](double q) {
        return g_frameSaveCpu.empty() ? 0.0
                                      : g_frameSaveCpu[static_cast<size_t>(
                                            q * static_cast<double>(g_frameSaveCpu.size() - 1))] *
                                            1e6;
    };
    std::printf(
        "save() of 300 changed keys on the game thread: median %.1f us, worst %.1f us; on the "
        "thread's CPU clock over %zu saves: p99 %.1f us, p99.9 %.1f us, worst %.1f us\n",
        collector.median("BM_PrefsSaveFrame/manual_time") / 1000, g_worstFrameSave * 1e6,
        g_frameSaveCpu.size(), cpuAt(0.99), cpuAt(0.999), cpuAt(1.0));
    std::printf("allocations per getInt: %.3f\n", allocationsPerGet(false));
    std::printf("allocations per getString (short value, fits the string's own buffer): %.3f\n",
                allocationsPerGet(true));
    return 0;
}
