/*
 * Keeps separate requested and loaded flags for interstitials and videos, so a timeout of one kind
 * leaves the other alone. The overrides report the flags as they are, and the timeout routines
 * clear them when nothing has loaded.
 */
#pragma once
// Chartboost: flags only; its requests do nothing.

#include "engine/routine.h"
#include "game/ads/BasicAdNetwork.h"

namespace Corvantis {

class TKChartboostImplementation
    : public engine::ComponentOf<TKChartboostImplementation, BasicAdNetwork> {
  public:
    bool interstitialRequested = false, interstitialLoaded = false;
    bool videoRequested = false, videoLoaded = false;

    bool IsVideoAdRequested() override { return videoRequested; }
    bool IsVideoAdLoaded() override { return videoLoaded; }
    bool IsInterstitialRequested() override { return interstitialRequested; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }
    engine::Routine InterstitialTimeOut();
    engine::Routine VideoTimeOut();
};

}  // namespace Corvantis
