#pragma once
// The ad facade, for now only the banner: the screen manager asks for it on every opening and
// hides it on every step back. The counters let tests and the log see how often it was asked.
#include "engine/object.h"

namespace Corvantis {

class AdsControl : public engine::ComponentOf<AdsControl> {
  public:
    AdsControl() { wantsUpdate = false; }

    static inline engine::Handle<AdsControl> _instance;
    // The registered facade, or null; callers check.
    static AdsControl* Instance() { return _instance.get(); }

    void ShowBanner();
    void HideBanner();

    bool bannerShown() const { return bannerShown_; }
    int showBannerCalls = 0;
    int hideBannerCalls = 0;

    void onCreate() override;
    void onDestroy() override;

  private:
    bool bannerShown_ = false;
};

}  // namespace Corvantis
