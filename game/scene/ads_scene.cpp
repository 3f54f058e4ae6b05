/*
 * Copies the ad settings from the content into the components that use them. The ad service is
 * configured first, then the facade is created for this scene, and last the object holding one
 * component per network, which is kept across scene loads and so is built only when none is alive.
 * The offer wall button is added separately, because it needs the main menu panel.
 */
#include "game/scene/ads_scene.h"

#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/ads/TKAdColonyImplementation.h"
#include "game/ads/TKAdmobImplementation.h"
#include "game/ads/TKAppLovinImplementation.h"
#include "game/ads/TKChartboostImplementation.h"
#include "game/ads/TKEngineAdsImplementation.h"
#include "game/ads/TKVungleImplementation.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/Screen.h"

namespace Corvantis {

void buildAdNetworks(engine::Scene& scene, const AdsContent& content) {
    // An object kept from an earlier scene still has its components and values, so nothing is
    // copied again and a second set of networks is avoided. One already marked destroyed does not
    // count, and a new one is made.
    for (const auto& kept : scene.keptRoots())
        if (kept->name() == kAdNetworksObject && !kept->destroyed()) return;
    engine::Object* o = scene.createObject(kAdNetworksObject);
    o->keepOnLoad();

    auto* admob = o->addComponent<TKAdmobImplementation>();
    // The ids for both platforms are copied, whichever one the game runs on. As with the other
    // networks, they are set after the component is constructed, so a constructor cannot read
    // them.
    const AdmobValues& am = content.admob;
    admob->appIDAndroid = am.appIDAndroid;
    admob->bannerIDAndroid = am.bannerIDAndroid;
    admob->bannerPositionAndroid = am.bannerPositionAndroid;
    admob->interstitialIDAndroid = am.interstitialIDAndroid;
    admob->rewardedVideoIDAndroid = am.rewardedVideoIDAndroid;
    admob->appIDIOS = am.appIDIOS;
    admob->bannerIDIOS = am.bannerIDIOS;
    admob->bannerPositionIOS = am.bannerPositionIOS;
    admob->interstitialIDIOS = am.interstitialIDIOS;
    admob->rewardedVideoIDIOS = am.rewardedVideoIDIOS;

    auto* engineAds = o->addComponent<TKEngineAdsImplementation>();
    const EngineAdsValues& e = content.engineAds;
    engineAds->ANDROIDID = e.ANDROIDID;
    engineAds->IOSID = e.IOSID;
    engineAds->rewardedVideoPlacementString = e.rewardedVideoPlacementString;
    engineAds->videoPlacementString = e.videoPlacementString;
    engineAds->TEST_MODE = e.TEST_MODE;
    engineAds->timeOut = e.timeOut;
    engineAds->timeOutInterstitial = e.timeOutInterstitial;

    auto* vungle = o->addComponent<TKVungleImplementation>();
    const VungleValues& v = content.vungle;
    vungle->ANDROID_APP_ID = v.ANDROID_APP_ID;
    vungle->ANDROID_INT_PLCMT_ID = v.ANDROID_INT_PLCMT_ID;
    vungle->ANDROID_REWARDED_PLCMT_ID = v.ANDROID_REWARDED_PLCMT_ID;
    vungle->IOS_APP_ID = v.IOS_APP_ID;
    vungle->IOS_INT_PLCMT_ID = v.IOS_INT_PLCMT_ID;
    vungle->IOS_REWARDED_PLCMT_ID = v.IOS_REWARDED_PLCMT_ID;

    auto* adcolony = o->addComponent<TKAdColonyImplementation>();
    const AdColonyValues& ac = content.adcolony;
    adcolony->ANDROID_APP_ID = ac.ANDROID_APP_ID;
    adcolony->ANDROID_INT_ZONE_ID = ac.ANDROID_INT_ZONE_ID;
    adcolony->ANDROID_REWARDED_ZONE_ID = ac.ANDROID_REWARDED_ZONE_ID;
    adcolony->IOS_APP_ID = ac.IOS_APP_ID;
    adcolony->IOS_INT_ZONE_ID = ac.IOS_INT_ZONE_ID;
    adcolony->IOS_REWARDED_ZONE_ID = ac.IOS_REWARDED_ZONE_ID;
    adcolony->TEST_MODE_ENABLED = ac.TEST_MODE_ENABLED;

    // The one network here that takes no values from the content.
    o->addComponent<TKChartboostImplementation>();

    auto* applovin = o->addComponent<TKAppLovinImplementation>();
    applovin->SDKKEY = content.applovin.SDKKEY;
    // The content holds the position in a type of its own, so its values have to follow the
    // numbering of AppLovinBannerPosition.
    applovin->bannerAdPosition =
        static_cast<AppLovinBannerPosition>(content.applovin.bannerAdPosition);
}

void buildAds(engine::Scene& scene) {
    const AdsContent& content = loadAdsContent();
    // Done before any ad component is added, so none of them can reach the service ahead of its
    // settings.
    scene.world().service<services::AdServices>().configure(content.simulation);
    // Unlike the networks, the facade is made anew on every call and is not marked to be kept.
    auto* facade = scene.createObject("AdsControl")->addComponent<AdsControl>();
    const AdsFacadeValues& f = content.facade;
    facade->adMobAppID = f.adMobAppID;
    facade->videoAdMobId = f.videoAdMobId;
    facade->interstitalAdMobId = f.interstitalAdMobId;
    facade->banneraAdUnitId = f.banneraAdUnitId;
    facade->EngineAppID = f.EngineAppID;
    facade->EngineZoneID = f.EngineZoneID;
    facade->OfferWallPlacementID = f.OfferWallPlacementID;
    facade->storeDetailsHost = f.storeDetailsHost;
    buildAdNetworks(scene, content);
}

void buildOfferWallButton(engine::Object* canvas) {
    engine::Object* menu = findPanel(canvas, ScreenId::MainMenu);
    if (!menu) return;
    // In the top bar's second row at the right, under the coins and clear of the board.
    engine::Button* button =
        kit::addButton(menu, "Button_OfferWall", "OFFERS", kit::kTopRight, {-76, -128}, {128, 44},
                       kit::Tone::Offer, kit::Type::Small);
    // The GUI manager is looked up at each press, so the listener holds no pointer that could go
    // stale; without a manager the press does nothing.
    button->onClick.addListener([] {
        if (GUIManager* gui = GUIManager::Instance()) gui->ShowTapjoyOfferwall();
    });
}

}  // namespace Corvantis
