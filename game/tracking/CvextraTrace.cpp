/*
 * Forwards static event calls to one tracker held by the current world, and ties its set-up and
 * callbacks to a single registered component. Creation registers the component, filters the app
 * keys and then initialises the tracker. Each recording call first needs a registered front end,
 * and a once-only event must also pass a check against the stored preferences. The tracker stays
 * with the world when the front end goes, so a later front end initialises the same object again.
 */
#include "game/tracking/CvextraTrace.h"

#include <algorithm>

#include "engine/console.h"
#include "engine/world.h"

namespace Corvantis {

namespace {

// The tracker lives as long as the world: front ends come and go with scene loads.
struct TraceHolder {
    explicit TraceHolder(engine::World&) {}
    std::unique_ptr<TrackerBase> tracker;
};

// This build has no iOS path; the record is still built as the front end would hand it over.
constexpr bool kIosPlatform = false;

}  // namespace

// Only looks: with no world, no holder or no tracker it gives null and creates nothing. That lets
// onPause and onDestroy ask without bringing a tracker into being.
TrackerBase* CvextraTrace::mTrace() {
    auto* world = engine::World::currentOrNull();
    auto* holder = world ? world->findService<TraceHolder>() : nullptr;
    return holder ? holder->tracker.get() : nullptr;
}

// Creates the holder and the tracker on first use and returns the same tracker afterwards. It
// needs a current world, unlike mTrace.
TrackerBase& CvextraTrace::GetVextraTrace() {
    auto& holder = engine::World::current().service<TraceHolder>();
    if (!holder.tracker) holder.tracker = std::make_unique<AndroidTracker>();
    return *holder.tracker;
}

TrackerBase* CvextraTrace::Registered() {
    // Tested before GetVextraTrace, so an event sent with no front end does not create a tracker.
    if (!Instance()) {
        engine::Console::error("not inited!");
        return nullptr;
    }
    return &GetVextraTrace();
}

// Ordinary events pass without touching the preferences. For a once-only "shop", the first call
// finds "vextrashop" at 0, stores 1 and returns true; the next finds 1 and returns false.
bool CvextraTrace::MarkOnce(std::string_view _key, bool isUnique) {
    if (!isUnique) return true;
    const std::string key = "vextra" + std::string(_key);
    auto& prefs = engine::prefs();
    if (prefs.getInt(key, 0) != 0) return false;
    // Marked before the tracker is called: a dropped event still counts as recorded.
    prefs.setInt(key, 1);
    return true;
}

void CvextraTrace::RecordEvent(std::string_view _key, bool isUnique) {
    TrackerBase* trace = Registered();
    // The order of the two tests matters: without a tracker the key is not marked, so a once-only
    // event can still be recorded later.
    if (trace && MarkOnce(_key, isUnique)) trace->RecordEvent(_key);
}

void CvextraTrace::RecordEvent(std::string_view _key, std::int32_t _count, bool isUnique) {
    TrackerBase* trace = Registered();
    if (trace && MarkOnce(_key, isUnique)) trace->RecordEvent(_key, _count);
}

// The once-only mark depends on the key alone, so the three RecordEvent overloads share it: a key
// marked through one is refused by the others.
void CvextraTrace::RecordEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                               bool isUnique) {
    TrackerBase* trace = Registered();
    if (trace && MarkOnce(_key, isUnique)) trace->RecordEvent(_key, _dic, _count);
}

void CvextraTrace::StartEvent(std::string_view _key) {
    if (TrackerBase* trace = Registered()) trace->StartEvent(_key);
}

void CvextraTrace::EndEvent(std::string_view _key) {
    if (TrackerBase* trace = Registered()) trace->EndEvent(_key);
}

void CvextraTrace::EndEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                            double _sum) {
    if (TrackerBase* trace = Registered()) trace->EndEvent(_key, _dic, _count, _sum);
}

std::optional<std::string> CvextraTrace::GetChannel() {
    TrackerBase* trace = Registered();
    return trace ? trace->GetChannel() : std::nullopt;
}

// Strips everything but ASCII letters and digits from both keys in place, so "ab-12 c" becomes
// "ab12c". Running it again changes nothing, and the salts are left alone.
void CvextraTrace::ReplaceAppkeyFilter() {
    auto keepAlnum = [](std::string& key) {
        std::erase_if(key, [](char c) {
            return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        });
    };
    keepAlnum(appkey_ios);
    keepAlnum(appkey_android);
}

