#pragma once
// The coin shop: the two coin packs with what each would pay now (the dearest unit on sale times
// 15 and times 150), and their buy buttons, which the shop sells.
#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

class Script_CoinsShop : public engine::ComponentOf<Script_CoinsShop> {
  public:
    Script_CoinsShop() { setWantsUpdate(false); }

    engine::Handle<engine::Text> text_label_instantCoinsAmount, text_label_megaCoinsAmount;

    // Worked out afresh each time, not read from the shop.
    void UpdateCoinsShopUI();
    void Button_BuyInstantCoinsClicked();
    void Button_BuyMegaCoinsClicked();

    void onEnable() override { UpdateCoinsShopUI(); }
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(text_label_instantCoinsAmount);
        m.remap(text_label_megaCoinsAmount);
    }
};

}  // namespace Corvantis
