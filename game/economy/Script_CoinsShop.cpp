/*
 * Fills both pack labels whenever the screen is enabled and hands the buy taps to ShopManager.
 */
#include "game/economy/Script_CoinsShop.h"

#include "game/board/NumberText.h"
#include "game/economy/ShopManager.h"

namespace Corvantis {

// The amounts need no shop instance, but without one the buy buttons do nothing.
void Script_CoinsShop::UpdateCoinsShopUI() {
    if (engine::Text* t = text_label_instantCoinsAmount.get())
        t->text = NumberText::ToShortHandString(ShopManager::PackCoins(15));
    if (engine::Text* t = text_label_megaCoinsAmount.get())
        t->text = NumberText::ToShortHandString(ShopManager::PackCoins(150));
}

void Script_CoinsShop::Button_BuyInstantCoinsClicked() {
    if (ShopManager* shop = ShopManager::instance.get()) shop->BuyCoins();
}

void Script_CoinsShop::Button_BuyMegaCoinsClicked() {
    if (ShopManager* shop = ShopManager::instance.get()) shop->BuyMegaCoins();
}

}  // namespace Corvantis