// Uses the iOS key and salt only; the other branch in onCreate hands the tracker the component
// itself. The key is copied as it stands, so ReplaceAppkeyFilter has to run first.
TrackerConfig CvextraTrace::MakeTrackerConfig() const {
    TrackerConfig c;
    c._appkey = appkey_ios;
    c._secretSalt = secertSalt_ios;
    c._starRatingMessage = rateMessage;
    c._port = tracePort;
    c._debug = m_debug;
    c._viewTrack = m_viewTrack;
    c._requiresConsent = m_requiresConsent;
    c._isTestDevice = m_isTestDevice;
    c._sendPush = m_sendPush;
    c._doNotShowAlertForNotifications = m_doNotShowAlertForNotifications;
    c._applyZeroIDFAFix = m_applyZeroIDFAFix;
    c._manualSessionHandling = m_manualSessionHandling;
    c._alwaysUsePOST = m_alwaysUsePOST;
    c._enableAppleWatch = m_enableAppleWatch;
    c._enableAttribution = m_enableAttribution;
    c._starRatingDisableAskingForEachAppVersion = m_starRatingDisableAskingForEachAppVersion;
    c._updateSessionPeriod = m_updateSessionPeriod;
    c._eventSendThreshold = m_eventSendThreshold;
    c._storeRequestsLimit = m_storeRequestsLimit;
    c._crashLogLimit = m_crashLogLimit;
    c._starRatingSessionCount = m_starRatingSessionCount;
    return c;
}

// Each field's present value serves as the default, so a key absent from the content leaves it
// unchanged. Call it before onCreate: app keys applied later would miss the filter.
void CvextraTrace::ApplyDesignerValues(const engine::AssetReader& r) {
    appkey_android = r.str("appkey_android", appkey_android);
    appkey_ios = r.str("appkey_ios", appkey_ios);
    rateMessage = r.str("rateMessage", rateMessage);
    auto count = [&](const char* key, std::int32_t def) {
        const int v = r.integer(key, def);
        // Zero is accepted; a value such as -3 is reported under its own key.
        if (v < 0) r.fail(key, "must not be negative");
        return v;
    };
    m_starRatingSessionCount = count("m_starRatingSessionCount", m_starRatingSessionCount);
    m_updateSessionPeriod = count("m_updateSessionPeriod", m_updateSessionPeriod);
    m_eventSendThreshold = count("m_eventSendThreshold", m_eventSendThreshold);
    m_storeRequestsLimit = count("m_storeRequestsLimit", m_storeRequestsLimit);
    m_crashLogLimit = count("m_crashLogLimit", m_crashLogLimit);
    struct Flag {
        const char* key;
        bool* field;
    };
    // Pairs each content key with the address of its field, so one loop reads them all. A new flag
    // needs an entry here before content can set it.
    for (const Flag& f : {
             Flag{"m_starRatingDisableAskingForEachAppVersion",
                  &m_starRatingDisableAskingForEachAppVersion},
             Flag{"m_debug", &m_debug},
             Flag{"m_viewTrack", &m_viewTrack},
             Flag{"m_requiresConsent", &m_requiresConsent},
             Flag{"m_isTestDevice", &m_isTestDevice},
             Flag{"m_sendPush", &m_sendPush},
             Flag{"m_doNotShowAlertForNotifications", &m_doNotShowAlertForNotifications},
             Flag{"m_applyZeroIDFAFix", &m_applyZeroIDFAFix},
             Flag{"m_manualSessionHandling", &m_manualSessionHandling},
             Flag{"m_alwaysUsePOST", &m_alwaysUsePOST},
             Flag{"m_enableAppleWatch", &m_enableAppleWatch},
             Flag{"m_enableAttribution", &m_enableAttribution},
         })
        *f.field = r.boolean(f.key, *f.field);
}

void CvextraTrace::onCreate() {
    // A newcomer (a scene reload brings one) goes before doing anything else, so it neither sets
    // the tracker up again nor touches the registered front end.
    if (_instance && _instance.get() != this) {
        object()->destroy();
        // registered_ is still off here, so the newcomer's later onPause and onDestroy do nothing.
        return;
    }
    object()->keepOnLoad();
    _instance = this;
    registered_.on = true;
    // Must run before Init, so the tracker is set up with the filtered keys.
    ReplaceAppkeyFilter();
    if (kIosPlatform)
        GetVextraTrace().Init(MakeTrackerConfig());
    else
        GetVextraTrace().Init(*this);
}

// The tracker's callbacks are optional, so each is tested before it is called. Resuming runs
// OnStart, pausing OnStop.
void CvextraTrace::onPause(bool paused) {
    if (!registered_.on) return;
    TrackerBase* trace = mTrace();
    if (!trace) return;
    if (paused) {
        if (trace->OnStop) trace->OnStop();
    } else if (trace->OnStart) {
        trace->OnStart();
    }
}

void CvextraTrace::onDestroy() {
    if (!registered_.on) return;
    // Cleared before the callback, so a pause or a second destroy arriving from within it is
    // ignored.
    registered_.on = false;
    // Called before the instance is released, so Instance() can still find this front end during
    // the callback.
    if (TrackerBase* trace = mTrace(); trace && trace->OnDestroy) trace->OnDestroy();
    engine::releaseInstance(_instance, this);
}

}  // namespace Corvantis
