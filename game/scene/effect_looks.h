#pragma once
// The look of the game's effects on the scene the other builders made: soft turning rays behind
// rewards, the merge flash and punch, the crates' landing bounce, coin pop-ups with a coin, and
// the coins that fly to the total when an achievement is claimed. It changes only how things
// look and move; build it after the board, screens, crates, effects and economy.
#include "engine/object.h"
#include "engine/scene.h"

namespace Corvantis {

inline constexpr const char* kCoinFlightName = "CoinFlight";
inline constexpr const char* kCoinPoolName = "FlyingCoins";
inline constexpr const char* kRaysInnerName = "RaysInner";

void dressEffects(engine::Scene& scene, engine::Object* canvas);

}  // namespace Corvantis
