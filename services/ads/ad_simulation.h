#pragma once
// Local simulations of the ad services, for play and headless runs. Loads finish after the
// settings' delay (or fail, by fill mode); a shown ad is a full-screen overlay above every canvas
// in the window, or, headless, ends by itself after its length in unscaled time. One full-screen
// ad at a time.
#include <memory>

#include "services/ads/ad_services.h"

namespace services {

class SimCore;

std::unique_ptr<AdNetwork> makeSimNetwork(std::shared_ptr<SimCore> core);
std::unique_ptr<VendorAds> makeSimVendor(std::shared_ptr<SimCore> core);
std::unique_ptr<OfferWall> makeSimOfferWall(std::shared_ptr<SimCore> core);
std::shared_ptr<SimCore> makeSimCore(engine::World& world, const AdSimSettings& settings);

// What the simulations show, for checks of a running game.
struct SimState {
    bool fullScreenShowing = false;
    bool bannerVisible = false;
};
SimState simState(const SimCore& core);
void updateSettings(SimCore& core, const AdSimSettings& settings);

}  // namespace services
