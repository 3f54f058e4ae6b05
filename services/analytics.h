#pragma once
// The analytics service: a dependency check answered asynchronously (on any thread), then the
// set-up calls and named events. The simulation writes what would be sent to a JSON-lines file;
// the fake records and lets a test answer the check from a thread of its choice.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "services/event_file.h"

namespace engine {
class World;
}

namespace services {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
const char* dependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> parseDependencyStatus(std::string_view name);

struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

class AnalyticsService {
  public:
    using CheckDone = std::function<void(DependencyStatus)>;
    virtual ~AnalyticsService() = default;
    // Answers once, possibly on another thread and after this call returned.
    virtual void checkDependencies(CheckDone done) = 0;
    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void setUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void setUserId(std::string_view id) = 0;
    virtual void setSessionTimeout(std::chrono::seconds timeout) = 0;
    virtual void logEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) = 0;
    virtual void resetData() = 0;
};

// The world's analytics service; null until one is installed.
class AnalyticsSlot {
  public:
    explicit AnalyticsSlot(engine::World&) {}
    AnalyticsService* get() const { return service_.get(); }
    void install(std::shared_ptr<AnalyticsService> service) { service_ = std::move(service); }

  private:
    std::shared_ptr<AnalyticsService> service_;
};
AnalyticsService* analytics(engine::World& world);

// One worker's wait for a simulated delay, shared with whoever may end it.
class DelayWait {
  public:
    // A wait of real time, over once `delay` has passed.
    static std::shared_ptr<DelayWait> realTime(std::chrono::milliseconds delay);
    // A wait that is over only when the game thread releases it.
    static std::shared_ptr<DelayWait> released();
    // Worker: blocks until the delay is over (true) or the wait is cancelled (false).
    bool wait();
    // Worker: the work that followed the wait is done (its answer posted).
    void finished();
    // Any thread: ends the wait early; wait() returns false.
    void cancel();
    // Game thread: ends the wait and blocks until the worker has finished (bounded, so a stuck
    // worker cannot hang the game).
    void release();

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool manual_ = false;
    std::chrono::steady_clock::time_point until_{};
    bool open_ = false, cancelled_ = false, finished_ = false;
};

// The clock that simulated services' delays count on. Window and real-time runs wait real
// seconds. A fast headless run plays minutes in milliseconds, so there a delay counts on the
// run's own clock: in the frame its time comes the game thread lets the worker go and waits for
// its answer to be posted, and a seeded run sees every answer in the same frame.
class ServiceDelays {
  public:
    explicit ServiceDelays(engine::World& world);
    ~ServiceDelays();
    ServiceDelays(const ServiceDelays&) = delete;
    ServiceDelays& operator=(const ServiceDelays&) = delete;
    void useRunClock(bool on) { runClock_ = on; }
    bool runClock() const { return runClock_; }
    // A wait of `delay` from now on the chosen clock.
    std::shared_ptr<DelayWait> begin(std::chrono::milliseconds delay);

  private:
    void tick();
    engine::World& world_;
    int hook_ = 0;
    bool runClock_ = false;
    struct Due {
        double at;  // run seconds
        std::shared_ptr<DelayWait> wait;
    };
    std::vector<Due> due_;
};

// Answers the check after `delay` on a worker thread with a chosen status, and appends each
// set-up call and event to its file. The delay counts on `delays`' clock; without one, on the
// real clock.
class AnalyticsSimulation : public AnalyticsService {
  public:
    AnalyticsSimulation(std::filesystem::path file, std::uintmax_t cap, DependencyStatus status,
                        std::chrono::milliseconds delay, ServiceDelays* delays = nullptr);
    ~AnalyticsSimulation() override;
    void checkDependencies(CheckDone done) override;
    void setCollectionEnabled(bool enabled) override;
    void setUserProperty(std::string_view name, std::string_view value) override;
    void setUserId(std::string_view id) override;
    void setSessionTimeout(std::chrono::seconds timeout) override;
    void logEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) override;
    void resetData() override;
    const std::filesystem::path& path() const { return file_.path(); }

  private:
    EventFile file_;
    DependencyStatus status_;
    std::chrono::milliseconds delay_;
    ServiceDelays* delays_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<DelayWait>> waits_;
    std::vector<std::thread> workers_;
};

// Records every call; the check's answer comes only when a test gives it.
class AnalyticsFake : public AnalyticsService {
  public:
    struct Call {
        std::string name;  // "setCollectionEnabled", "logEvent", ...
        std::vector<std::string> args;
    };
    void checkDependencies(CheckDone done) override;
    void setCollectionEnabled(bool enabled) override;
    void setUserProperty(std::string_view name, std::string_view value) override;
    void setUserId(std::string_view id) override;
    void setSessionTimeout(std::chrono::seconds timeout) override;
    void logEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) override;
    void resetData() override;

    // Runs the pending check's handler on the calling thread; false when none is pending.
    bool answer(DependencyStatus status);
    // The same on a new thread, returned for the test to join.
    std::thread answerOnThread(DependencyStatus status);
    int checks() const;
    std::vector<Call> calls() const;
    // Names of the events logged, in order.
    std::vector<std::string> events() const;

  private:
    void record(std::string name, std::vector<std::string> args);
    mutable std::mutex mutex_;
    CheckDone pending_;
    int checks_ = 0;
    std::vector<Call> calls_;
};

}  // namespace services
