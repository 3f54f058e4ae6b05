#include "game/economy/Coin2XManager.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/board/BoxManager.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/NumberText.h"
#include "game/economy/EarningsScreen.h"
#include "game/economy/GiftBoxTimer.h"
#include "game/economy/StarterPackManager.h"
#include "game/economy/WelcomeBackScreen.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/TutorialManager.h"
#include "game/tracking/FireBaseManager.h"

namespace Corvantis {

namespace {

using engine::DateTime;
using engine::WallClock;

constexpr double kSecondsPerHour = 3600;

void showMessage(std::string_view title, std::string_view message) {
    GUIManager* gui = GUIManager::Instance();
    if (!gui) return;
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    if (engine::Object* top = gui->CURRENTPANEL())
        if (auto* panel = top->getComponent<MessagePanel>()) panel->ShowMessage(title, message, "");
}

void addCoins(double amount) {
    if (GameData* data = DataProvider::data()) data->setPlayerCoins(data->playerCoins() + amount);
}

bool welcomeBackOnTop() {
    GUIManager* gui = GUIManager::Instance();
    return gui && gui->CURRENTSCREENNAME() == ScreenId::WelcomeBack;
}

}  // namespace

// ---- the welcome-back offer ---------------------------------------------------------------------
void EarningsReward::Confirm(std::shared_ptr<EarningsReward> self) {
    // Already paid: the button only closes the panel.
    if (paid) {
        if (welcomeBackOnTop()) GUIManager::Instance()->Back();
        return;
    }
    AdsControl* ads = AdsControl::Instance();
    if (ads && ads->GetRewardAvailable()) {
        ads->PlayDelegateRewardVideo([self](bool) { self->GrantDoubled(); });
    } else {
        ReportNoVideo();
    }
}

void EarningsReward::pay(double coins) {
    paid = true;
    addCoins(coins);
    EarningsScreen::RecordWelcomeBackPaid(coins);
    auto& prefs = engine::prefs();
    if (stored) {
        prefs.deleteKey(Coin2XManager::kUnpaidOfferKey);
        stored = false;
    }
    // The coins and the end of the stored offer reach the disk together, so a kill right after
    // this neither loses them nor offers them again.
    prefs.save();
}

void EarningsReward::Cancel() {
    if (!paid) pay(reward);
    if (GUIManager* gui = GUIManager::Instance()) gui->Back();
}

void EarningsReward::GrantDoubled() {
    // A video that ends after the offer was collected pays nothing.
    if (paid) return;
    FireBaseManager::LogScreen("DoubleRewardEarned");
    pay(reward * 2);
    // Only the offer itself is closed, never a screen opened over it since.
    if (welcomeBackOnTop()) GUIManager::Instance()->Back();
    showMessage("DOUBLED", "Ammount Earned : " +
                               NumberText::ToShortHandString(static_cast<float>(reward * 2)));
}

void EarningsReward::ReportNoVideo() {
    showMessage("VIDEO NOT AVAILABLE", "TRY AGAIN LATER !");
    FireBaseManager::LogScreen("VideoNotAvailableDoubleReward");
}

// ---- the manager --------------------------------------------------------------------------------
std::optional<DateTime> Coin2XManager::StoredTime(std::string_view key) {
    auto& prefs = engine::prefs();
    if (!prefs.hasKey(key)) return std::nullopt;
    return DateTime::parse(prefs.getString(key));
}

void Coin2XManager::onCreate() {
    engine::claimInstance(instance, this);
    maxTime = maxHours * kSecondsPerHour;
}

void Coin2XManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

void Coin2XManager::onStart() {
    startRoutine(Coin2XUpdateWorker());
}

void Coin2XManager::onPause(bool paused) {
    if (!paused) AppUnpausedTask();
}

void Coin2XManager::AppUnpausedTask() {
    OnStart();
    if (GiftBoxTimer* gift = GiftBoxTimer::instance.get()) gift->CheckTimer();
    if (StarterPackManager* pack = StarterPackManager::instance.get()) pack->UpdateStarterPack();
}

void Coin2XManager::setMultiplier(int value) {
    if (GameData* data = DataProvider::data()) data->setPlayerCoinsMultiplier(value);
}

void Coin2XManager::UpdateUI() {
    engine::Image* bar = timeBar.get();
    engine::Text* text = timeText.get();
    if (remainingSeconds <= 0) {
        if (bar) bar->setFillAmount(0);
        if (text) text->text = "00:00:00";
        return;
    }
    if (bar) bar->setFillAmount(maxTime > 0 ? static_cast<float>(remainingSeconds / maxTime) : 0);
    if (text) text->text = NumberText::ToTimeString(remainingSeconds);
}

engine::Routine Coin2XManager::Coin2XUpdateWorker() {
    for (;;) {
        currentDateTime = WallClock::now();
        engine::prefs().setString(kCurrentTimeKey, currentDateTime.toText());
        UpdateUI();
        if (remainingSeconds > 0) {
            remainingSeconds -= 1;
        } else if (GameData* data = DataProvider::data();
                   data && data->playerCoinsMultiplier() == 2) {
            // Whoever set the double, it ends with the doubler.
            data->setPlayerCoinsMultiplier(1);
            engine::prefs().deleteKey(kTargetTimeKey);
        }
        co_await engine::WaitSeconds(1);
    }
}

void Coin2XManager::OnStart() {
    const DateTime now = WallClock::now();
    currentDateTime = now;
    targetDateTime = now;
    if (auto stored = StoredTime(kCurrentTimeKey)) currentDateTime = *stored;

    if (TutorialManager::TUT_1_COMPLETE())
        startRoutine(CheckLandFill(now.secondsSince(currentDateTime)));

    remainingSeconds = 0;
    if (auto target = StoredTime(kTargetTimeKey)) {
        targetDateTime = *target;
        // A clock set back cannot stretch the doubler past its full bar.
        if (targetDateTime.secondsSince(now) > maxTime) {
            targetDateTime = now.addSeconds(maxTime);
            engine::prefs().setString(kTargetTimeKey, targetDateTime.toText());
        }
        remainingSeconds = std::max(0.0, targetDateTime.secondsSince(now));
    }

    // The time of an offer the last run never paid comes back once, at launch.
    double carried = 0;
    if (!launched_) {
        launched_ = true;
        carried = std::max(0.0, engine::prefs().getDouble(kUnpaidOfferKey, 0));
    }

    rewardSeconds = WallClock::now().secondsSince(currentDateTime);
    double away = carried;
    if (!(rewardSeconds >= 0)) {
        rewardSeconds = 0;
    } else if (rewardSeconds > kMinRewardSeconds) {
        rewardSeconds = std::min(rewardSeconds, startRewardMaxHours * kSecondsPerHour);
        away += rewardSeconds;
    }
    if (away > 0 && TutorialManager::TUTCompleted()) {
        // Stored before the next tick moves the last-seen time on, so no save holds the one
        // without the other; an offer still open from an earlier resume is replaced.
        if (auto replaced = storedOffer_.lock()) replaced->stored = false;
        storedOffer_.reset();
        engine::prefs().setDouble(kUnpaidOfferKey, away);
        // The routine takes the time now: a pause and resume before it opens the offer would
        // reset the field.
        startRoutine(ShowEarnings(away));
    }

    if (remainingSeconds > 0) {
        setMultiplier(2);
    } else {
        engine::prefs().deleteKey(kTargetTimeKey);
        targetDateTime = now;
        setMultiplier(1);
    }
}

engine::Routine Coin2XManager::CheckLandFill(double timeElapsed) {
    co_await engine::WaitSeconds(0.25f);
    BoxManager* boxes = BoxManager::instance.get();
    GridManager* grid = GridManager::instance.get();
    if (!boxes || !grid) co_return;
    // Counted and bounded before anything becomes an integer: a clock moved by years is safe.
    boxes->FillLand(boxes->OfflineBoxCount(timeElapsed, grid->FREESLOTS()));
}

engine::Routine Coin2XManager::ShowEarnings(double seconds) {
    co_await engine::WaitSeconds(0.05f);
    GridManager* grid = GridManager::instance.get();
    auto offer = std::make_shared<EarningsReward>();
    offer->reward = seconds * static_cast<double>(grid ? grid->CoinsPerSec() : 0.0f);
    GUIManager* gui = GUIManager::Instance();
    if (!gui) co_return;
    gui->OpenScreenExplicitly(ScreenId::WelcomeBack);
    engine::Object* top = gui->CURRENTPANEL();
    auto* screen = top ? top->getComponent<WelcomeBackScreen>() : nullptr;
    if (!screen) co_return;
    screen->ShowMessage(
        offer->reward, [offer] { offer->Confirm(offer); }, [offer] { offer->Cancel(); });
    // The offer on screen is the one kept for the next launch; one it replaced no longer is.
    if (auto replaced = storedOffer_.lock()) replaced->stored = false;
    offer->stored = true;
    storedOffer_ = offer;
}

void Coin2XManager::DoubleCoins() {
    if (targetDateTime.secondsSince(WallClock::now()) / kSecondsPerHour > kMaxHoursLeftForVideo)
        return;
    AdsControl* ads = AdsControl::Instance();
    if (ads && ads->GetRewardAvailable()) {
        engine::Handle<Coin2XManager> self(this);
        ads->PlayDelegateRewardVideo([self](bool) {
            if (Coin2XManager* m = self.get()) m->DoublerEarned();
        });
    } else {
        showMessage("VIDEO NOT AVAILABLE", "TRY AGAIN LATER !");
        FireBaseManager::LogScreen("VideoNotAvailableCoinDoubler");
    }
}

void Coin2XManager::DoublerEarned() {
    FireBaseManager::LogScreen("CoinDoublerEarned");
    const DateTime now = WallClock::now();
    targetDateTime = StoredTime(kTargetTimeKey).value_or(now);
    targetDateTime = targetDateTime.addSeconds(kHoursPerVideo * kSecondsPerHour);
    // Two videos granted back to back still stop at the full bar.
    if (targetDateTime.secondsSince(now) > maxTime) targetDateTime = now.addSeconds(maxTime);
    engine::prefs().setString(kTargetTimeKey, targetDateTime.toText());
    remainingSeconds = targetDateTime.secondsSince(now);
    setMultiplier(remainingSeconds > 0 ? 2 : 1);
}

}  // namespace Corvantis
