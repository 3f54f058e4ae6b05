#pragma once
// The ad layer in the game scene: the simulations' settings from content/ads.json, the ad facade
// and the kept object that carries the six ad-network adapters.
#include "engine/scene.h"
#include "game/ads/AdsContent.h"

namespace Corvantis {

inline constexpr const char* kAdNetworksObject = "TKUtilities";

// Adds the adapters' kept object unless an earlier load already keeps one.
void buildAdNetworks(engine::Scene& scene, const AdsContent& content);
void buildAds(engine::Scene& scene);
// The main menu's offer-wall button (after the screens exist).
void buildOfferWallButton(engine::Object* canvas);

}  // namespace Corvantis
