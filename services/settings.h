#pragma once
// Settings of the outside services, read from outside the repository: the file "services.json"
// in the data folder, then environment variables, then the command line. Nothing here is
// written back, so secrets (the tracking salts) stay where the operator put them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/analytics.h"
#include "services/purchases/purchase_service.h"

namespace engine {
class World;
}

namespace services {

struct ServiceSettings {
    explicit ServiceSettings(engine::World&) {}
    ServiceSettings() = default;

    enum class Library { Present, Missing, Failing };
    Library trackLibrary = Library::Present;
    std::string trackFailingCall;             // with Failing: the call that throws
    std::optional<std::string> trackChannel;  // the install channel; none by default
    std::string trackServer;                  // http(s) address of the tracking server
    std::string trackSaltAndroid, trackSaltIos;
    DependencyStatus analyticsStatus = DependencyStatus::Available;
    double analyticsDelaySeconds = 0.3;  // real seconds before the check answers
    std::uintmax_t eventFileCap = 256 * 1024;
    // Headless purchases: what the simulated store answers.
    PurchaseOutcome purchaseOutcome = PurchaseOutcome::Approve;
    // The simulated store kills the game (SIGKILL) at one moment of a purchase, so a check can
    // see what a crash there leaves: once the payment is on disk, or once the game has granted
    // and saved it but before the store hears that it is done.
    enum class PurchaseKill { Never, AfterPayment, AfterGrant };
    PurchaseKill purchaseKill = PurchaseKill::Never;

    // Reads dataDir/services.json when it exists, then the environment. False with the reason
    // for a value that cannot be used (the value is left as it was).
    bool load(const std::filesystem::path& dataDir, std::string* why);
    // One setting by name ("trackLibrary", "analyticsStatus", ...).
    bool set(std::string_view name, std::string_view value, std::string* why);
    // The command line's form: "library=missing", "library=fail:init", "analytics=NAME",
    // "channel=TEXT", "purchase=approve|cancel|fail|pending",
    // "purchasekill=never|payment|grant", comma-separated.
    bool apply(std::string_view spec, std::string* why);
};

inline constexpr const char* kTrackingEventFile = "tracking-events.jsonl";
inline constexpr const char* kAnalyticsEventFile = "analytics-events.jsonl";

// Installs the simulations the settings choose: the tracking library on the world's Java bridge
// (unless it is to be missing) and the analytics service, both writing under dataDir, and the
// clipboard share.
void installSimulations(engine::World& world, const ServiceSettings& settings,
                        const std::filesystem::path& dataDir);

}  // namespace services
