#pragma once
// Sells the game's products through the store's purchase service. The catalogue pairs each
// product id with the grant that hands over the goods; a request covers the game with the wait
// screen until the store answers; a completed payment closes it and runs the grant. The manager
// survives scene loads; the grants look the live shop up when they run.
//
// A payment is granted once: the transaction is marked in the preference store with the grant,
// and the store hears that it is done only once both are on disk, so a payment delivered again
// (after a kill, or in a run whose saves are off) grants nothing, and one never answered is
// delivered again at the next start.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/object.h"
#include "engine/routine.h"
#include "services/purchases/purchase_service.h"

namespace Corvantis {

struct InAppProduct {
    std::string name;
    std::string ID;
    services::ProductType type = services::ProductType::Consumable;
    // The grant, or none. True when it found what it grants through.
    std::function<bool()> purchaseSuccessAction;
};

// The catalogue file: its entries and the land-fill amounts the shop's buttons ask for.
struct PurchaseCatalogue {
    std::vector<InAppProduct> products;
    std::vector<int> landFillButtons;
};
inline constexpr const char* kPurchasesFile = "purchases.json";
// Reads and checks content/purchases.json (every entry names a known grant, every id a shop
// button can request is present); throws engine::AssetError naming the field.
PurchaseCatalogue loadPurchaseCatalogue();
PurchaseCatalogue parsePurchaseCatalogue(const nlohmann::json& doc);
// The grant a catalogue entry names, or none for an unknown name.
std::function<bool()> grantByName(std::string_view name, int argument);

class TKInAppPurchaseManager : public engine::ComponentOf<TKInAppPurchaseManager> {
  public:
    TKInAppPurchaseManager() { setWantsUpdate(false); }

    static inline const std::string PURCHASE_BETTERCRATES_PACK =
        "com.jorrandel.pellwick.bettercrates";
    static inline const std::string PURCHASE_FASTERCRATES_PACK =
        "com.jorrandel.pellwick.fastercrates";
    static inline const std::string PURCHASE_NOADS_PACK = "com.jorrandel.pellwick.removeads";
    static inline const std::string PURCHASE_MOREMYSTERY_PACK =
        "com.jorrandel.pellwick.moremystery";
    static inline const std::string PURCHASE_MEGACASH_PACK = "com.jorrandel.pellwick.megacash";
    static inline const std::string PURCHASE_LANDFILL_PACK = "com.jorrandel.pellwick.landfill";
    static inline const std::string PURCHASE_INSTANTCOIN_PACK =
        "com.jorrandel.pellwick.instantcoins";
    static inline const std::string PURCHASE_MEGA_PACK = "com.jorrandel.pellwick.megapack";
    static inline const std::string PURCHASE_STARTER_PACK = "com.jorrandel.pellwick.starterpack";
    static inline const std::string PURCHASE_VIP_PACK = "com.jorrandel.pellwick.vipmember";
    // Marks a granted transaction: this prefix and its id.
    static constexpr std::string_view kGrantedPrefix = "purchaseGranted_";
    // What the player reads when a grant could not be saved: the store keeps the payment.
    static constexpr std::string_view kCompletedLaterTitle = "PURCHASE PENDING";
    static constexpr std::string_view kCompletedLaterText = "YOUR PURCHASE WILL BE COMPLETED LATER";

    std::vector<InAppProduct> inAppProducts;
    // Set when the service reports initialisation; they expire with the service.
    static inline std::weak_ptr<services::StoreController> m_StoreController;
    static inline std::weak_ptr<services::StoreExtensions> m_StoreExtensionProvider;
    static inline engine::Handle<TKInAppPurchaseManager> Instance;

    void Purchase(const std::string& productID);
    engine::Routine InitiatePurchase(std::string productID);
    void BuyProductID(const std::string& productId);
    void InitializePurchasing();
    static bool IsInitialized();
    static bool IsAppInstalled(const std::string&) { return false; }

    void OnInitialized(std::shared_ptr<services::StoreController> controller,
                       std::shared_ptr<services::StoreExtensions> extensions);
    void OnInitializeFailed(services::InitializationFailureReason reason);
    services::ProcessingResult ProcessPurchase(const services::PurchaseReport& report);
    void OnPurchaseFailed(const services::StoreProduct& product,
                          services::PurchaseFailureReason failureReason);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  private:
    const InAppProduct* find(const std::string& id) const;
    static void closeLoader();
    static void showCompletedLater();
    void confirmWhenDurable();

    // Granted, not yet known to be on disk; answered together once a save covers them.
    std::vector<services::PurchaseReport> awaitingDisk_;
    bool durableAsked_ = false;
    // Transactions the player was already told about.
    std::set<std::string> toldLater_;
};

}  // namespace Corvantis
