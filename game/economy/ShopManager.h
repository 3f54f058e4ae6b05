#pragma once
// The shop: which offer buttons and shop panels show and what their texts say, the purchase
// requests of the buy buttons, the grants that run when a purchase completes, and the three
// offers earned by rewarded videos. Every grant removes advertising for good; videos never do.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

class ShopManager : public engine::ComponentOf<ShopManager> {
  public:
    ShopManager() { setWantsUpdate(false); }
    static inline engine::Handle<ShopManager> instance;

    static constexpr const char* kFirstAdKey = "firstAdImprssionsShown";
    static constexpr const char* kStarterShownKey = "firstTime_StarterPackSHOWN";
    static constexpr const char* kRemoveAdsKey = "RemoveAds";

    engine::Handle<engine::Object> removeAdsButton, shopButton, starterPackButton, doubleCoinButton,
        landFillButton;
    engine::Handle<engine::Object> removeAds, betterCrates, fasterCrates, moreMystry;
    engine::Handle<engine::Object> autoFillWatch, autoFill100, autoFill300, autoFill1000;
    engine::Handle<engine::Text> betterCrate_Disc, betterCrate_Price, coin_Disc, megaCoin_Disc,
        boxLevel_SP, bonusCoin_SP, bonusCoin_MP, betterGratesVideoText, fasterCreatesText,
        moreMysteryText;
    engine::Handle<engine::Image> crateImage;
    std::vector<engine::SpriteRef> crateSprites;
    engine::Handle<engine::Object> fasterCrate_Banner, moreMystry_Banner;
    float instantCoinsToBuy = 0;
    float megaCoinsToBuy = 0;
    // Refreshes so far (the level code's tests read it).
    int updateShopCalls = 0;

    // Presence flags: true while the key exists; true writes 1, false deletes it.
    static bool FIRSTADIMPRESSIONSHOWN();
    static void setFIRSTADIMPRESSIONSHOWN(bool value);
    static bool firstTime_StarterPackSHOWN();
    static void setFirstTime_StarterPackSHOWN(bool value);

    void UpdateShop();
    void UpdateStarterPackUI();
    void ShowInterstitialAd();

    // Buttons.
    void Button_OpenShop();
    void Button_RemoveAds();
    void BuyCoins();
    void BuyMegaCoins();
    void BuyMegaPack();
    void BuyStarterPack();
    void Button_FasterCrates();
    void Button_MoreMystry();
    void Button_VipTrail();
    void Button_RemoveAdsClicked();
    void Button_UpgradeCrate();
    void BuyLandFill(int id);
    void WatchBoxAdsVideo(int ads_type);

    // Grants.
    void RemoveAdsWorker();
    void RemoveAdsPurchasedSuccessfully();
    void CoinsPurchasedSuccessfully();
    void MegaCoinsPurchasedSuccessfully();
    void FasterCratesPurchasedSuccessfully();
    void MoreMysteryPurchasedSuccessfully();
    void Button_MoreCoins();
    void UpgradedCrateLevelSuccessfully(int boxValue);
    void VipMemberPackPurchasedSuccessfully();
    void StarterPackPurchasedSuccessfully();
    void MegaPackPurchasedSuccessfully();

    // The top unit price: the dearest unit on sale now (0 without units).
    static float TopUnitPrice();
    // A coin pack worth `times` the top unit price, held to the largest float: a paid pack at a
    // price near the float limit would otherwise turn the balance infinite, which reads back as 0.
    static float PackCoins(float times);

    void onCreate() override;
    void onStart() override { UpdateShop(); }
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override;

  private:
    static void request(const std::string& productId);
};

}  // namespace Corvantis
