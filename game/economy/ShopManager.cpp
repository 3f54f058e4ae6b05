/*
 * Shows the shop's offers from the player's current state and changes that state when a purchase
 * or a rewarded video completes. UpdateShop is the centre: it reads level, GameData and preference
 * flags, and sets the buttons, panels and texts to match. A buy button just passes a product id to
 * the purchase manager; the matching grant runs later, when the store reports the payment, and
 * changes GameData before the offers are drawn again. Rewarded videos take a separate path through
 * a callback that counts views and applies the upgrade itself. Other managers are looked up anew
 * on each call, since they may be gone by the time a callback or grant runs.
 */
#include "game/economy/ShopManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/board/BoxManager.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/board/NumberText.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/economy/GamePrefs.h"
#include "game/economy/StarterPackManager.h"
#include "game/economy/TKInAppPurchaseManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/TutorialManager.h"

namespace Corvantis {

namespace {

using Product = TKInAppPurchaseManager;

// A handle without a live object is skipped, so a layout may leave out any of these widgets.
void show(const engine::Handle<engine::Object>& o, bool visible) {
    if (engine::Object* obj = o.get()) obj->setActive(visible);
}
void write(const engine::Handle<engine::Text>& t, std::string text) {
    if (engine::Text* txt = t.get()) txt->text = std::move(text);
}

bool presence(const char* key) {
    return engine::prefs().hasKey(key);
}
void setPresence(const char* key, bool value) {
    if (value)
        engine::prefs().setInt(key, 1);
    else
        engine::prefs().deleteKey(key);
}

void crateSprite() {
    if (BoxManager* boxes = BoxManager::instance.get()) boxes->UpdateBoxSprite();
}
void replace() {
    if (GridManager* grid = GridManager::instance.get()) grid->ReplaceUpdatedItems();
}
// Goes back only while the starter pack screen is current, so a purchase completing elsewhere
// leaves the player's screen alone.
void backFromStarterPack() {
    GUIManager* gui = GUIManager::Instance();
    if (gui && gui->CURRENTSCREENNAME() == ScreenId::StarterPack) gui->Back();
}

PlayerLevel currentLevel() {
    LevelManager* levels = LevelManager::instance.get();
    return levels ? levels->currentLevel() : PlayerLevel{};
}

// Crate-upgrade offer by crate level: price text, progress suffix, videos needed.
struct CrateStep {
    const char* price;
    const char* suffix;
    int videos;
};
// The row index is the stored crate level. Suffix and videos state the same number twice and must
// change together: the label is built from the suffix, while the upgrade is decided by videos. At
// level 0, three videos read 3/5 and the fifth upgrades.
constexpr CrateStep kCrateSteps[] = {
    {"$ 0.99", "/5", 5}, {"$ 1.99", "/10", 10}, {"$ 2.99", "/20", 20}, {"$ 3.99", "/30", 30}};
constexpr int kCrateStepCount = sizeof(kCrateSteps) / sizeof(kCrateSteps[0]);
// UpdateShop writes this number as a literal /10 in both boost labels, so a change here needs one
// there too.
constexpr int kBoostVideos = 10;

}  // namespace

bool ShopManager::FIRSTADIMPRESSIONSHOWN() {
    return presence(kFirstAdKey);
}
void ShopManager::setFIRSTADIMPRESSIONSHOWN(bool value) {
    setPresence(kFirstAdKey, value);
}
bool ShopManager::firstTime_StarterPackSHOWN() {
    return presence(kStarterShownKey);
}
void ShopManager::setFirstTime_StarterPackSHOWN(bool value) {
    setPresence(kStarterShownKey, value);
}

float ShopManager::TopUnitPrice() {
    UnitManager* units = UnitManager::instance.get();
    Unit* top = units ? units->MaxUnit() : nullptr;
    return top ? top->price() : 0;
}

float ShopManager::PackCoins(float times) {
    // The product is formed in double because in float it could overflow before the clamp: a price
    // of 3e38 times 15 is 4.5e39, which the clamp brings down to about 3.4e38.
    const double coins = static_cast<double>(TopUnitPrice()) * times;
    return static_cast<float>(
        std::min(coins, static_cast<double>(std::numeric_limits<float>::max())));
}

// Safe to repeat as far as the offers go, since it derives them from current state, but it can
// also open the starter pack screen through UpdateStarterPackUI the first time that offer is due.
void ShopManager::UpdateShop() {
    ++updateShopCalls;
    LevelManager* levels = LevelManager::instance.get();
    const int levelIndex = levels ? levels->currentLevelIndex() : 0;
    engine::Console::info("Current level index " + std::to_string(levelIndex));
    GameData* data = DataProvider::data();
    const int levelNo = currentLevel().levelNo;

    const bool landFills = levelIndex >= 7;
    show(autoFillWatch, landFills);
    show(autoFill100, landFills);
    show(autoFill300, landFills);
    show(autoFill1000, landFills);
    // Needs the flag set by the first ShowInterstitialAd call and a levelNo of at most 4. The shop
    // button starts at 5, so the two are not shown together.
    show(removeAdsButton,
         FIRSTADIMPRESSIONSHOWN() && levelNo <= 4 && data && data->removeAds() == 0);
    show(landFillButton, levelNo >= 8);
    UpdateStarterPackUI();
    show(doubleCoinButton, TutorialManager::TUTCompleted());
    show(shopButton, levelNo >= 5);
    // Without game data the buttons above are still set, while the panels and coin amounts below
    // keep their last state.
    if (!data) return;

    const int L = data->currentBoxLevel();
    if (L >= 4) {
        show(betterCrates, false);
    } else {
        // A stored level below 0 reads as the first row.
        const int row = L < 0 ? 0 : L;
        // The row is at most 3 here, because level 4 and up took the branch above; the clamp keeps
        // the index inside the table should it get fewer rows than that test allows.
        const CrateStep& step = kCrateSteps[row < kCrateStepCount ? row : kCrateStepCount - 1];
        // The picture is taken one past the stored level, so level 0 uses crateSprites[1]. If the
        // list is too short the image stays as it was.
        const size_t sprite = static_cast<size_t>(row + 1);
        if (engine::Image* img = crateImage.get())
            if (sprite < crateSprites.size()) img->sprite = crateSprites[sprite];
        write(betterCrate_Price, step.price);
        write(betterGratesVideoText,
              std::to_string(data->playerBetterGratesVideoCount()) + step.suffix);
        // Players see levels counted from 1: a stored level of 2 reads Level 3 --> 4.
        write(betterCrate_Disc,
              "Level " + std::to_string(row + 1) + " --> " + std::to_string(row + 2));
        show(betterCrates, true);
    }

    // A multiplier of 1 means the boost is not owned yet. A purchase or the tenth video sets it to
    // 2, and the banner then takes the panel's place. The mystery offer below works the same way.
    const bool faster = data->boxIAPMultiplier() == 1;
    show(fasterCrates, faster);
    show(fasterCrate_Banner, !faster);
    if (faster)
        write(fasterCreatesText, std::to_string(data->playerFasterCreateVideoCount()) + "/10");
    const bool mystery = data->giftProbMultiplier() == 1;
    show(moreMystry, mystery);
    show(moreMystry_Banner, !mystery);
    if (mystery)
        write(moreMysteryText, std::to_string(data->playerMoreMysteryVideoCount()) + "/10");
    show(removeAds, data->removeAds() != 1);

    // CoinsPurchasedSuccessfully pays out this stored figure, so it is more than label text.
    instantCoinsToBuy = PackCoins(15);
    write(coin_Disc, NumberText::ToShortHandString(instantCoinsToBuy));
    megaCoinsToBuy = PackCoins(150);
    write(megaCoin_Disc, NumberText::ToShortHandString(megaCoinsToBuy));
}

void ShopManager::UpdateStarterPackUI() {
    GameData* data = DataProvider::data();
    const PlayerLevel level = currentLevel();
    const int points = data ? data->playerLevelValue() : 0;
    // At level 5 the player must be past half of the level's range: with a MaxRange of 100, 51
    // points qualify and 50 do not. From level 6 on the points no longer matter.
    const bool due = !StarterPackManager::StarterPackBought() &&
                     ((level.levelNo == 5 && points > level.MaxRange / 2) || level.levelNo >= 6);
    if (!due) {
        show(starterPackButton, false);
        return;
    }
    const int L = data ? data->currentBoxLevel() : 0;
    // The text has to agree with StarterPackPurchasedSuccessfully, which adds two levels up to a
    // stored 4. Stored 1 reads Level 2 --> 4 and becomes 3; stored 3 reads Level 4 --> 5 and
    // becomes 4.
    write(boxLevel_SP, L > 1 ? "Level " + std::to_string(L + 1) + " --> 5"
                             : "Level " + std::to_string(L + 1) + " --> " + std::to_string(L + 3));
    const double coins = data ? data->playerCoins() : 0;
    // Shows the balance after the purchase, not the coins added: with 1000 coins the starter pack
    // reads 3000 and the mega pack 6000.
    write(bonusCoin_SP, NumberText::ToShortHandString(static_cast<float>(coins * 3)));
    write(bonusCoin_MP, NumberText::ToShortHandString(static_cast<float>(coins * 6)));
    StarterPackManager* pack = StarterPackManager::instance.get();
    if (firstTime_StarterPackSHOWN()) {
        show(starterPackButton, true);
    } else {
        // The first time the offer is due, its time window is stored and the screen opens by
        // itself. The flag makes later refreshes show just the button, so the first window is not
        // started over.
        setFirstTime_StarterPackSHOWN(true);
        if (pack) pack->SaveStarterPackEndTime();
        if (GUIManager* gui = GUIManager::Instance())
            gui->OpenScreenExplicitly(ScreenId::StarterPack);
    }
    // Comes after the save above so that it reads the window just stored. It also renews a window
    // that has run out, which is why the button can be shown again after the countdown hid it.
    if (pack) pack->UpdateStarterPack();
}

void ShopManager::ShowInterstitialAd() {
    // The first call shows no ad. It only sets the flag, which lets the refresh below bring up the
    // remove-ads button; later calls ask for an ad.
    if (FIRSTADIMPRESSIONSHOWN()) {
        if (AdsControl* ads = AdsControl::Instance()) ads->showAds();
    } else {
        setFIRSTADIMPRESSIONSHOWN(true);
    }
    UpdateShop();
}

// ---- buttons -----------------------------------------------------------------------------------

void ShopManager::Button_OpenShop() {
    if (GUIManager* gui = GUIManager::Instance()) gui->OpenScreenExplicitly(ScreenId::Shop);
    UpdateShop();
}

void ShopManager::Button_RemoveAds() {
    GUIManager* gui = GUIManager::Instance();
    if (!gui) return;
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    // The panel is fetched after the screen is opened, because CURRENTPANEL answers for whatever
    // is open at that moment.
    engine::Object* panel = gui->CURRENTPANEL();
    MessagePanel* message = panel ? panel->getComponent<MessagePanel>() : nullptr;
    if (!message) return;
    // The callback holds a handle instead of this, since the shop may be destroyed while the
    // question is still on screen.
    engine::Handle<ShopManager> self = this;
    message->ShowMessage("REMOVE ADS", "REMOVE ADDS PERMANENTLY ?", "REMOVE", [self] {
        // Goes back before buying: the purchase opens the loader, and a Back after that would act
        // on the loader instead of the message.
        if (GUIManager* g = GUIManager::Instance()) g->Back();
        if (ShopManager* shop = self.get()) shop->Button_RemoveAdsClicked();
    });
}

void ShopManager::request(const std::string& productId) {
    if (TKInAppPurchaseManager* iap = TKInAppPurchaseManager::Instance.get())
        iap->Purchase(productId);
}

void ShopManager::BuyCoins() {
    request(Product::PURCHASE_INSTANTCOIN_PACK);
}
void ShopManager::BuyMegaCoins() {
    request(Product::PURCHASE_MEGACASH_PACK);
}
void ShopManager::BuyMegaPack() {
    request(Product::PURCHASE_MEGA_PACK);
}
void ShopManager::BuyStarterPack() {
    request(Product::PURCHASE_STARTER_PACK);
}
void ShopManager::Button_FasterCrates() {
    request(Product::PURCHASE_FASTERCRATES_PACK);
}
void ShopManager::Button_MoreMystry() {
    request(Product::PURCHASE_MOREMYSTERY_PACK);
}
void ShopManager::Button_VipTrail() {
    request(Product::PURCHASE_VIP_PACK);
}
void ShopManager::Button_RemoveAdsClicked() {
    request(Product::PURCHASE_NOADS_PACK);
}
void ShopManager::Button_UpgradeCrate() {
    GameData* data = DataProvider::data();
    const int L = data ? data->currentBoxLevel() : 0;
    // The id ends in the stored level and the next one, so level 2 asks for an id ending in 23.
    // The catalogue is required to hold the pairs 01 to 34.
    request(Product::PURCHASE_BETTERCRATES_PACK + std::to_string(L) + std::to_string(L + 1));
}
void ShopManager::BuyLandFill(int id) {
    // The id has to be one of the catalogue's landFillButtons, the numbers whose products are
    // checked at load.
    request(Product::PURCHASE_LANDFILL_PACK + std::to_string(id));
}

// Type 0 counts towards the next crate level, 1 towards faster crates, and any other value towards
// more mystery. The callback runs later, so it looks up the game data and the shop again instead
// of using what was live at the request.
void ShopManager::WatchBoxAdsVideo(int ads_type) {
    AdsControl* ads = AdsControl::Instance();
    if (!ads) return;
    engine::Handle<ShopManager> self = this;
    ads->PlayDelegateRewardVideo([self, ads_type](bool) {
        GameData* data = DataProvider::data();
        if (!data) return;
        if (ads_type == 0) {
            const int count = data->playerBetterGratesVideoCount() + 1;
            data->setPlayerBetterGratesVideoCount(count);
            const int L = data->currentBoxLevel();
            // The range test must come before the table lookup. At level 1 the tenth video raises
            // the level to 2 and sets the count back to 0; at level 4 videos are still counted but
            // upgrade nothing.
            if (L >= 0 && L < kCrateStepCount && count >= kCrateSteps[L].videos) {
                data->setCurrentBoxLevel(L + 1);
                data->setPlayerBetterGratesVideoCount(0);
                crateSprite();
                replace();
            }
        } else if (ads_type == 1) {
            const int count = data->playerFasterCreateVideoCount() + 1;
            data->setPlayerFasterCreateVideoCount(count);
            // Equality makes the boost fire on the tenth video alone. Unlike the crate count, this
            // one is not reset.
            if (count == kBoostVideos) data->setBoxIAPMultiplier(2);
        } else {
            const int count = data->playerMoreMysteryVideoCount() + 1;
            data->setPlayerMoreMysteryVideoCount(count);
            if (count == kBoostVideos) data->setGiftProbMultiplier(2);
        }
        // The live shop, which may not be the one that asked.
        if (ShopManager* shop = instance.get()) shop->UpdateShop();
        // Saving comes last so that it covers both the new count and any upgrade it earned.
        if (DataProvider* root = DataProvider::instance.get()) root->SaveData();
        (void)self;
    });
}

// ---- grants ------------------------------------------------------------------------------------

void ShopManager::RemoveAdsWorker() {
    // Writes fixed values, so a grant made of other grants may pass here repeatedly; the mega pack
    // does so three times. The refresh at the end sees the state before the caller's later
    // changes, so a grant that alters an offer afterwards refreshes again.
    engine::prefs().setInt(kRemoveAdsKey, 1);
    if (AdsControl* ads = AdsControl::Instance()) ads->HideBanner();
    if (GameData* data = DataProvider::data()) data->setRemoveAds(1);
    GamePrefs::Instance().AllAdsRemoved();
    UpdateShop();
}

void ShopManager::RemoveAdsPurchasedSuccessfully() {
    RemoveAdsWorker();
}

void ShopManager::CoinsPurchasedSuccessfully() {
    // Must come before the payout: its refresh recomputes instantCoinsToBuy, so the player is paid
    // by the unit prices at completion and not by those of an earlier refresh.
    RemoveAdsWorker();
    if (GameData* data = DataProvider::data())
        data->setPlayerCoins(data->playerCoins() + instantCoinsToBuy);
}

void ShopManager::MegaCoinsPurchasedSuccessfully() {
    RemoveAdsWorker();
    // Priced again at completion: a top unit price of 200 pays 30000 coins.
    megaCoinsToBuy = PackCoins(150);
    if (GameData* data = DataProvider::data())
        data->setPlayerCoins(data->playerCoins() + megaCoinsToBuy);
}

void ShopManager::FasterCratesPurchasedSuccessfully() {
    RemoveAdsWorker();
    if (GameData* data = DataProvider::data()) data->setBoxIAPMultiplier(2);
    UpdateShop();
}

void ShopManager::MoreMysteryPurchasedSuccessfully() {
    RemoveAdsWorker();
    if (GameData* data = DataProvider::data()) data->setGiftProbMultiplier(2);
    UpdateShop();
}

// Works as a grant although it is named as a button: it sends no request to the store and sets the
// doubled coin multiplier directly.
void ShopManager::Button_MoreCoins() {
    RemoveAdsWorker();
    if (GameData* data = DataProvider::data()) data->setPlayerCoinsMultiplier(2);
    UpdateShop();
}

void ShopManager::UpgradedCrateLevelSuccessfully(int boxValue) {
    RemoveAdsWorker();
    GameData* data = DataProvider::data();
    // The level is only ever raised here. A purchase for level 2 that completes when the player
    // already has level 3 changes nothing.
    if (data && data->currentBoxLevel() < boxValue) {
        data->setCurrentBoxLevel(boxValue);
        crateSprite();
    }
    UpdateShop();
    replace();
}

void ShopManager::VipMemberPackPurchasedSuccessfully() {
    RemoveAdsWorker();
    GameData* data = DataProvider::data();
    if (data) data->setGiftProbMultiplier(2);
    // Four days from now, given in seconds: 4 * 86400 = 345600.
    DataProvider::setRemindVIPTime(engine::WallClock::now().addSeconds(4 * 86400.0));
    DataProvider::setIsVipMember(true);
    // Lifts a player still on the first crate to stored level 1; a higher level is kept.
    if (data && data->currentBoxLevel() <= 0) {
        data->setCurrentBoxLevel(1);
        crateSprite();
    }
    replace();
    // Only the VIP offer itself goes: a completion that arrives later (after a restart) finds
    // some other screen on top and must not take it away.
    GUIManager* gui = GUIManager::Instance();
    if (gui && gui->CURRENTSCREENNAME() == ScreenId::VipMember) gui->Back();
}

void ShopManager::StarterPackPurchasedSuccessfully() {
    backFromStarterPack();
    GameData* data = DataProvider::data();
    if (data) {
        // Multiplies the whole balance, so running twice would give nine times the coins.
        // ProcessPurchase prevents that with a key for each transaction.
        data->setPlayerCoins(data->playerCoins() * 3);
        const int L = data->currentBoxLevel();
        // Two levels up, ending at 4: 0 becomes 2, while 2 and 3 both become 4.
        data->setCurrentBoxLevel(L <= 2 ? L + 2 : 4);
    }
    crateSprite();
    RemoveAdsWorker();
    // Has to be set before the refresh, which would otherwise find the offer still due and show
    // its button again.
    StarterPackManager::setStarterPackBought(true);
    UpdateShop();
    replace();
}

void ShopManager::MegaPackPurchasedSuccessfully() {
    backFromStarterPack();
    GameData* data = DataProvider::data();
    if (data) {
        data->setPlayerCoins(data->playerCoins() * 6);
        data->setCurrentBoxLevel(4);
    }
    crateSprite();
    RemoveAdsWorker();
    // The two boosts are applied through their own grants, so a change to either reaches the mega
    // pack as well.
    MoreMysteryPurchasedSuccessfully();
    FasterCratesPurchasedSuccessfully();
    StarterPackManager::setStarterPackBought(true);
    UpdateShop();
    replace();
}

void ShopManager::onCreate() {
    engine::claimInstance(instance, this);
}
void ShopManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

void ShopManager::remapReferences(const engine::CloneMap& m) {
    // A handle added to the class also belongs in one of these lists, or a cloned shop would not
    // have it remapped with the rest.
    for (auto* h :
         {&removeAdsButton, &shopButton, &starterPackButton, &doubleCoinButton, &landFillButton,
          &removeAds, &betterCrates, &fasterCrates, &moreMystry, &autoFillWatch, &autoFill100,
          &autoFill300, &autoFill1000, &fasterCrate_Banner, &moreMystry_Banner})
        m.remap(*h);
    for (auto* t : {&betterCrate_Disc, &betterCrate_Price, &coin_Disc, &megaCoin_Disc, &boxLevel_SP,
                    &bonusCoin_SP, &bonusCoin_MP, &betterGratesVideoText, &fasterCreatesText,
                    &moreMysteryText})
        m.remap(*t);
    m.remap(crateImage);
}

}  // namespace Corvantis
