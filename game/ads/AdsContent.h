#pragma once
// Designer values of the ad layer from content/ads.json: the facade's ids and placement names,
// the store details host, the adapters' per-platform values and the simulation settings.
// Validated at load; an error names the file and the field.
#include <nlohmann/json.hpp>
#include <string>

#include "services/ads/ad_services.h"

namespace Corvantis {

inline constexpr const char* kAdsFile = "ads.json";

struct AdsFacadeValues {
    std::string adMobAppID, videoAdMobId, interstitalAdMobId, banneraAdUnitId;
    std::string EngineAppID;
    std::string EngineZoneID = "rewardedVideo";
    std::string OfferWallPlacementID = "OfferWall";
    std::string storeDetailsHost;
};

struct AdmobValues {
    std::string appIDAndroid, bannerIDAndroid, interstitialIDAndroid, rewardedVideoIDAndroid;
    services::BannerPosition bannerPositionAndroid = services::BannerPosition::Top;
    std::string appIDIOS, bannerIDIOS, interstitialIDIOS, rewardedVideoIDIOS;
    services::BannerPosition bannerPositionIOS = services::BannerPosition::Top;
};

struct EngineAdsValues {
    std::string ANDROIDID, IOSID;
    std::string rewardedVideoPlacementString = "rewardedVideo";
    std::string videoPlacementString = "video";
    bool TEST_MODE = false;
    float timeOut = 4, timeOutInterstitial = 2.5f;
};

struct VungleValues {
    std::string ANDROID_APP_ID, ANDROID_INT_PLCMT_ID, ANDROID_REWARDED_PLCMT_ID;
    std::string IOS_APP_ID, IOS_INT_PLCMT_ID, IOS_REWARDED_PLCMT_ID;
};

struct AdColonyValues {
    std::string ANDROID_APP_ID, ANDROID_INT_ZONE_ID, ANDROID_REWARDED_ZONE_ID;
    std::string IOS_APP_ID, IOS_INT_ZONE_ID, IOS_REWARDED_ZONE_ID;
    bool TEST_MODE_ENABLED = false;
};

struct AppLovinValues {
    std::string SDKKEY;
    int bannerAdPosition = 0;  // AppLovinBannerPosition: TOP 0, BOTTOM 1
};

struct AdsContent {
    AdsFacadeValues facade;
    AdmobValues admob;
    EngineAdsValues engineAds;
    VungleValues vungle;
    AdColonyValues adcolony;
    AppLovinValues applovin;
    services::AdSimSettings simulation;
    // The whole document, for readers of their own sections (the services hub).
    nlohmann::json document;
};

// Validates the document; throws engine::AssetError.
AdsContent parseAdsContent(const nlohmann::json& doc);
// content/ads.json, read once per run.
const AdsContent& loadAdsContent();

}  // namespace Corvantis
