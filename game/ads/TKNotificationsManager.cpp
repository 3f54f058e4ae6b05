/*
 * Turns a gift box request into a scheduled notification after a chain of checks: tutorial,
 * settings, switch, id and service must all agree, or the request ends without a trace.
 */
#include "game/ads/TKNotificationsManager.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/world.h"
#include "game/economy/GiftBoxTimer.h"
#include "game/economy/SettingsManager.h"
#include "game/screens/TutorialManager.h"
#include "services/notifications.h"

namespace Corvantis {

void TKNotificationsManager::onCreate() {
    Instance = this;
}

void TKNotificationsManager::onDestroy() {
    engine::releaseInstance(Instance, this);
}

void TKNotificationsManager::onPause(bool paused) {
    engine::Console::info("Application pause called");
    if (!paused) return;
    // These requests stop at the id check in SetLocalNotification. The switch is read before that
    // check, so even they can write its key.
    for (int i = 0; i < kPauseRequests; ++i) SetLocalNotification(kNoId);
}

void TKNotificationsManager::SetLocalNotification(int id) {
    if (!TutorialManager::instance || !TutorialManager::TUT_1_COMPLETE()) return;
    if (!SettingsManager::instance) return;
    // Reading the switch writes it as on when the key is missing.
    const bool on = SettingsManager::LOCALNOTIFICATION();
    if (!on || id != kGiftBoxReady) return;
    services::NotificationService* service = services::notifications(engine::World::current());
    if (!service) return;

    // Without a gift box timer the full waiting time is used. With one, the delay is the time
    // left: a target 90 seconds ahead gives 90, and one already past gives 0, not a negative
    // delay.
    double delay = GiftBoxTimer::kWaitSeconds;
    if (GiftBoxTimer* gift = GiftBoxTimer::instance.get())
        delay = std::max(0.0, gift->targetDateTime.secondsSince(engine::WallClock::now()));
    service->schedule(
        {id, DEFAULT_NOTIFICATION_CHANNEL, THEME_TEXT,
         "Your free " + BOX_TEXT + " are ready: open them for more " + CURRENCY_TEXT + "!", delay});
}

void TKNotificationsManager::ResetLocalNotification(int id) {
    if (services::NotificationService* service = services::notifications(engine::World::current()))
        service->cancel(id);
}

}  // namespace Corvantis
