#include "game/economy/Script_RateUsScreen.h"

#include "engine/platform.h"
#include "engine/world.h"
#include "game/ads/AdsControl.h"

namespace Corvantis {

void Script_RateUsScreen::Button_LetsRateClicked() {
    // The store's details page for this game, from the one store-host setting the facade keeps.
    if (AdsControl* ads = AdsControl::Instance())
        world().service<engine::Platform>().openUrl(ads->storePageUrl());
    engine::prefs().setInt(kRateGameKey, 1);
}

}  // namespace Corvantis
