#pragma once
// The free gift box of the unit store: ready once an hour from level 5. Keeps the ready time
// under "giftboxTime", the gift button's label ("FREE" or the time left) and raises the store
// badge when the gift becomes ready. A missing or unreadable time means the gift is ready.
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace Corvantis {

class GiftBoxTimer : public engine::ComponentOf<GiftBoxTimer> {
  public:
    GiftBoxTimer() { setWantsUpdate(false); }

    static inline engine::Handle<GiftBoxTimer> instance;
    static constexpr const char* kGiftBoxTimeKey = "giftboxTime";
    static constexpr double kWaitSeconds = 3600;
    static constexpr int kFromLevelNo = 5;
    static constexpr int kReadyNotification = 23;

    double remaingSeconds = 0;
    bool giftAvailable = true;
    engine::Handle<engine::Text> giftBoxText;
    engine::Handle<engine::Button> giftBoxButton;
    engine::DateTime targetDateTime;

    // Reads the stored ready time again: time left, readiness and the badge.
    void CheckTimer();
    // A gift was claimed: the next one in an hour.
    void ResetTimer();
    engine::Routine GiftBoxTimerWorker();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(giftBoxText);
        m.remap(giftBoxButton);
    }
};

}  // namespace Corvantis
