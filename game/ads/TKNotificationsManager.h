#pragma once
// Local notifications: the gift box asks for one when it restarts, the settings switch cancels
// them, and pausing the game asks again. Requests go to the notification service only once the
// first part of the tutorial is done and while the player keeps notifications on.
#include <string>

#include "engine/object.h"

namespace Corvantis {

class TKNotificationsManager : public engine::ComponentOf<TKNotificationsManager> {
  public:
    TKNotificationsManager() { setWantsUpdate(false); }

    // Set by the newest one; there is no duplicate check.
    static inline engine::Handle<TKNotificationsManager> Instance;

    // The gift box is ready again.
    static constexpr int kGiftBoxReady = 23;
    // The pause step's requests, which carry no id of their own and schedule nothing.
    static constexpr int kNoId = 0;
    static constexpr int kPauseRequests = 4;

    std::string DEFAULT_NOTIFICATION_CHANNEL = "TKDefaultChannel";
    std::string THEME_TEXT = "Plants";
    std::string CURRENCY_TEXT = "Coins";
    std::string LAND_TEXT = "Land";
    std::string BOX_TEXT = "Crates";

    void SetLocalNotification(int id);
    void ResetLocalNotification(int id);

    void onCreate() override;
    void onDestroy() override;
    void onPause(bool paused) override;
};

}  // namespace Corvantis
