#pragma once
// The purchase manager with its catalogue, and the shop's screens and offer buttons.
#include "engine/scene.h"

namespace Corvantis {

inline constexpr const char* kPurchaseManagerObject = "InAppPurchaseManager";

// The purchase manager; kept across scene loads (a second copy removes itself).
void buildPurchases(engine::Scene& scene);

}  // namespace Corvantis
