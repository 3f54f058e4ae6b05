#pragma once
// The store button's badge for new units in the store. Until the unit store exists it only
// records that it was asked to show.
#include "engine/object.h"

namespace Corvantis {

class StoreChangeIcon : public engine::ComponentOf<StoreChangeIcon> {
  public:
    StoreChangeIcon() { wantsUpdate = false; }
    static inline engine::Handle<StoreChangeIcon> Instance;
    // The badge on the store button; none reads as not showing.
    engine::Handle<engine::Object> storeChangeIcon;
    int showCalls = 0;
    bool lastValue = false;
    void ShowStoreChangeIcon(bool val) {
        ++showCalls;
        lastValue = val;
    }

    void onCreate() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override { m.remap(storeChangeIcon); }
};

}  // namespace Corvantis
