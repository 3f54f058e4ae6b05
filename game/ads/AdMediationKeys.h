/*
 * Holds string constants only, with no behaviour and no changing state. Callers name them through
 * the class and pass the text on, so what a receiver sees is the value and not the member's name.
 * The two are not always spelled alike, so look at the value before comparing it with text from
 * elsewhere.
 */
#pragma once
// Fixed texts the services hub passes with its mediation events: network names, ad kinds,
// outcomes and prompt answers. Two pairs share one text on purpose: the priority and template
// fetches are logged alike.
#include <string>

namespace Corvantis {

class AdMediationKeys {
  public:
    // The class serves as a scope for the names; no instance can be made.
    AdMediationKeys() = delete;

    // Being inline, each constant is one object shared by all source files that include the
    // header. They are built at program start, so a static object that reads one in its own
    // initializer needs this header included ahead of it.
    static inline const std::string TKADNETWORK = "TKAdNetwork";
    static inline const std::string CHARTBOOST = "Chartboost";
    static inline const std::string ADMOB = "Admob";
    static inline const std::string ENGINE = "Engine";
    static inline const std::string VUNGLE = "Vungle";
    static inline const std::string ADCOLONY = "AdColony";
    static inline const std::string APPLOVIN = "AppLovin";
    static inline const std::string REWARDEDVIDEOCOMPLETED = "RewardedVideoCompleted";
    static inline const std::string REWARDEDVIDEOSHOWN = "RewardedVideoShown";
    static inline const std::string CROSSPROMO = "CrossPromo";
    static inline const std::string RATE = "Rate";
    static inline const std::string INAPPPURCHASING = "InAppPurchasing";
    // The member name says TEMPLATED while the text says Template. The next constant has the same
    // text, so a receiver cannot tell the two fetches apart.
    static inline const std::string INTERSTITIALTEMPLATEDFETCHED = "InterstitialTemplateFetched";
    static inline const std::string INTERSTITIALPRIORITYFETCHED = "InterstitialTemplateFetched";
    // Same arrangement as for interstitials: this text and the next are equal, and comparing
    // against either one matches both.
    static inline const std::string REWARDEDVIDEOTEMPLATEDFETCHED = "RewardedVideoTemplateFetched";
    static inline const std::string REWARDEDVIDEOPRIORITYFETCHED = "RewardedVideoTemplateFetched";
    static inline const std::string DEFAULTINTERSTITIALTEMPLATEDLOADED =
        "DefaultInterstitialTemplateLoaded";
    static inline const std::string DEFAULTREWARDEDVIDEOTEMPLATEDLOADED =
        "DefaultRewardedVideoTemplateLoaded";
    static inline const std::string BANNER = "Banner";
    static inline const std::string VIDEO = "Video";
    static inline const std::string INTERSTITIAL = "Interstitial";
    static inline const std::string REWARDEDVIDEO = "RewardedVideo";
    static inline const std::string FORCEDINTERSTITIAL = "ForcedInterstitial";
    static inline const std::string FORCEDREWARDEDVIDEO = "ForcedRewardedVideo";
    static inline const std::string BANNERCLICKED = "BannerClicked";
    static inline const std::string ASKEDTORATE = "AskedToRate";
    static inline const std::string PURCHASINGPRODUCT = "PurchasingProduct";
    static inline const std::string INITIALIZATIONFAILED = "InitializationFailed";
    static inline const std::string UNRECOGNIZABLEPRODUCT = "UnrecognizableProduct";
    static inline const std::string PRODUCTPURCHASED = "ProductPurchased";
    static inline const std::string PURCHASEFAILED = "PurchaseFailed";
    static inline const std::string REQUESTED = "Requested";
    static inline const std::string LOADED = "Loaded";
    static inline const std::string FAILED = "Failed";
    static inline const std::string SHOWN = "Shown";
    static inline const std::string COMPLETED = "Completed";
    static inline const std::string SKIPPED = "Skipped";
    static inline const std::string CLICKED = "Clicked";
    static inline const std::string WILLING = "Willing";
    static inline const std::string REMIND = "Remind";
    static inline const std::string DECLINED = "Declined";
    // The one text written in capitals; a comparison that minds case must use it as it stands.
    static inline const std::string HIDDEN = "HIDDEN";
};

}  // namespace Corvantis
