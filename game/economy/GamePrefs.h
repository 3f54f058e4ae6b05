#pragma once
// Service flags the studio and ad code read: ads shown, rated, sound enabled, and the first-run
// marker. A plain singleton over the preference store; nothing is cached in memory.
#include <memory>

namespace Corvantis {

class GamePrefs {
  public:
    // The single object, made on first use (which runs the first-run step).
    static GamePrefs& Instance();
    static void InitializeGame();
    // Process-wide, like the game's other statics: true once the first-run step ran in this
    // process, whichever store was current then. Nothing resets it; a test that needs the step
    // again on a new store clears it first.
    static inline bool IsGameInitialized = false;

    bool showAds() const;
    void showAds(bool value);
    bool rateClicked() const;
    void rateClicked(bool value);
    bool soundEnabled() const;
    void soundEnabled(bool value);
    // The remove-ads grant: ads are no longer shown.
    void AllAdsRemoved() { showAds(false); }

  private:
    static inline std::unique_ptr<GamePrefs> instance;
};

}  // namespace Corvantis
