/*
 * Declares the tracker interface and its two implementations, so that calling code can hold either
 * behind the base type. A caller sets a tracker up, sends events through the overloads, and
 * invokes the three hooks when the application's state changes. The base leaves the core event
 * calls abstract and gives the others a warning default, so a tracker overrides just what it
 * supports. The library tracker owns a Java reference between Init and Destroy, while the console
 * one holds no state of its own.
 */
#pragma once
// What the tracking front end talks to: the tracker interface, its configuration record and the
// two trackers (the library bridge and the console-only one).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/java_bridge.h"

namespace Corvantis {

// A forward declaration is enough here, as the header uses the class by reference.
class CvextraTrace;

// An event's segmentation; null means none.
using Segmentation = std::map<std::string, std::string>;

// Plain values with every switch off and every number zero until the caller fills them in. The
// base Init that takes this record ignores it.
struct TrackerConfig {
    std::string _appkey, _secretSalt, _starRatingMessage, _port;
    bool _debug = false, _viewTrack = false, _requiresConsent = false, _isTestDevice = false,
         _sendPush = false, _doNotShowAlertForNotifications = false, _applyZeroIDFAFix = false,
         _manualSessionHandling = false, _alwaysUsePOST = false, _enableAppleWatch = false,
         _enableAttribution = false, _starRatingDisableAskingForEachAppVersion = false;
    std::int32_t _updateSessionPeriod = 0, _eventSendThreshold = 0, _storeRequestsLimit = 0,
                 _crashLogLimit = 0, _starRatingSessionCount = 0;
};

// The hooks start out empty, and calling an empty std::function throws std::bad_function_call, so
// test a hook before invoking it. EditorTracker sets none of them.
class TrackerBase {
  public:
    // Virtual so that a tracker can be deleted through a pointer to this base.
    virtual ~TrackerBase() = default;
    // Not copyable: a copied hook would still point at the tracker it was made for, and a copied
    // library reference could be released twice.
    TrackerBase(const TrackerBase&) = delete;
    TrackerBase& operator=(const TrackerBase&) = delete;

    // Set by a tracker once it is ready; the front end invokes them on resume, pause, destroy.
    std::function<void()> OnStart, OnStop, OnDestroy;

    virtual void Init(CvextraTrace& trace);
    virtual void Init(const TrackerConfig& _param);
    virtual void RecordEvent(std::string_view _key);
    // The type of the number picks the overload: RecordEvent(key, 2) is a count, while
    // RecordEvent(key, 2.0) is a sum. Callers should keep the types exact, since a tracker may
    // support one and merely warn on the other.
    virtual void RecordEvent(std::string_view _key, std::int32_t _count) = 0;
    virtual void RecordEvent(std::string_view _key, double _sum);
    virtual void RecordEventDuration(std::string_view _key, std::int32_t _duration);
    virtual void RecordEvent(std::string_view _key, std::int32_t _count, double _sum);
    virtual void RecordEvent(std::string_view _key, const Segmentation* _dic);
    virtual void RecordEvent(std::string_view _key, const Segmentation* _dic,
                             std::int32_t _count) = 0;
    virtual void RecordEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                             double _sum);
    virtual void RecordEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                             double _sum, std::int32_t _duration);
    // Start and end are matched by key alone; no token is handed out.
    virtual void StartEvent(std::string_view _key) = 0;
    virtual void EndEvent(std::string_view _key) = 0;
    virtual void EndEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                          double _sum) = 0;
    virtual void CancelEvent(std::string_view _key);
    // The install channel; empty (null) when unknown.
    virtual std::optional<std::string> GetChannel();

  protected:
    // Needed because the deleted copy constructor suppresses the implicit default one. Protected,
    // as the class serves just as a base.
    TrackerBase() = default;
    static void Warn();
};

// Forwards every operation to the tracking library through the Java bridge.
class AndroidTracker : public TrackerBase {
  public:
    // Holds no library object until Init succeeds in making one. Overriding one overload hides the
    // base's others of that name, so the using lines bring them back; those not overridden below,
    // such as the sum and duration forms, warn and send nothing.
    AndroidTracker() = default;
    using TrackerBase::EndEvent;
    using TrackerBase::Init;
    using TrackerBase::RecordEvent;

    void Init(CvextraTrace& trace) override;
    void RecordEvent(std::string_view _key) override;
    void RecordEvent(std::string_view _key, std::int32_t _count) override;
    void RecordEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count) override;
    void StartEvent(std::string_view _key) override;
    void EndEvent(std::string_view _key) override;
    void EndEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                  double _sum) override;
    std::optional<std::string> GetChannel() override;

    // True when an object is held and the library itself reports that it is initialized.
    bool IsInited();
    std::string ConvertMapToString(const Segmentation* segmentation);

  private:
    bool IsInitialized();
    std::optional<std::string> GetReferrer();
    // The set-up calls give the thrown text back to Init, which reports it.
    engine::JavaResult EnableCrashReporting();
    engine::JavaResult SetLoggingEnabled(bool value);
    engine::JavaResult SetServerUrl(const std::string& value);
    engine::JavaResult EnableParameterTamperingProtection(const std::string& salt);
    engine::JavaResult SetHttpPostForced(bool isItForced);
    engine::JavaResult CheckLocation();
    void StartTrack();
    void StopTrack();
    void Destroy();
    static std::string trimmed(const std::string& text);
    // One call on the library object; nothing without one. Call also logs a thrown error.
    engine::JavaResult Invoke(std::string_view method, engine::JavaArgs args);
    // Takes the arguments by value and moves them on to Invoke. Text is passed as std::string, so
    // the arguments do not depend on the caller's view.
    engine::JavaResult Call(std::string_view method, engine::JavaArgs args);

    // Owned here: set during Init and released in Destroy, which Init also calls before it makes
    // another. Empty means that library calls are skipped.
    engine::JavaRef _tracker;
    // Reused between conversions to save allocations and cleared at the start of each, so two
    // conversions on one tracker must not overlap.
    std::string _stringBuilder;
};

// Writes the calls to the console only.
class EditorTracker : public TrackerBase {
  public:
    using TrackerBase::EndEvent;
    using TrackerBase::RecordEvent;
    // Only the count, start and end forms and the segmentation form with a count print something;
    // the other overrides are silent. GetChannel is not overridden, so it warns and returns null.
    void RecordEvent(std::string_view _key) override;
    void RecordEvent(std::string_view _key, std::int32_t _count) override;
    void RecordEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count) override;
    void RecordEvent(std::string_view _key, double _sum) override;
    void RecordEventDuration(std::string_view _key, std::int32_t _duration) override;
    void RecordEvent(std::string_view _key, std::int32_t _count, double _sum) override;
    void RecordEvent(std::string_view _key, const Segmentation* _dic) override;
    void RecordEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                     double _sum) override;
    void RecordEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                     double _sum, std::int32_t _duration) override;
    void StartEvent(std::string_view _key) override;
    void EndEvent(std::string_view _key) override;
    void EndEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                  double _sum) override;
    void CancelEvent(std::string_view _key) override;
};

}  // namespace Corvantis
