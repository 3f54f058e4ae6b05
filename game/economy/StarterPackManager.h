#pragma once
// The starter pack's time window: the first lasts hoursToShowFor hours from the first time the
// shop shows the offer; whenever a refresh finds it run out, a new window of two hours begins,
// until the pack is bought. The window counts down on the offer's two labels every frame and
// hides the offer button at zero. The shop decides when the offer shows.
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "game/board/NumberText.h"

namespace Corvantis {

class StarterPackManager : public engine::ComponentOf<StarterPackManager> {
  public:
    StarterPackManager() = default;

    static inline engine::Handle<StarterPackManager> instance;
    static constexpr const char* kTimeKey = "starterPackTime";
    static constexpr const char* kBoughtKey = "starterPackBought";
    static constexpr double kRenewSeconds = 7200;

    double hoursToShowFor = 24;
    bool starterPackAvailable = false;
    engine::Handle<engine::Text> timeText, timeText2;
    engine::Handle<engine::Object> starterPackButton;
    engine::DateTime targetDateTime;
    double remainingSeconds = 0;

    // Bought when the key exists.
    static bool StarterPackBought();
    static void setStarterPackBought(bool value);
    // The first window: now plus hoursToShowFor, stored.
    void SaveStarterPackEndTime();
    // Reads the stored window again, or renews it when it has run out.
    void UpdateStarterPack();

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(timeText);
        m.remap(timeText2);
        m.remap(starterPackButton);
    }

  private:
    NumberText::Time timeLeft_;
};

}  // namespace Corvantis
