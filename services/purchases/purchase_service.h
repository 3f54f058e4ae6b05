#pragma once
// The platform store's purchase service: a catalogue registered once, purchases started by
// product, and reports back to one listener. Reports reach the listener through the world's
// posted work: on the main thread, on a later frame than the call that caused them.
//
// A completed purchase stays the store's until its report is answered Complete (at once, by the
// return value of ProcessPurchase, or later through confirmPendingPurchase); until then it is
// delivered again at every start.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class World;
}

namespace services {

enum class ProductType { Consumable, NonConsumable, Subscription };
std::optional<ProductType> parseProductType(std::string_view name);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    UserCancelled,
    PaymentDeclined,
    Unknown
};
enum class ProcessingResult { Complete, Pending };

// A product of the registered catalogue as the store knows it.
struct StoreProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string title;
    std::string price;  // as the store shows it, e.g. "$ 0.99"
    bool availableToPurchase = true;
};

// One completed payment.
struct PurchaseReport {
    std::string productId;
    std::string transactionId;
};

// The configuration of the platform's standard store: the products to register.
struct PurchaseConfiguration {
    std::vector<std::pair<std::string, ProductType>> products;
    void AddProduct(std::string id, ProductType type) {
        products.emplace_back(std::move(id), type);
    }
};

class StoreController {
  public:
    virtual ~StoreController() = default;
    // A product of the registered catalogue, or null.
    virtual const StoreProduct* WithID(const std::string& id) const = 0;
    // The listener later hears ProcessPurchase or OnPurchaseFailed.
    virtual void InitiatePurchase(const StoreProduct& product) = 0;
    // Answers a report left Pending.
    virtual void ConfirmPendingPurchase(const PurchaseReport& report) = 0;
};

// Store-specific extras; the game uses none.
class StoreExtensions {
  public:
    virtual ~StoreExtensions() = default;
};

class PurchaseListener {
  public:
    virtual ~PurchaseListener() = default;
    virtual void OnInitialized(std::shared_ptr<StoreController> controller,
                               std::shared_ptr<StoreExtensions> extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual ProcessingResult ProcessPurchase(const PurchaseReport& report) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
  public:
    virtual ~PurchaseService() = default;
    // The listener is kept for the service's life.
    virtual void Initialize(std::shared_ptr<PurchaseListener> listener,
                            const PurchaseConfiguration& configuration) = 0;
};

// What a purchase comes to when nobody is there to press Buy or Cancel (headless): paid and
// reported, cancelled by the player, declined, or paid but not reported in this run.
enum class PurchaseOutcome { Approve, Cancel, Fail, Pending };
std::optional<PurchaseOutcome> parsePurchaseOutcome(std::string_view name);

inline constexpr const char* kStoreProductsFile = "store_products.json";
inline constexpr const char* kPendingPurchasesFile = "purchases-pending.json";

// The purchase service of a world: the local simulation unless a test installed its fake.
class PurchaseServices {
  public:
    explicit PurchaseServices(engine::World& world) : world_(world) {}
    static PurchaseServices& current();
    PurchaseService& service();
    void install(std::unique_ptr<PurchaseService> service) { service_ = std::move(service); }

  private:
    engine::World& world_;
    std::unique_ptr<PurchaseService> service_;
};

}  // namespace services
