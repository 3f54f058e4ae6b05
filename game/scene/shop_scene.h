#pragma once
// The purchase manager with its catalogue, and the shop's screens and offer buttons.
#include <string>
#include <vector>

#include "engine/scene.h"

namespace Corvantis {

inline constexpr const char* kPurchaseManagerObject = "InAppPurchaseManager";

// Object names in the built scene.
inline constexpr const char* kShopButtonName = "Button_Shop";
inline constexpr const char* kRemoveAdsButtonName = "Button_RemoveAds";

// A fixed price label of the shop's buttons: the product id after "com.jorrandel.pellwick." and
// the price shown. The crate upgrade's price follows the crate level and is the shop's own text.
struct PriceTag {
    std::string product;
    std::string price;
};
const std::vector<PriceTag>& shopPriceTags();

// The purchase manager; kept across scene loads (a second copy removes itself).
void buildPurchases(engine::Scene& scene);

// Fills the shop, coin shop, VIP, wait and starter-pack screens, puts the shop and remove-ads
// buttons on the main screen and hands the shop every object it shows, hides or writes. Build it
// after the screens, the crates, the levels, the services and the economy.
void buildShopScreens(engine::Scene& scene, engine::Object* canvas);

}  // namespace Corvantis
