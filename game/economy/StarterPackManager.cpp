/*
 * Keeps the offer's end time as text in preferences and counts it down between shop refreshes.
 * UpdateStarterPack turns the stored end into remainingSeconds and switches on onUpdate, which
 * then subtracts frame time without reading the clock. At zero onUpdate switches itself off until
 * the next refresh.
 */
#include "game/economy/StarterPackManager.h"

#include "engine/world.h"
#include "game/board/NumberText.h"
#include "game/economy/Coin2XManager.h"

namespace Corvantis {

namespace {
constexpr double kSecondsPerHour = 3600;
}

bool StarterPackManager::StarterPackBought() {
    return engine::prefs().hasKey(kBoughtKey);
}

void StarterPackManager::setStarterPackBought(bool value) {
    if (value)
        engine::prefs().setInt(kBoughtKey, 1);
    else
        engine::prefs().deleteKey(kBoughtKey);
}

void StarterPackManager::onCreate() {
    engine::claimInstance(instance, this);
}

void StarterPackManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

void StarterPackManager::SaveStarterPackEndTime() {
    targetDateTime = engine::WallClock::now().addSeconds(hoursToShowFor * kSecondsPerHour);
    engine::prefs().setString(kTimeKey, targetDateTime.toText());
}

void StarterPackManager::UpdateStarterPack() {
    const engine::DateTime now = engine::WallClock::now();
    // Not stored until the shop first shows the offer; an unreadable time reads the same way.
    targetDateTime = Coin2XManager::StoredTime(kTimeKey).value_or(
        now.addSeconds(hoursToShowFor * kSecondsPerHour));
    remainingSeconds = targetDateTime.secondsSince(now);
    starterPackAvailable = true;
    // One second or less counts as run out: 0.5 left starts a new 7200-second window, while 1.5 is
    // left to count down to zero.
    if (remainingSeconds > 1) return;
    remainingSeconds = kRenewSeconds;
    targetDateTime = now.addSeconds(kRenewSeconds);
    engine::prefs().setString(kTimeKey, targetDateTime.toText());
}

void StarterPackManager::onUpdate() {
    if (!starterPackAvailable || StarterPackBought()) return;
    // Any drift from the wall clock lasts until the next UpdateStarterPack, which computes the
    // remainder from the stored end again.
    remainingSeconds -= engine::Time::deltaTime();
    const std::string& left = timeLeft_.of(remainingSeconds);
    if (engine::Text* t = timeText.get()) t->text = left;
    if (engine::Text* t = timeText2.get()) t->text = left;
    if (remainingSeconds <= 0) {
        // Just hides the button; the renewal is left to the next refresh.
        if (engine::Object* button = starterPackButton.get()) button->setActive(false);
        starterPackAvailable = false;
    }
}

}  // namespace Corvantis
