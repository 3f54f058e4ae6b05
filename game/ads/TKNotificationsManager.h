#pragma once
// Local notifications. Until the notification service exists, requests and cancels are only
// recorded by id.
#include <vector>

#include "engine/object.h"

namespace Corvantis {

class TKNotificationsManager : public engine::ComponentOf<TKNotificationsManager> {
  public:
    TKNotificationsManager() { wantsUpdate = false; }
    static inline engine::Handle<TKNotificationsManager> instance;

    void SetLocalNotification(int id) { requested.push_back(id); }
    void ResetLocalNotification(int id) { cancelled.push_back(id); }
    std::vector<int> requested, cancelled;

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace Corvantis
