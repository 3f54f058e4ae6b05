/*
 * Turns the ads JSON document into typed values, section by section. Each section gets its own
 * AssetReader, and a value that breaks a rule is reported through that reader under its key, which
 * ends the parse with an exception, so callers get a fully checked AdsContent or none. Small
 * helpers hold the rules that several fields share. loadAdsContent() runs the parse once and hands
 * out the same object from then on.
 */
#include "game/ads/AdsContent.h"

#include <string>

#include "engine/assets.h"

namespace Corvantis {

namespace {

using engine::AssetReader;

// A name a service is asked for by: empty would match nothing.
std::string placementName(const AssetReader& r, const std::string& key, const std::string& def) {
    // The check also covers the default: a caller that passes an empty default makes the key
    // required, while one with a real default only refuses an explicitly empty text.
    std::string v = r.str(key, def);
    if (v.empty()) r.fail(key, "must not be empty");
    return v;
}

float positive(const AssetReader& r, const std::string& key, float def) {
    float v = r.number(key, def);
    // Written as a negated comparison so that NaN is refused along with zero and negatives. The
    // upper bound of 86400 seconds is one day and is itself accepted.
    if (!(v > 0) || v > 86400) r.fail(key, "must be a number of seconds above 0");
    return v;
}

services::AdFill fillMode(const AssetReader& r, const std::string& key, services::AdFill def) {
    if (!r.has(key)) return def;
    // The position in this list is cast straight to the enum, so "nofill" becomes the value 1. The
    // order here must follow the order of services::AdFill; reordering either one alone changes
    // what existing content means.
    return static_cast<services::AdFill>(r.choice(key, {"fill", "nofill", "fail", "slow"}));
}

services::BannerPosition bannerPosition(const AssetReader& r, const std::string& key) {
    return r.choice(key, {"top", "bottom"}, 0) == 0 ? services::BannerPosition::Top
                                                    : services::BannerPosition::Bottom;
}

}  // namespace

AdsContent parseAdsContent(const nlohmann::json& doc) {
    const AssetReader root(std::string("content/") + kAdsFile, doc);
    AdsContent c;

    const AssetReader f = root.child("facade");
    c.facade.adMobAppID = f.str("adMobAppID", "");
    c.facade.videoAdMobId = f.str("videoAdMobId", "");
    c.facade.interstitalAdMobId = f.str("interstitalAdMobId", "");
    c.facade.banneraAdUnitId = f.str("banneraAdUnitId", "");
    c.facade.EngineAppID = f.str("EngineAppID", "");
    // The defaults given here repeat the member initializers in the header; change both together,
    // or a parsed document and a default-made struct will differ.
    c.facade.EngineZoneID = placementName(f, "EngineZoneID", "rewardedVideo");
    c.facade.OfferWallPlacementID = placementName(f, "OfferWallPlacementID", "OfferWall");
    c.facade.storeDetailsHost = f.str("storeDetailsHost");
    // An empty host fails here as well, since it starts with neither scheme. The scheme is needed
    // because the store page address is built by appending a path to this text.
    if (!c.facade.storeDetailsHost.starts_with("https://") &&
        !c.facade.storeDetailsHost.starts_with("http://"))
        f.fail("storeDetailsHost", "must be an http or https address");

    const AssetReader a = root.child("adapters");
    const AssetReader am = a.child("admob");
    c.admob.appIDAndroid = am.str("appIDAndroid", "");
    c.admob.bannerIDAndroid = am.str("bannerIDAndroid", "");
    c.admob.bannerPositionAndroid = bannerPosition(am, "bannerPositionAndroid");
    c.admob.interstitialIDAndroid = am.str("interstitialIDAndroid", "");
    c.admob.rewardedVideoIDAndroid = am.str("rewardedVideoIDAndroid", "");
    c.admob.appIDIOS = am.str("appIDIOS", "");
    c.admob.bannerIDIOS = am.str("bannerIDIOS", "");
    c.admob.bannerPositionIOS = bannerPosition(am, "bannerPositionIOS");
    c.admob.interstitialIDIOS = am.str("interstitialIDIOS", "");
    c.admob.rewardedVideoIDIOS = am.str("rewardedVideoIDIOS", "");

    const AssetReader e = a.child("engineAds");
    c.engineAds.ANDROIDID = e.str("ANDROIDID", "");
    c.engineAds.IOSID = e.str("IOSID", "");
    c.engineAds.rewardedVideoPlacementString =
        placementName(e, "rewardedVideoPlacementString", "rewardedVideo");
    c.engineAds.videoPlacementString = placementName(e, "videoPlacementString", "video");
    c.engineAds.TEST_MODE = e.boolean("TEST_MODE", false);
    c.engineAds.timeOut = positive(e, "timeOut", 4);
    c.engineAds.timeOutInterstitial = positive(e, "timeOutInterstitial", 2.5f);

    const AssetReader v = a.child("vungle");
    c.vungle.ANDROID_APP_ID = v.str("ANDROID_APP_ID", "");
    // With an empty default, both Android placements must be present and filled in. The iOS ones
    // below are read plainly and may stay empty.
    c.vungle.ANDROID_INT_PLCMT_ID = placementName(v, "ANDROID_INT_PLCMT_ID", "");
    c.vungle.ANDROID_REWARDED_PLCMT_ID = placementName(v, "ANDROID_REWARDED_PLCMT_ID", "");
    c.vungle.IOS_APP_ID = v.str("IOS_APP_ID", "");
    c.vungle.IOS_INT_PLCMT_ID = v.str("IOS_INT_PLCMT_ID", "");
    c.vungle.IOS_REWARDED_PLCMT_ID = v.str("IOS_REWARDED_PLCMT_ID", "");
    // Both placements are keys of one table.
    if (c.vungle.ANDROID_INT_PLCMT_ID == c.vungle.ANDROID_REWARDED_PLCMT_ID)
        v.fail("ANDROID_REWARDED_PLCMT_ID", "must differ from ANDROID_INT_PLCMT_ID");
    // Two empty iOS placements are equal but allowed, so the comparison applies only once the
    // first is filled in.
    if (!c.vungle.IOS_INT_PLCMT_ID.empty() &&
        c.vungle.IOS_INT_PLCMT_ID == c.vungle.IOS_REWARDED_PLCMT_ID)
        v.fail("IOS_REWARDED_PLCMT_ID", "must differ from IOS_INT_PLCMT_ID");

    const AssetReader ac = a.child("adcolony");
    c.adcolony.ANDROID_APP_ID = ac.str("ANDROID_APP_ID", "");
    c.adcolony.ANDROID_INT_ZONE_ID = ac.str("ANDROID_INT_ZONE_ID", "");
    c.adcolony.ANDROID_REWARDED_ZONE_ID = ac.str("ANDROID_REWARDED_ZONE_ID", "");
    c.adcolony.IOS_APP_ID = ac.str("IOS_APP_ID", "");
    c.adcolony.IOS_INT_ZONE_ID = ac.str("IOS_INT_ZONE_ID", "");
    c.adcolony.IOS_REWARDED_ZONE_ID = ac.str("IOS_REWARDED_ZONE_ID", "");
    c.adcolony.TEST_MODE_ENABLED = ac.boolean("TEST_MODE_ENABLED", false);

    const AssetReader al = a.child("applovin");
    c.applovin.SDKKEY = al.str("SDKKEY", "");
    c.applovin.bannerAdPosition = al.integer("bannerAdPosition", 0);
    if (c.applovin.bannerAdPosition != 0 && c.applovin.bannerAdPosition != 1)
        al.fail("bannerAdPosition", "must be 0 (top) or 1 (bottom)");

    const AssetReader s = root.child("simulation");
    // One setting serves as the fallback for the three below. With fill "slow" and network "fail",
    // the network fails while vendor and offerWall are slow; with no keys at all, everything
    // fills.
    const services::AdFill all = fillMode(s, "fill", services::AdFill::Fill);
    c.simulation.network = fillMode(s, "network", all);
    c.simulation.vendor = fillMode(s, "vendor", all);
    c.simulation.offerWall = fillMode(s, "offerWall", all);
    c.simulation.loadSeconds = positive(s, "loadSeconds", 1);
    c.simulation.slowLoadSeconds = positive(s, "slowLoadSeconds", 30);
    c.simulation.videoSeconds = positive(s, "videoSeconds", 5);
    c.simulation.interstitialSeconds = positive(s, "interstitialSeconds", 3);

    // The copy keeps sections that are not parsed above available to their own readers.
    c.document = doc;
    return c;
}

const AdsContent& loadAdsContent() {
    // Built on the first call, and the reference stays valid until the program's statics are
    // destroyed. If parsing throws, the static stays uninitialized and the next call tries again.
    static const AdsContent content = parseAdsContent(engine::loadContentJson(kAdsFile));
    return content;
}

}  // namespace Corvantis
