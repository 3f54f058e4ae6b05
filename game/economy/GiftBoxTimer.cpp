/*
 * Runs the wait for the free gift against a stored target time. The check derives the wait from
 * the wall clock, at start, on resume and after a reset, and a once-a-second routine counts it
 * down between checks and updates the label. Both raise the store badge when the gift is ready,
 * from a set level number on.
 */
#include "game/economy/GiftBoxTimer.h"

#include <cmath>

#include "engine/world.h"
#include "game/ads/TKNotificationsManager.h"
#include "game/board/LevelManager.h"
#include "game/board/NumberText.h"
#include "game/economy/Coin2XManager.h"
#include "game/economy/StoreChangeIcon.h"

namespace Corvantis {

namespace {

// Without a level manager the player counts as being on level 1.
int levelNo() {
    LevelManager* levels = LevelManager::instance.get();
    return levels ? levels->currentLevel().levelNo : 1;
}

// The badge is raised when its object is not already showing; no badge object reads as hidden.
void raiseBadge() {
    StoreChangeIcon* icon = StoreChangeIcon::Instance.get();
    if (!icon) return;
    engine::Object* badge = icon->storeChangeIcon.get();
    if (!badge || !badge->activeInHierarchy()) icon->ShowStoreChangeIcon(true);
}

}  // namespace

void GiftBoxTimer::onCreate() {
    engine::claimInstance(instance, this);
}

void GiftBoxTimer::onDestroy() {
    engine::releaseInstance(instance, this);
}

void GiftBoxTimer::onStart() {
    // Runs before the routine so that its first pass already has the remaining time and
    // availability.
    CheckTimer();
    startRoutine(GiftBoxTimerWorker());
}

void GiftBoxTimer::CheckTimer() {
    const engine::DateTime now = engine::WallClock::now();
    // A missing or unreadable time becomes now, which leaves zero seconds and makes the gift
    // available at once.
    targetDateTime = Coin2XManager::StoredTime(kGiftBoxTimeKey).value_or(now);
    // A clock set back cannot make the wait longer than an hour.
    if (targetDateTime.secondsSince(now) > kWaitSeconds) {
        targetDateTime = now.addSeconds(kWaitSeconds);
        engine::prefs().setString(kGiftBoxTimeKey, targetDateTime.toText());
    }
    remaingSeconds = targetDateTime.secondsSince(now);
    if (remaingSeconds > 0) {
        giftAvailable = false;
        return;
    }
    giftAvailable = true;
    if (levelNo() >= kFromLevelNo) raiseBadge();
}

void GiftBoxTimer::ResetTimer() {
    targetDateTime = engine::WallClock::now().addSeconds(kWaitSeconds);
    // Must be stored before the check below, which reads the target back from the store and sets
    // the remaining seconds from it.
    engine::prefs().setString(kGiftBoxTimeKey, targetDateTime.toText());
    if (TKNotificationsManager* n = TKNotificationsManager::Instance.get())
        n->SetLocalNotification(kReadyNotification);
    giftAvailable = false;
    CheckTimer();
}

engine::Routine GiftBoxTimer::GiftBoxTimerWorker() {
    for (;;) {
        // Below this level the label and the countdown both stand still; the next check recomputes
        // the time from the clock.
        if (levelNo() >= kFromLevelNo) {
            engine::Text* label = giftBoxText.get();
            if (engine::Button* button = giftBoxButton.get()) button->interactable = true;
            if (giftAvailable) {
                if (label) label->text = "FREE";
            } else {
                // From 3600 the first pass gives 3599, whose remainder by 15 is 14, so "FREE"
                // shows; at 3590 the remainder is 5 and the time shows.
                remaingSeconds -= 1;
                // Within every 15 s: "FREE" for about 9 s, the time left for about 6.
                if (label)
                    label->text = std::fmod(remaingSeconds, 15.0) >= 6
                                      ? "FREE"
                                      : NumberText::ToTimeString(remaingSeconds);
                // Runs after the label is set, so "FREE" for an available gift appears on the next
                // pass. Availability then skips this branch, so the badge is raised once per
                // countdown here.
                if (remaingSeconds <= 0) {
                    giftAvailable = true;
                    raiseBadge();
                }
            }
        }
        co_await engine::WaitSeconds(1);
    }
}

}  // namespace Corvantis
