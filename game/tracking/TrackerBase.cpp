/*
 * Implements the tracker defaults, the tracker that drives a Java library object, and the one that
 * prints to the console. For the library tracker Init comes first: it builds the object,
 * configures it and only then sets the start, stop and destroy hooks. Later operations go through
 * Call, which logs errors, down to Invoke, which does nothing while no object is held. After
 * Destroy the same check turns further calls into no-ops.
 */
#include "game/tracking/TrackerBase.h"

#include "engine/console.h"
#include "game/tracking/CvextraTrace.h"
#include "services/track_library.h"

namespace Corvantis {

using engine::Console;
using engine::JavaArgs;
using engine::JavaBridge;
using engine::JavaRef;
using engine::JavaResult;

// ---- base --------------------------------------------------------------------------------------

void TrackerBase::Warn() {
    Console::warning("Not Implement!!! Ignore it, if you are in editor");
}

// Set-up is silent by default, unlike the event calls below, so a tracker without any set-up need
// not override it.
void TrackerBase::Init(CvextraTrace&) {}
void TrackerBase::Init(const TrackerConfig&) {}
// The default for an optional operation: the event is dropped with a warning, and nothing is
// thrown.
void TrackerBase::RecordEvent(std::string_view) {
    Warn();
}
void TrackerBase::RecordEvent(std::string_view, double) {
    Warn();
}
void TrackerBase::RecordEventDuration(std::string_view, std::int32_t) {
    Warn();
}
void TrackerBase::RecordEvent(std::string_view, std::int32_t, double) {
    Warn();
}
void TrackerBase::RecordEvent(std::string_view, const Segmentation*) {
    Warn();
}
void TrackerBase::RecordEvent(std::string_view, const Segmentation*, std::int32_t, double) {
    Warn();
}
void TrackerBase::RecordEvent(std::string_view, const Segmentation*, std::int32_t, double,
                              std::int32_t) {
    Warn();
}
void TrackerBase::CancelEvent(std::string_view) {
    Warn();
}
std::optional<std::string> TrackerBase::GetChannel() {
    Warn();
    // Null tells the caller that the channel is unknown.
    return std::nullopt;
}

// ---- library bridge ----------------------------------------------------------------------------

void AndroidTracker::Init(CvextraTrace& trace) {
    JavaBridge& bridge = JavaBridge::current();
    // A second set-up makes a new library object: the one still held is let go first.
    if (_tracker) Destroy();

    // Two references are taken here, the player class and the activity, and each path out of Init
    // must release those it has obtained.
    JavaResult playerClass = bridge.findClass(JavaBridge::kPlayerClass);
    if (!playerClass.ok()) {
        Console::error(playerClass.error);
        return;
    }
    const JavaRef player = std::get<JavaRef>(playerClass.value);
    JavaResult activityField = bridge.getStatic(player, JavaBridge::kActivityField);
    // get_if gives null when the field holds something other than an object, so the test below
    // covers a failed read, a wrong type and a null reference together.
    const JavaRef* activity = std::get_if<JavaRef>(&activityField.value);
    if (!activityField.ok() || !activity || !*activity) {
        Console::error(activityField.ok() ? std::string("java.lang.NullPointerException: ") +
                                                JavaBridge::kActivityField + " is not an activity"
                                          : activityField.error);
        bridge.release(player);
        return;
    }

    // Runs the set-up steps in order and stops at the first error. It returns that error's text,
    // or an empty string on success, which lets the releases at the end run on both paths.
    auto setUp = [&]() -> std::string {
        JavaResult made = bridge.construct(services::kTrackLibraryClass, {*activity});
        if (!made.ok()) return made.error;
        _tracker = std::get<JavaRef>(made.value);
        std::string why;
        // Keeps the error text as a side effect, so each step below can test and return on one
        // line.
        auto failed = [&](const JavaResult& r) {
            why = r.error;
            return !r.ok();
        };
        if (failed(EnableCrashReporting())) return why;
        if (failed(SetLoggingEnabled(trace.m_debug))) return why;
        // Without a port the server call is skipped and the library keeps its own setting.
        if (!trace.tracePort.empty() && failed(SetServerUrl(trace.tracePort))) return why;
        if (failed(EnableParameterTamperingProtection(trace.secertSalt_android))) return why;
        // The calls above configure the object before init. The key is trimmed because surrounding
        // blanks would otherwise become part of it.
        if (failed(Invoke("init", {trimmed(trace.appkey_android)}))) return why;
        if (failed(SetHttpPostForced(trace.m_alwaysUsePOST))) return why;
        if (failed(CheckLocation())) return why;
        // Set last, so a set-up that fails earlier does not install them. They capture this, so a
        // copy of a hook must not be invoked after the tracker is gone.
        OnStart = [this] { StartTrack(); };
        OnStop = [this] { StopTrack(); };
        OnDestroy = [this] { Destroy(); };
        return {};
    };
    const std::string failure = setUp();
    if (!failure.empty()) {
        Console::error(failure);
        Console::error("vextra sdk init failed");
    }
    // Both were needed just for the set-up; the library object in _tracker is held on until
    // Destroy.
    bridge.release(*activity);
    bridge.release(player);
}

// Cuts white space at both ends and leaves inner blanks alone. For "  ab c " the first kept index
// is 2 and the last is 5, so 5 - 2 + 1 = 4 characters remain: "ab c". Text made of blanks alone
// gives an empty string.
std::string AndroidTracker::trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// The lowest step of every library call. It returns the error instead of logging it, which lets
// Init stop on it and report it once.
JavaResult AndroidTracker::Invoke(std::string_view method, JavaArgs args) {
    if (!_tracker) return {};
    return JavaBridge::current().call(_tracker, method, args);
}

JavaResult AndroidTracker::Call(std::string_view method, JavaArgs args) {
    JavaResult r = Invoke(method, std::move(args));
    if (!r.ok()) Console::error(r.error);
    return r;
}

void AndroidTracker::RecordEvent(std::string_view _key) {
    // The int literal selects the count overload. A 1.0 here would select the base's sum overload,
    // which warns and sends nothing.
    RecordEvent(_key, 1);
}

void AndroidTracker::RecordEvent(std::string_view _key, std::int32_t _count) {
    Call("recordEvent", {std::string(_key), _count});
}

void AndroidTracker::RecordEvent(std::string_view _key, const Segmentation* _dic,
                                 std::int32_t _count) {
    // Invoke would skip the call anyway; leaving here saves building the segmentation text.
    if (!_tracker) return;
    Call("recordEvent", {std::string(_key), ConvertMapToString(_dic), _count});
}

void AndroidTracker::StartEvent(std::string_view _key) {
    Call("startEvent", {std::string(_key)});
}

void AndroidTracker::EndEvent(std::string_view _key) {
    Call("endEvent", {std::string(_key)});
}

void AndroidTracker::EndEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                              double _sum) {
    if (!_tracker) return;
    Call("endEvent", {std::string(_key), ConvertMapToString(_dic), _count, _sum});
}

