#pragma once
// The game's front end to the event-tracking library: holds the library's settings, sets the
// tracker up at creation, passes pause, resume and destroy on to it, and records events from
// anywhere through its static operations. Once-only events are remembered under "vextra" + key.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/object.h"
#include "game/tracking/TrackerBase.h"

namespace Corvantis {

class CvextraTrace : public engine::ComponentOf<CvextraTrace> {
  public:
    CvextraTrace() { setWantsUpdate(false); }

    std::string appkey_ios;
    std::string appkey_android;
    // The tracking server's address and the salts are settings, empty unless the operator gives
    // them; empty values skip their set-up calls.
    std::string tracePort;
    std::string secertSalt_ios;
    std::string secertSalt_android;
    std::string rateMessage = "Would you rate the app?";
    std::int32_t m_starRatingSessionCount = 5;
    bool m_starRatingDisableAskingForEachAppVersion = true;
    bool m_debug = false;
    bool m_viewTrack = false;
    bool m_requiresConsent = false;
    bool m_isTestDevice = false;
    bool m_sendPush = false;
    bool m_doNotShowAlertForNotifications = false;
    bool m_applyZeroIDFAFix = true;
    bool m_manualSessionHandling = true;
    bool m_alwaysUsePOST = true;
    bool m_enableAppleWatch = false;
    bool m_enableAttribution = false;
    std::int32_t m_updateSessionPeriod = 60;
    std::int32_t m_eventSendThreshold = 5;
    std::int32_t m_storeRequestsLimit = 500;
    std::int32_t m_crashLogLimit = 5;

    // The registered front end, or null.
    static CvextraTrace* Instance() { return _instance.get(); }
    // The tracker of the current world (it outlives front ends); null before the first.
    static TrackerBase* mTrace();

    static void RecordEvent(std::string_view _key, bool isUnique = false);
    static void RecordEvent(std::string_view _key, std::int32_t _count, bool isUnique = false);
    static void RecordEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                            bool isUnique = false);
    static void StartEvent(std::string_view _key);
    static void EndEvent(std::string_view _key);
    static void EndEvent(std::string_view _key, const Segmentation* _dic, std::int32_t _count,
                         double _sum);
    static std::optional<std::string> GetChannel();

    // The iOS record, filled from this component's values.
    TrackerConfig MakeTrackerConfig() const;
    // Designer values from content (the "CvextraTrace" object of tracking.json).
    void ApplyDesignerValues(const engine::AssetReader& values);

    void onCreate() override;
    void onDestroy() override;
    void onPause(bool paused) override;

  private:
    static TrackerBase& GetVextraTrace();
    // Null, after "not inited!", when no front end is registered.
    static TrackerBase* Registered();
    // False when a once-only event was already recorded; marks it otherwise.
    static bool MarkOnce(std::string_view _key, bool isUnique);
    void ReplaceAppkeyFilter();

    // Set while this is the registered front end; a copy (of a template) starts unregistered.
    struct UncopiedFlag {
        bool on = false;
        UncopiedFlag() = default;
        UncopiedFlag(const UncopiedFlag&) {}
        UncopiedFlag& operator=(const UncopiedFlag&) { return *this; }
    };
    static inline engine::Handle<CvextraTrace> _instance;
    UncopiedFlag registered_;
};

}  // namespace Corvantis
