#include "game/scene/shop_scene.h"

#include "game/economy/TKInAppPurchaseManager.h"

namespace Corvantis {

void buildPurchases(engine::Scene& scene) {
    static const PurchaseCatalogue catalogue = loadPurchaseCatalogue();
    auto* iap = scene.createObject(kPurchaseManagerObject)->addComponent<TKInAppPurchaseManager>();
    iap->inAppProducts = catalogue.products;
}

}  // namespace Corvantis
