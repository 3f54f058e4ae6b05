#pragma once
// Ties the economy to the wall clock. It keeps the last-seen time ("currentTime2X", rewritten
// every second), pays the time away on every resume (crates on free slots, and the welcome-back
// offer of coins per second for up to startRewardMaxHours), and runs the coin doubler: each
// watched video adds two hours of double coins, up to maxHours, ending at "targetTime2X".
//
// Every resume report, the launch's included, runs AppUnpausedTask; the launch report comes
// before the start hook, so the resume step reads the last-seen time before the first tick
// rewrites it.
//
// The time away of an offer not yet paid is kept under "welcomeBackSeconds", so a game that dies
// with the offer open offers it again at the next launch, together with any new time away.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/clock.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace Corvantis {

// The welcome-back offer. Paid once: by collect or by its doubling video, whichever comes first.
struct EarningsReward {
    double reward = 0;
    bool paid = false;
    // The store keeps this offer for the next launch (until it is paid or another replaces it).
    bool stored = false;

    // The welcome-back screen's two actions.
    void Confirm(std::shared_ptr<EarningsReward> self);  // double by video
    void Cancel();                                       // collect
    // The two outcomes of Confirm.
    void GrantDoubled();
    void ReportNoVideo();

  private:
    // Pays, forgets the stored offer and saves both at once.
    void pay(double coins);
};

class Coin2XManager : public engine::ComponentOf<Coin2XManager> {
  public:
    Coin2XManager() { setWantsUpdate(false); }

    static inline engine::Handle<Coin2XManager> instance;
    static constexpr const char* kCurrentTimeKey = "currentTime2X";
    static constexpr const char* kTargetTimeKey = "targetTime2X";
    static constexpr const char* kUnpaidOfferKey = "welcomeBackSeconds";
    // Time away of this many seconds or less pays nothing.
    static constexpr double kMinRewardSeconds = 100;
    static constexpr double kHoursPerVideo = 2;
    // A doubler video is refused while more than this many hours are left.
    static constexpr double kMaxHoursLeftForVideo = 6;

    double maxHours = 8;             // full length of the doubler bar
    double startRewardMaxHours = 3;  // cap on the paid time away
    double rewardSeconds = 0;
    double remainingSeconds = 0;
    double maxTime = 0;  // maxHours in seconds
    engine::DateTime targetDateTime;
    engine::DateTime currentDateTime;
    engine::Handle<engine::Text> timeText;
    engine::Handle<engine::Image> timeBar;

    // The doubler screen's button: a video adds two hours.
    void DoubleCoins();
    // The resume step: time away, crate fill, doubler state, welcome-back offer.
    void OnStart();
    // OnStart, then the gift box check, then the starter-pack window.
    void AppUnpausedTask();
    void UpdateUI();
    engine::Routine Coin2XUpdateWorker();
    // Opens the offer for `seconds` away, fixed when the resume step starts it, at the coins per
    // second of when it opens.
    engine::Routine ShowEarnings(double seconds);
    engine::Routine CheckLandFill(double timeElapsed);

    // A stored time, or nothing when the key is missing or its text does not read back.
    static std::optional<engine::DateTime> StoredTime(std::string_view key);

    void onCreate() override;
    void onStart() override;
    void onPause(bool paused) override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(timeText);
        m.remap(timeBar);
    }

  private:
    // The doubler video's reward.
    void DoublerEarned();
    void setMultiplier(int value);

    bool launched_ = false;  // the launch's resume step has run
    std::weak_ptr<EarningsReward> storedOffer_;
};

}  // namespace Corvantis
