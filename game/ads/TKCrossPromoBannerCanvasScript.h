#pragma once
// On the promotion's banner canvas: it stays across scene loads, and a second one removes
// its own object so the first canvas keeps the banner.
#include "engine/object.h"

namespace Corvantis {

class TKCrossPromoBannerCanvasScript : public engine::ComponentOf<TKCrossPromoBannerCanvasScript> {
  public:
    TKCrossPromoBannerCanvasScript() { setWantsUpdate(false); }
    static inline engine::Handle<TKCrossPromoBannerCanvasScript> first;

    void BannerClicked() {}
    void onCreate() override;
    void onDestroy() override;
};

// On the promotion's places; it does nothing on its own.
class TKCrossPromoPlacement : public engine::ComponentOf<TKCrossPromoPlacement> {
  public:
    TKCrossPromoPlacement() { setWantsUpdate(false); }
};

}  // namespace Corvantis
