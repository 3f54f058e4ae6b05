#pragma once
// Recording fake of the purchase service for tests. Registration, purchases and answers are
// recorded in order ("initialize ID,ID", "purchase ID", "answer TX Complete", "confirm TX");
// the test decides when the service initialises, which products exist or cannot be bought, and
// fires completions and failures, which reach the listener at the next frame's posted work.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/purchases/purchase_service.h"

namespace services {

class FakePurchases : public PurchaseService {
  public:
    explicit FakePurchases(engine::World& world);
    ~FakePurchases() override;

    std::vector<std::string> calls;
    size_t count(const std::string& call) const;
    // Registered ids the store lacks, and ids it has but will not sell now.
    std::set<std::string> missing, unavailable;
    bool initializeCalled = false;

    void Initialize(std::shared_ptr<PurchaseListener> listener,
                    const PurchaseConfiguration& configuration) override;

    void fireInitialized();
    void fireInitializeFailed(InitializationFailureReason reason);
    // A payment reported; the transaction id is made up unless given. Returns it.
    std::string complete(const std::string& productId, std::string transactionId = {});
    void fail(const std::string& productId, PurchaseFailureReason reason);
    // Ids started by InitiatePurchase, oldest first.
    std::vector<std::string> purchases;
    // Runs as a report left Pending is confirmed, before the call returns.
    std::function<void(const PurchaseReport&)> onConfirm;

  private:
    class Controller;
    engine::World& world_;
    std::shared_ptr<PurchaseListener> listener_;
    std::shared_ptr<Controller> controller_;
    std::shared_ptr<StoreExtensions> extensions_ = std::make_shared<StoreExtensions>();
    int counter_ = 0;
};

// Installs the fake into a world's PurchaseServices; the world owns it.
FakePurchases* installFakePurchases(engine::World& world);

}  // namespace services
