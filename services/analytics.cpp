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

AnalyticsSimulation::AnalyticsSimulation(std::filesystem::path file, std::uintmax_t cap,
                                         DependencyStatus status, std::chrono::milliseconds delay)
    : file_(std::move(file), cap), status_(status), delay_(delay) {}

AnalyticsSimulation::~AnalyticsSimulation() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

void AnalyticsSimulation::checkDependencies(CheckDone done) {
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, done = std::move(done)] {
        {
            std::unique_lock lock(mutex_);
            // Woken early only when the service goes away; then nobody waits for the answer.
            if (wake_.wait_for(lock, delay_, [this] { return stopping_; })) return;
        }
        file_.append({{"call", "checkDependencies"}, {"status", dependencyStatusName(status_)}});
        if (done) done(status_);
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
