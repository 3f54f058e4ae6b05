#pragma once
// Land fill: covers every free slot of the board with crates at once, one charge a use. The
// charges persist under "TotalFills"; a rewarded video adds ten, and grants may add more.
#include <string_view>

#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

class LandFillManager : public engine::ComponentOf<LandFillManager> {
  public:
    LandFillManager() { setWantsUpdate(false); }

    static inline engine::Handle<LandFillManager> Instance;
    static constexpr std::string_view kTotalFillsKey = "TotalFills";
    // Charges one rewarded video adds.
    static constexpr int kVideoFills = 10;

    // The charges of a new player (designer value).
    int defaultFills = 0;
    // Shows the charges as plain digits.
    engine::Handle<engine::Text> fillsText;

    // The charges left; defaultFills while the key is missing.
    int TotalFills() const;
    void setTotalFills(int value);

    // Uses one charge to put a crate on every free slot. Without charges the land-fill offer
    // opens instead; a full board uses nothing.
    void FillLand();
    // Offers a rewarded video for kVideoFills charges.
    void WatchVideoToFillLand();
    void AddLandFills(int fills);

    void onCreate() override { Instance = this; }
    void onStart() override { ShowFills(); }
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override { m.remap(fillsText); }

  private:
    void ShowFills();
};

}  // namespace Corvantis
