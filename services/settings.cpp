/*
 * Turns text from a file, the environment and the command line into ServiceSettings fields, then
 * installs the simulated services from them. All three sources go through set(), which checks a
 * value before storing it, so a refused value leaves its field alone and a later source overrides
 * an earlier one. load() carries on past bad values and reports the first, while apply() stops at
 * the first. installSimulations() takes its values when called, so settings must be complete by
 * then; the purchase settings are not used there, as the store looks them up during a purchase.
 */
#include "services/settings.h"

#include "services/notifications.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/data_file.h"
#include "engine/java_bridge.h"
#include "engine/web.h"
#include "engine/world.h"
#include "services/sharing.h"
#include "services/track_library.h"

namespace services {

namespace {

// Returns false in every case so callers can write "return fail(...)"; why may be null when the
// reason is not wanted.
bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// Accepts only a lower-case scheme, no spaces or control characters, and at least one character
// after "://".
bool isHttpAddress(std::string_view url) {
    auto starts = [&](std::string_view p) { return url.substr(0, p.size()) == p; };
    if (!(starts("http://") || starts("https://"))) return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and non-ASCII
    // text would be refused as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return url.find("://") + 3 < url.size();
}

struct EnvName {
    const char* env;
    const char* setting;
};
// Each setting must be a name that set() knows. A wrong one shows up only when its variable is
// present, as an "unknown setting" error from load().
constexpr EnvName kEnv[] = {
    {"CORVANTIS_TRACK_LIBRARY", "trackLibrary"},
    {"CORVANTIS_TRACK_CHANNEL", "trackChannel"},
    {"CORVANTIS_TRACK_SERVER", "trackServer"},
    {"CORVANTIS_TRACK_SALT_ANDROID", "trackSaltAndroid"},
    {"CORVANTIS_TRACK_SALT_IOS", "trackSaltIos"},
    {"CORVANTIS_ANALYTICS_STATUS", "analyticsStatus"},
    {"CORVANTIS_ANALYTICS_DELAY", "analyticsDelay"},
    {"CORVANTIS_EVENT_FILE_CAP", "eventFileCap"},
    {"CORVANTIS_PURCHASE", "purchaseOutcome"},
    {"CORVANTIS_PURCHASE_KILL", "purchaseKill"},
};

}  // namespace

bool ServiceSettings::set(std::string_view name, std::string_view value, std::string* why) {
    const std::string v(value);
    if (name == "trackLibrary") {
        if (v == "present") {
            trackLibrary = Library::Present;
        } else if (v == "missing") {
            trackLibrary = Library::Missing;
        } else if (v.rfind("fail:", 0) == 0 && v.size() > 5) {
            // A name the library does not have would fail nothing, and the run would pass
            // for a test of a failure that never happened.
            if (!isTrackLibraryCallName(v.substr(5)))
                return fail(why, "trackLibrary fail:<call> names no call of the library: \"" +
                                     v.substr(5) + "\"");
            // "fail:init" stores "init"; a bare "fail:" is refused with the general message. The
            // stored name has an effect only while the library is Failing, so a later "present"
            // need not clear it.
            trackLibrary = Library::Failing;
            trackFailingCall = v.substr(5);
        } else {
            return fail(why,
                        "trackLibrary must be present, missing or fail:<call>, not \"" + v + "\"");
        }
    } else if (name == "trackChannel") {
        // Empty text means no channel at all, which is different from a channel with an empty
        // name.
        if (v.empty())
            trackChannel.reset();
        else
            trackChannel = v;
    } else if (name == "trackServer") {
        // An empty address is accepted and clears one set by an earlier source.
        if (!v.empty() && !isHttpAddress(v))
            return fail(why, "trackServer must be an http or https address");
        // The address is written to the event file as it is: a password in it would be too.
        if (engine::WebClient::carriesLogin(v))
            return fail(why, "trackServer: the address carries a login");
        trackServer = v;
    } else if (name == "trackSaltAndroid") {
        trackSaltAndroid = v;
    } else if (name == "trackSaltIos") {
        trackSaltIos = v;
    } else if (name == "analyticsStatus") {
        auto status = parseDependencyStatus(v);
        if (!status) return fail(why, "analyticsStatus \"" + v + "\" is not a dependency status");
        analyticsStatus = *status;
    } else if (name == "purchaseOutcome") {
        auto outcome = parsePurchaseOutcome(v);
        if (!outcome)
            return fail(
                why, "purchaseOutcome must be approve, cancel, fail or pending, not \"" + v + "\"");
        purchaseOutcome = *outcome;
    } else if (name == "purchaseKill") {
        if (v == "never")
            purchaseKill = PurchaseKill::Never;
        else if (v == "payment")
            purchaseKill = PurchaseKill::AfterPayment;
        else if (v == "grant")
            purchaseKill = PurchaseKill::AfterGrant;
        else
            return fail(why, "purchaseKill must be never, payment or grant, not \"" + v + "\"");
    } else if (name == "analyticsDelay") {
        double seconds = -1;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
        // The whole text must be used up: "0.3s" stops at the "s" and is refused. The negated
        // range check also refuses NaN, which from_chars can parse and which would pass a plain "<
        // 0 or > 60" test.
        if (ec != std::errc() || end != v.data() + v.size() || !(seconds >= 0 && seconds <= 60))
            return fail(why, "analyticsDelay must be a number of seconds from 0 to 60");
        analyticsDelaySeconds = seconds;
    } else if (name == "eventFileCap") {
        std::uintmax_t cap = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), cap);
        // Parsed as unsigned, so "-1" is an error rather than a huge number, and a value too large
        // for the type is refused through ec.
        if (ec != std::errc() || end != v.data() + v.size() || cap < 256)
            return fail(why, "eventFileCap must be a number of bytes, at least 256");
        eventFileCap = cap;
    } else {
        return fail(why, "unknown setting \"" + std::string(name) + "\"");
    }
    return true;
}

