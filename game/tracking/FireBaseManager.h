#pragma once
// Analytics front end. Until the analytics service exists, event names are only recorded.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace Corvantis {

class FireBaseManager : public engine::ComponentOf<FireBaseManager> {
  public:
    FireBaseManager() { wantsUpdate = false; }
    static inline engine::Handle<FireBaseManager> instance;
    // Works without an instance: events are dropped when none exists.
    static void LogScreen(std::string_view eventName);
    // Every name logged while an instance existed, for tests.
    std::vector<std::string> logged;

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace Corvantis
