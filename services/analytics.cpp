#include "services/analytics.h"

#include <array>

#include "engine/world.h"

namespace services {

namespace {

constexpr std::array kStatusNames = {
    "Available",
    "UnavailableDisabled",
    "UnavailableInvalid",
    "UnavailableMissing",
    "UnavailablePermission",
    "UnavailableUpdating",
    "UnavailableUpdateRequired",
    "UnavailableOther",
};

nlohmann::json parameterJson(const std::vector<AnalyticsParameter>& params) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& p : params) std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
    return out;
}

std::string parameterText(const AnalyticsParameter& p) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>)
                return p.name + "=" + v;
            else
                return p.name + "=" + nlohmann::json(v).dump();
        },
        p.value);
}

}  // namespace

const char* dependencyStatusName(DependencyStatus status) {
    const auto i = static_cast<size_t>(status);
    return i < kStatusNames.size() ? kStatusNames[i] : "UnavailableOther";
}

std::optional<DependencyStatus> parseDependencyStatus(std::string_view name) {
    for (size_t i = 0; i < kStatusNames.size(); ++i)
        if (name == kStatusNames[i]) return static_cast<DependencyStatus>(i);
    return std::nullopt;
}

AnalyticsService* analytics(engine::World& world) {
    auto* slot = world.findService<AnalyticsSlot>();
    return slot ? slot->get() : nullptr;
}

// ---- simulation --------------------------------------------------------------------------------

std::shared_ptr<DelayWait> DelayWait::realTime(std::chrono::milliseconds delay) {
    auto w = std::make_shared<DelayWait>();
    w->until_ = std::chrono::steady_clock::now() + delay;
    return w;
}

std::shared_ptr<DelayWait> DelayWait::released() {
    auto w = std::make_shared<DelayWait>();
    w->manual_ = true;
    return w;
}

bool DelayWait::wait() {
    std::unique_lock lock(mutex_);
    if (manual_)
        cv_.wait(lock, [this] { return open_ || cancelled_; });
    else
        cv_.wait_until(lock, until_, [this] { return cancelled_; });
    return !cancelled_;
}

void DelayWait::finished() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    cv_.notify_all();
}

void DelayWait::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    cv_.notify_all();
}

void DelayWait::release() {
    std::unique_lock lock(mutex_);
    open_ = true;
    cv_.notify_all();
    cv_.wait_for(lock, std::chrono::seconds(10), [this] { return finished_ || cancelled_; });
}

ServiceDelays::ServiceDelays(engine::World& world) : world_(world) {
    hook_ = world_.addPhaseHook(engine::FramePhase::Posted, [this] { tick(); });
}

ServiceDelays::~ServiceDelays() {
    world_.removePhaseHook(hook_);
    for (auto& d : due_) d.wait->cancel();
}

std::shared_ptr<DelayWait> ServiceDelays::begin(std::chrono::milliseconds delay) {
    if (!runClock_) return DelayWait::realTime(delay);
    auto w = DelayWait::released();
    due_.push_back(
        {world_.timeState().unscaledTime + std::chrono::duration<double>(delay).count(), w});
    return w;
}

void ServiceDelays::tick() {
    const double now = world_.timeState().unscaledTime;
    // In the order begun, so answers due in one frame are posted in that order.
    std::vector<Due> ready;
    for (auto it = due_.begin(); it != due_.end();) {
        if (now + 1e-9 >= it->at) {
            ready.push_back(std::move(*it));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : ready) d.wait->release();
}

AnalyticsSimulation::AnalyticsSimulation(std::filesystem::path file, std::uintmax_t cap,
                                         DependencyStatus status, std::chrono::milliseconds delay,
                                         ServiceDelays* delays)
    : file_(std::move(file), cap), status_(status), delay_(delay), delays_(delays) {}

AnalyticsSimulation::~AnalyticsSimulation() {
    {
        std::lock_guard lock(mutex_);
        // Nobody waits for the answers any more.
        for (auto& w : waits_) w->cancel();
    }
    for (auto& t : workers_) t.join();
}

void AnalyticsSimulation::checkDependencies(CheckDone done) {
    std::lock_guard lock(mutex_);
    auto wait = delays_ ? delays_->begin(delay_) : DelayWait::realTime(delay_);
    waits_.push_back(wait);
    workers_.emplace_back([this, wait, done = std::move(done)] {
        if (!wait->wait()) return;
        file_.append({{"call", "checkDependencies"}, {"status", dependencyStatusName(status_)}});
        if (done) done(status_);
        wait->finished();
    });
}

void AnalyticsSimulation::setCollectionEnabled(bool enabled) {
    file_.append({{"call", "setCollectionEnabled"}, {"enabled", enabled}});
}

void AnalyticsSimulation::setUserProperty(std::string_view name, std::string_view value) {
    file_.append({{"call", "setUserProperty"}, {"name", name}, {"value", value}});
}

void AnalyticsSimulation::setUserId(std::string_view id) {
    file_.append({{"call", "setUserId"}, {"id", id}});
}

void AnalyticsSimulation::setSessionTimeout(std::chrono::seconds timeout) {
    file_.append({{"call", "setSessionTimeout"}, {"seconds", timeout.count()}});
}

void AnalyticsSimulation::logEvent(std::string_view name,
                                   const std::vector<AnalyticsParameter>& params) {
    nlohmann::json line = {{"call", "logEvent"}, {"event", name}};
    if (!params.empty()) line["parameters"] = parameterJson(params);
    file_.append(std::move(line));
}

void AnalyticsSimulation::resetData() {
    file_.append({{"call", "resetData"}});
}

// ---- fake --------------------------------------------------------------------------------------

void AnalyticsFake::record(std::string name, std::vector<std::string> args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(name), std::move(args)});
}

void AnalyticsFake::checkDependencies(CheckDone done) {
    std::lock_guard lock(mutex_);
    ++checks_;
    pending_ = std::move(done);
}

void AnalyticsFake::setCollectionEnabled(bool enabled) {
    record("setCollectionEnabled", {enabled ? "true" : "false"});
}
void AnalyticsFake::setUserProperty(std::string_view name, std::string_view value) {
    record("setUserProperty", {std::string(name), std::string(value)});
}
void AnalyticsFake::setUserId(std::string_view id) {
    record("setUserId", {std::string(id)});
}
void AnalyticsFake::setSessionTimeout(std::chrono::seconds timeout) {
    record("setSessionTimeout", {std::to_string(timeout.count())});
}
void AnalyticsFake::logEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) {
    std::vector<std::string> args{std::string(name)};
    for (const auto& p : params) args.push_back(parameterText(p));
    record("logEvent", std::move(args));
}
void AnalyticsFake::resetData() {
    record("resetData", {});
}

bool AnalyticsFake::answer(DependencyStatus status) {
    CheckDone done;
    {
        std::lock_guard lock(mutex_);
        done.swap(pending_);
    }
    if (!done) return false;
    done(status);
    return true;
}

std::thread AnalyticsFake::answerOnThread(DependencyStatus status) {
    return std::thread([this, status] { answer(status); });
}

int AnalyticsFake::checks() const {
    std::lock_guard lock(mutex_);
    return checks_;
}

std::vector<AnalyticsFake::Call> AnalyticsFake::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> AnalyticsFake::events() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& c : calls_)
        if (c.name == "logEvent" && !c.args.empty()) out.push_back(c.args[0]);
    return out;
}

}  // namespace services