std::optional<std::string> AndroidTracker::GetChannel() {
    return GetReferrer();
}

bool AndroidTracker::IsInited() {
    // The left side is tested first, so asking before Init makes no library call.
    return _tracker && IsInitialized();
}

bool AndroidTracker::IsInitialized() {
    JavaResult r = Call("isInitialized", {});
    // A result of another type reads as false instead of throwing.
    const bool* value = std::get_if<bool>(&r.value);
    return r.ok() && value && *value;
}

std::optional<std::string> AndroidTracker::GetReferrer() {
    JavaResult r = Call("getReferrer", {});
    if (const auto* text = std::get_if<std::string>(&r.value); r.ok() && text) return *text;
    return std::nullopt;
}

JavaResult AndroidTracker::EnableCrashReporting() {
    return Invoke("enableCrashReporting", {});
}
JavaResult AndroidTracker::SetLoggingEnabled(bool value) {
    return Invoke("setLoggingEnabled", {value});
}
JavaResult AndroidTracker::SetServerUrl(const std::string& value) {
    return Invoke("setServerURL", {value});
}
JavaResult AndroidTracker::EnableParameterTamperingProtection(const std::string& salt) {
    // An empty salt makes no library call, and Init goes on with the next step.
    if (salt.empty()) return {};
    return Invoke("enableParameterTamperingProtection", {salt});
}
JavaResult AndroidTracker::SetHttpPostForced(bool isItForced) {
    return Invoke("setHttpPostForced", {isItForced});
}
JavaResult AndroidTracker::CheckLocation() {
    return Invoke("checkLocation", {});
}
// Run from a hook, with no caller to take an error, so it uses Call, which logs it. The same holds
// for StopTrack.
void AndroidTracker::StartTrack() {
    Call("start", {});
}
void AndroidTracker::StopTrack() {
    Call("stop", {});
}

void AndroidTracker::Destroy() {
    if (_tracker) JavaBridge::current().release(_tracker);
    // Clearing the reference makes a second Destroy harmless and keeps later calls away from the
    // released object. The hooks stay set, but they then do nothing.
    _tracker = {};
}

// Joins the pairs as key=value; in the map's key order: level 3 and mode hard give
// "level=3;mode=hard;". Null and an empty map both give an empty string. Separators inside keys or
// values are written as they are.
std::string AndroidTracker::ConvertMapToString(const Segmentation* segmentation) {
    if (!segmentation) return {};
    _stringBuilder.clear();
    for (const auto& [key, value] : *segmentation) {
        _stringBuilder += key;
        _stringBuilder += '=';
        _stringBuilder += value;
        _stringBuilder += ';';
    }
    return _stringBuilder;
}

// ---- console only ------------------------------------------------------------------------------

void EditorTracker::RecordEvent(std::string_view) {}
// Key "start" with count 2 prints "RecordEvent[ key:start count:2]".
void EditorTracker::RecordEvent(std::string_view _key, std::int32_t _count) {
    Console::info("RecordEvent[ key:" + std::string(_key) + " count:" + std::to_string(_count) +
                  "]");
}
void EditorTracker::RecordEvent(std::string_view, const Segmentation*, std::int32_t) {
    Console::info("RecordEvent From Editor");
}
// The empty overrides here replace the base versions so that these calls do not print the warning.
void EditorTracker::RecordEvent(std::string_view, double) {}
void EditorTracker::RecordEventDuration(std::string_view, std::int32_t) {}
void EditorTracker::RecordEvent(std::string_view, std::int32_t, double) {}
void EditorTracker::RecordEvent(std::string_view, const Segmentation*) {}
void EditorTracker::RecordEvent(std::string_view, const Segmentation*, std::int32_t, double) {}
void EditorTracker::RecordEvent(std::string_view, const Segmentation*, std::int32_t, double,
                                std::int32_t) {}
void EditorTracker::StartEvent(std::string_view _key) {
    Console::info("StartEvent" + std::string(_key));
}
void EditorTracker::EndEvent(std::string_view _key) {
    Console::info("EndEvent" + std::string(_key));
}
void EditorTracker::EndEvent(std::string_view, const Segmentation*, std::int32_t, double) {}
void EditorTracker::CancelEvent(std::string_view) {}

}  // namespace Corvantis