bool ServiceSettings::load(const std::filesystem::path& dataDir, std::string* why) {
    bool ok = true;
    auto note = [&](const std::string& text) {
        // Keeps the first reason only; later problems still make the result false.
        if (ok && why) *why = text;
        ok = false;
    };
    const auto file = dataDir / "services.json";
    const engine::DataFileRead read = engine::readDataFile(file);
    // A missing file is fine and leaves the defaults. Any other read failure is noted, but the
    // environment is still applied.
    if (!read.ok() && read.status != engine::DataFileRead::Status::Missing) {
        note(read.why);
    } else if (read.ok()) {
        auto doc = nlohmann::json::parse(read.bytes, nullptr, false);
        if (!doc.is_object()) {
            note(file.string() + ": not a JSON object");
        } else {
            for (auto& [key, value] : doc.items()) {
                std::string text;
                // set() takes text, so 262144 and "262144" mean the same for eventFileCap.
                // Fractions, negative numbers and booleans are refused here, so a delay of half a
                // second has to be written as "0.5".
                if (value.is_string())
                    text = value.get<std::string>();
                else if (value.is_number_unsigned())
                    text = std::to_string(value.get<std::uintmax_t>());
                else {
                    note(file.string() + ": " + key + " must be a string");
                    continue;
                }
                std::string reason;
                if (!set(key, text, &reason)) note(file.string() + ": " + reason);
            }
        }
    }
    for (const auto& e : kEnv) {
        // A variable that exists but is empty still counts: it clears trackChannel, for example,
        // but is refused for purchaseOutcome.
        if (const char* value = std::getenv(e.env)) {
            std::string reason;
            if (!set(e.setting, value, &reason)) note(std::string(e.env) + ": " + reason);
        }
    }
    return ok;
}

// Takes one NAME=VALUE item at a time. "library=fail:init,purchase=cancel" first sets trackLibrary
// to "fail:init", then purchaseOutcome to "cancel". Items before a refused one stay applied.
bool ServiceSettings::apply(std::string_view spec, std::string* why) {
    while (!spec.empty()) {
        const auto comma = spec.find(',');
        std::string_view item = spec.substr(0, comma);
        spec = comma == std::string_view::npos ? std::string_view{} : spec.substr(comma + 1);
        // Splits at the first "=", so a value may contain further ones; it cannot contain a comma,
        // which ends the item.
        const auto eq = item.find('=');
        if (eq == std::string_view::npos) return fail(why, "expected NAME=VALUE in --services");
        const std::string_view key = item.substr(0, eq), value = item.substr(eq + 1);
        // Short names exist for these five settings only; the others are set through the file or
        // the environment.
        const char* name = key == "library"        ? "trackLibrary"
                           : key == "analytics"    ? "analyticsStatus"
                           : key == "channel"      ? "trackChannel"
                           : key == "purchase"     ? "purchaseOutcome"
                           : key == "purchasekill" ? "purchaseKill"
                                                   : nullptr;
        if (!name)
            return fail(why,
                        "--services knows library, analytics, channel, purchase and purchasekill");
        if (!set(name, value, why)) return false;
    }
    return true;
}

void installSimulations(engine::World& world, const ServiceSettings& settings,
                        const std::filesystem::path& dataDir) {
    // When the library is to be missing, nothing is put on the bridge.
    if (settings.trackLibrary != ServiceSettings::Library::Missing) {
        TrackLibraryOptions options;
        options.file = dataDir / kTrackingEventFile;
        options.cap = settings.eventFileCap;
        options.channel = settings.trackChannel;
        if (settings.trackLibrary == ServiceSettings::Library::Failing)
            options.failingCall = settings.trackFailingCall;
        installTrackLibrarySimulation(world.service<engine::JavaBridge>(), std::move(options));
    }
    // Clamped again because the field is public and can be assigned without set(). The default 0.3
    // becomes 300 ms.
    const auto delay = std::chrono::milliseconds(
        static_cast<std::int64_t>(std::clamp(settings.analyticsDelaySeconds, 0.0, 60.0) * 1000));
    // Analytics writes to its own file but shares the size limit of the tracking events.
    world.service<AnalyticsSlot>().install(std::make_shared<AnalyticsSimulation>(
        dataDir / kAnalyticsEventFile, settings.eventFileCap, settings.analyticsStatus, delay,
        &world.service<ServiceDelays>()));
    world.service<SharingSlot>().install(std::make_shared<ClipboardShare>(world));
    world.service<NotificationSlot>().install(
        std::make_shared<DesktopNotifications>(world, "Corvantis"));
}

}  // namespace services
