#pragma once
// The common face of the ad networks the services hub mediates between. The hub asks an adapter
// to request an ad, polls the four state queries and tells it to show. The base does nothing and
// its queries answer false.
#include "engine/object.h"

namespace Corvantis {

class BasicAdNetwork : public engine::Component {
  public:
    BasicAdNetwork() { setWantsUpdate(false); }

    virtual void RequestVideoAd() {}
    virtual void RequestBanner() {}
    virtual void RequestInterstitial() {}
    virtual void ShowVideoAd() {}
    virtual bool IsVideoAdRequested() { return false; }
    virtual bool IsInterstitialLoaded() { return false; }
    virtual void DestroyBanner() {}
    virtual void ShowForcedInterstitial() {}
    virtual void ShowForcedVideoAd() {}
    virtual bool IsVideoAdLoaded() { return false; }
    virtual void ShowInterstitialAd() {}
    virtual bool IsInterstitialRequested() { return false; }
};

}  // namespace Corvantis
