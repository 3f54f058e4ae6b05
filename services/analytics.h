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

// Answers the check after `delay` on a worker thread with a chosen status, and appends each
// set-up call and event to its file.
class AnalyticsSimulation : public AnalyticsService {
  public:
    AnalyticsSimulation(std::filesystem::path file, std::uintmax_t cap, DependencyStatus status,
                        std::chrono::milliseconds delay);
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
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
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
