#include "services/purchases/purchase_fakes.h"

#include <algorithm>

#include "engine/world.h"

namespace services {

class FakePurchases::Controller : public StoreController {
  public:
    explicit Controller(FakePurchases& fake) : fake_(fake) {}
    mutable std::vector<StoreProduct> products;
    const StoreProduct* WithID(const std::string& id) const override {
        if (fake_.missing.count(id)) return nullptr;
        for (auto& p : products)
            if (p.id == id) {
                p.availableToPurchase = !fake_.unavailable.count(id);
                return &p;
            }
        return nullptr;
    }
    void InitiatePurchase(const StoreProduct& product) override {
        fake_.calls.push_back("purchase " + product.id);
        fake_.purchases.push_back(product.id);
    }
    void ConfirmPendingPurchase(const PurchaseReport& report) override {
        fake_.calls.push_back("confirm " + report.transactionId);
        if (fake_.onConfirm) fake_.onConfirm(report);
    }

  private:
    FakePurchases& fake_;
};

FakePurchases::FakePurchases(engine::World& world) : world_(world) {}
FakePurchases::~FakePurchases() = default;

size_t FakePurchases::count(const std::string& call) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

void FakePurchases::Initialize(std::shared_ptr<PurchaseListener> listener,
                               const PurchaseConfiguration& configuration) {
    initializeCalled = true;
    listener_ = std::move(listener);
    controller_ = std::make_shared<Controller>(*this);
    std::string ids;
    for (const auto& [id, type] : configuration.products) {
        ids += (ids.empty() ? "" : ",") + id;
        controller_->products.push_back({id, type, id, "$ 0.99", true});
    }
    calls.push_back("initialize " + ids);
}

void FakePurchases::fireInitialized() {
    world_.post([this] {
        if (listener_) listener_->OnInitialized(controller_, extensions_);
    });
}

void FakePurchases::fireInitializeFailed(InitializationFailureReason reason) {
    world_.post([this, reason] {
        if (listener_) listener_->OnInitializeFailed(reason);
    });
}

std::string FakePurchases::complete(const std::string& productId, std::string transactionId) {
    if (transactionId.empty()) transactionId = "tx" + std::to_string(++counter_);
    world_.post([this, report = PurchaseReport{productId, transactionId}] {
        if (!listener_) return;
        const ProcessingResult r = listener_->ProcessPurchase(report);
        calls.push_back("answer " + report.transactionId +
                        (r == ProcessingResult::Complete ? " Complete" : " Pending"));
    });
    return transactionId;
}

void FakePurchases::fail(const std::string& productId, PurchaseFailureReason reason) {
    world_.post([this, productId, reason] {
        if (!listener_) return;
        StoreProduct p{productId, ProductType::Consumable, productId, "", true};
        listener_->OnPurchaseFailed(p, reason);
    });
}

FakePurchases* installFakePurchases(engine::World& world) {
    auto fake = std::make_unique<FakePurchases>(world);
    FakePurchases* raw = fake.get();
    world.service<PurchaseServices>().install(std::move(fake));
    return raw;
}

}  // namespace services
