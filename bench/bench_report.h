#pragma once
// What the benchmark programs share: a reporter that keeps the time of every run, and the
// ratios made from those times. Each program prints its own lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Prints as the console reporter does, or not at all, and keeps each run's real time per
// iteration in nanoseconds, by benchmark name and in run order.
class TimeCollector : public benchmark::ConsoleReporter {
  public:
    enum class Show { Everything, ContextOnce, Nothing };

    explicit TimeCollector(Show show = Show::Everything, OutputOptions options = OO_Defaults)
        : ConsoleReporter(options), show_(show) {}

    bool ReportContext(const Context& context) override {
        if (show_ == Show::Nothing || (show_ == Show::ContextOnce && contextShown_)) return true;
        contextShown_ = true;
        return ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        if (show_ != Show::Nothing) ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration && r.iterations > 0)
                times_[r.benchmark_name()].push_back(
                    r.GetAdjustedRealTime() *
                    (1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit)));
    }

    // Empty when the benchmark never ran.
    const std::vector<double>& times(const std::string& name) const {
        static const std::vector<double> none;
        const auto it = times_.find(name);
        return it == times_.end() ? none : it->second;
    }

    std::optional<double> last(const std::string& name) const {
        const auto& t = times(name);
        if (t.empty()) return std::nullopt;
        return t.back();
    }

    double median(const std::string& name) const;

  private:
    Show show_;
    bool contextShown_ = false;
    std::map<std::string, std::vector<double>> times_;
};

// 0 when there is nothing to take the median of.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size();
    return m % 2 ? v[m / 2] : (v[m / 2 - 1] + v[m / 2]) / 2;
}

inline double TimeCollector::median(const std::string& name) const {
    return bench::median(times(name));
}

// Runs the one benchmark of that name.
inline void runOnly(benchmark::BenchmarkReporter& reporter, const std::string& name) {
    benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "$");
}

// The latest times of a benchmark and of the bare one it is measured against.
struct Pair {
    double ours;
    double bare;
    double ratio() const { return ours / bare; }
};

// Says so on stderr when either did not run, or the bare one took no time.
inline std::optional<Pair> latestPair(const TimeCollector& c, const std::string& ours,
                                      const std::string& bare) {
    const auto o = c.last(ours);
    const auto b = c.last(bare);
    if (!o || !b || *b <= 0) {
        std::fprintf(stderr, "both benchmarks must run to give a ratio\n");
        return std::nullopt;
    }
    return Pair{*o, *b};
}

// The two benchmarks ran in turns; a round's ratio compares the runs that sat side by side.
struct RoundRatios {
    double median;
    double low;
    double high;
};

// None when no round has both times (a round whose bare run took no time is left out).
inline std::optional<RoundRatios> roundRatios(const std::vector<double>& ours,
                                              const std::vector<double>& bare) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < bare.size(); ++i)
        if (bare[i] > 0) ratios.push_back(ours[i] / bare[i]);
    if (ratios.empty()) return std::nullopt;
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return RoundRatios{median(ratios), *low, *high};
}

}  // namespace bench
