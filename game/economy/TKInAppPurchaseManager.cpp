/*
 * Links the shop's product ids to the store service and applies what a payment earns. Loading the
 * catalogue pairs each product with an optional grant, a function that returns false when the
 * object it needs is not live. Buying and granting are separate: Purchase opens the loader and
 * asks the service to buy, and the outcome arrives later through Listener at ProcessPurchase or
 * OnPurchaseFailed, which close the loader. A payment that cannot be granted or saved yet is
 * answered Pending, so that the store delivers it again.
 */
#include "game/economy/TKInAppPurchaseManager.h"

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/world.h"
#include "game/board/GameLog.h"
#include "game/board/LandFillManager.h"
#include "game/economy/ShopManager.h"
#include "game/screens/GUIManager.h"

namespace Corvantis {

namespace {

using Self = TKInAppPurchaseManager;

// Forwards the store's reports to whichever manager is live when they arrive.
class Listener : public services::PurchaseListener {
  public:
    // With no live manager this report and the two failure reports are dropped; just a purchase
    // needs an answer.
    void OnInitialized(std::shared_ptr<services::StoreController> controller,
                       std::shared_ptr<services::StoreExtensions> extensions) override {
        if (Self* m = Self::Instance.get())
            m->OnInitialized(std::move(controller), std::move(extensions));
    }
    void OnInitializeFailed(services::InitializationFailureReason reason) override {
        if (Self* m = Self::Instance.get()) m->OnInitializeFailed(reason);
    }
    services::ProcessingResult ProcessPurchase(const services::PurchaseReport& report) override {
        // Nobody to grant it now: the store keeps it and delivers it again.
        Self* m = Self::Instance.get();
        return m ? m->ProcessPurchase(report) : services::ProcessingResult::Pending;
    }
    void OnPurchaseFailed(const services::StoreProduct& product,
                          services::PurchaseFailureReason reason) override {
        if (Self* m = Self::Instance.get()) m->OnPurchaseFailed(product, reason);
    }
};

// Looks up the shop when the grant runs, not when the catalogue is parsed, because the shop alive
// at payment may be a different one. False tells ProcessPurchase that nothing was granted.
template <class F>
std::function<bool()> onShop(F f) {
    return [f] {
        ShopManager* shop = ShopManager::instance.get();
        if (!shop) return false;
        f(*shop);
        return true;
    };
}

}  // namespace

// The names are matched against text in the catalogue file, so changing one here means changing
// the content too. The argument matters only for the crate upgrade, as the target level, and for
// land fills, as the amount; an unknown name gives an empty function, which the parser rejects.
std::function<bool()> grantByName(std::string_view name, int argument) {
    using S = ShopManager;
    struct Plain {
        std::string_view name;
        void (S::*fn)();
    };
    static constexpr Plain kPlain[] = {
        {"CoinsPurchasedSuccessfully", &S::CoinsPurchasedSuccessfully},
        {"MegaCoinsPurchasedSuccessfully", &S::MegaCoinsPurchasedSuccessfully},
        {"RemoveAdsPurchasedSuccessfully", &S::RemoveAdsPurchasedSuccessfully},
        {"FasterCratesPurchasedSuccessfully", &S::FasterCratesPurchasedSuccessfully},
        {"MoreMysteryPurchasedSuccessfully", &S::MoreMysteryPurchasedSuccessfully},
        {"VipMemberPackPurchasedSuccessfully", &S::VipMemberPackPurchasedSuccessfully},
        {"StarterPackPurchasedSuccessfully", &S::StarterPackPurchasedSuccessfully},
        {"MegaPackPurchasedSuccessfully", &S::MegaPackPurchasedSuccessfully},
    };
    for (const Plain& p : kPlain)
        if (p.name == name) return onShop([fn = p.fn](S& s) { (s.*fn)(); });
    if (name == "UpgradedCrateLevelSuccessfully")
        return onShop([argument](S& s) { s.UpgradedCrateLevelSuccessfully(argument); });
    if (name == "LandFillManager.AddLandFills")
        return [argument] {
            // Goes to the land fill manager directly, so this grant needs no live shop.
            LandFillManager* land = LandFillManager::Instance.get();
            if (!land) return false;
            land->AddLandFills(argument);
            return true;
        };
    return {};
}

PurchaseCatalogue loadPurchaseCatalogue() {
    return parsePurchaseCatalogue(engine::loadContentJson(kPurchasesFile));
}

PurchaseCatalogue parsePurchaseCatalogue(const nlohmann::json& doc) {
    const engine::AssetReader root(std::string("content/") + kPurchasesFile, doc);
    PurchaseCatalogue c;
    const engine::AssetReader fills = root.child("landFillButtons");
    for (size_t i = 0; i < fills.size(); ++i) {
        // Anything but a whole number becomes -1, so one test rejects 2.5, text and 0 alike.
        const int v = fills.node()[i].is_number_integer() ? fills.node()[i].get<int>() : -1;
        if (v <= 0) fills.fail(std::to_string(i), "must be a whole number of land fills above 0");
        c.landFillButtons.push_back(v);
    }
    const engine::AssetReader list = root.child("products");
    for (size_t i = 0; i < list.size(); ++i) {
        const engine::AssetReader e = list.at(i);
        InAppProduct p;
        p.name = e.str("name");
        p.ID = e.str("ID");
        auto type = services::parseProductType(e.str("type"));
        // The dereference below relies on fail not returning.
        if (!type) e.fail("type", "must be Consumable, NonConsumable or Subscription");
        p.type = *type;
        // A product may have no action; its purchase then completes without a grant.
        if (e.has("purchaseSuccessAction")) {
            p.purchaseSuccessAction =
                grantByName(e.str("purchaseSuccessAction"), e.integer("argument", 0));
            if (!p.purchaseSuccessAction)
                e.fail("purchaseSuccessAction", "names no grant of the shop or the land fill");
        }
        c.products.push_back(std::move(p));
    }
    // Every id a shop button can ask for.
    std::vector<std::string> wanted = {
        Self::PURCHASE_FASTERCRATES_PACK, Self::PURCHASE_NOADS_PACK,
        Self::PURCHASE_MOREMYSTERY_PACK,  Self::PURCHASE_MEGACASH_PACK,
        Self::PURCHASE_INSTANTCOIN_PACK,  Self::PURCHASE_MEGA_PACK,
        Self::PURCHASE_STARTER_PACK,      Self::PURCHASE_VIP_PACK};
    // Gives the endings 01, 12, 23 and 34, the ids Button_UpgradeCrate builds for stored levels 0
    // to 3.
    for (int level = 0; level < 4; ++level)
        wanted.push_back(Self::PURCHASE_BETTERCRATES_PACK + std::to_string(level) +
                         std::to_string(level + 1));
    for (int fill : c.landFillButtons)
        wanted.push_back(Self::PURCHASE_LANDFILL_PACK + std::to_string(fill));
    // A missing product is reported at load, where it is easier to notice than at the button,
    // where Purchase would just log an error and return.
    for (const auto& id : wanted) {
        bool found = false;
        for (const auto& p : c.products) found = found || p.ID == id;
        if (!found) list.fail(id, "the shop asks for this product; the catalogue lacks it");
    }
    return c;
}

bool TKInAppPurchaseManager::IsInitialized() {
    // Both pointers are weak, so this turns false again once the service lets go of either object.
    return !m_StoreController.expired() && !m_StoreExtensionProvider.expired();
}

void TKInAppPurchaseManager::onCreate() {
    // Only the manager that claims the instance is kept across scene loads; a second one returns
    // before that.
    if (!engine::claimInstance(Instance, this)) return;
    object()->keepOnLoad();
}

void TKInAppPurchaseManager::onDestroy() {
    engine::releaseInstance(Instance, this);
}

void TKInAppPurchaseManager::onStart() {
    if (m_StoreController.expired()) InitializePurchasing();
}

void TKInAppPurchaseManager::InitializePurchasing() {
    if (IsInitialized()) return;
    services::PurchaseConfiguration config;
    // The product list must be filled before this point, since the store learns only of the
    // products in it now.
    for (const auto& p : inAppProducts) config.AddProduct(p.ID, p.type);
    services::PurchaseServices::current().service().Initialize(std::make_shared<Listener>(),
                                                               config);
}

const InAppProduct* TKInAppPurchaseManager::find(const std::string& id) const {
    // The first match wins, so of two entries with the same id the earlier one's grant is used.
    for (const auto& p : inAppProducts)
        if (p.ID == id) return &p;
    return nullptr;
}

void TKInAppPurchaseManager::closeLoader() {
    GUIManager* gui = GUIManager::Instance();
    // Checks the current screen because a purchase can also be reported when no loader is open, as
    // with a redelivery.
    if (gui && gui->CURRENTSCREENNAME() == ScreenId::Loader) gui->Back();
}

void TKInAppPurchaseManager::Purchase(const std::string& productID) {
    // An unknown id is refused before the loader opens, as no report would follow to close it.
    if (!find(productID)) {
        GameLog::LogError("Product ID " + productID +
                          " not found in the available products list. Please add this product "
                          "from InAppPurchaseManager Object!");
        return;
    }
    if (GUIManager* gui = GUIManager::Instance()) gui->OpenScreenExplicitly(ScreenId::Loader);
    startRoutine(InitiatePurchase(productID));
}

// Takes the id by value because the coroutine can outlive the caller's string, which is a
// temporary for crates and land fills.
engine::Routine TKInAppPurchaseManager::InitiatePurchase(std::string productID) {
    BuyProductID(productID);
    co_await engine::NextFrame{};
}

void TKInAppPurchaseManager::BuyProductID(const std::string& productId) {
    if (IsInitialized()) {
        auto controller = m_StoreController.lock();
        const services::StoreProduct* product = controller->WithID(productId);
        if (product && product->availableToPurchase) {
            controller->InitiatePurchase(*product);
            // The loader stays open here until the store reports success or failure.
            return;
        }
    }
    // Reached when the store is not ready, or the product is unknown to it or unavailable. No
    // report will come in these cases, so the loader is closed at once.
    closeLoader();
}

void TKInAppPurchaseManager::OnInitialized(std::shared_ptr<services::StoreController> controller,
                                           std::shared_ptr<services::StoreExtensions> extensions) {
    // The service owns them; the manager only looks.
    m_StoreController = controller;
    m_StoreExtensionProvider = extensions;
}

void TKInAppPurchaseManager::OnInitializeFailed(services::InitializationFailureReason) {}

services::ProcessingResult TKInAppPurchaseManager::ProcessPurchase(
    const services::PurchaseReport& report) {
    const InAppProduct* entry = find(report.productId);
    closeLoader();
    engine::Prefs& prefs = engine::prefs();
    // One key per transaction: if the game stops after the grant is saved but before the store
    // records completion, the redelivery finds the key, skips the grant and completes.
    const std::string granted = std::string(kGrantedPrefix) + report.transactionId;
    if (entry && entry->purchaseSuccessAction && !prefs.hasKey(granted)) {
        // Returns before the key is written, so the redelivery tries the grant again.
        if (!entry->purchaseSuccessAction()) return services::ProcessingResult::Pending;
        // If the flush below fails, the key is still set in memory: a redelivery in the same run
        // does not grant twice but only tries to save again.
        prefs.setInt(granted, 1);
    }
    // The grant is on disk before the store forgets the payment.
    if (!prefs.flush()) return services::ProcessingResult::Pending;
    return services::ProcessingResult::Complete;
}

void TKInAppPurchaseManager::OnPurchaseFailed(const services::StoreProduct&,
                                              services::PurchaseFailureReason) {
    // Nothing was granted, so there is nothing to undo, whatever the reason.
    closeLoader();
}

}  // namespace Corvantis
