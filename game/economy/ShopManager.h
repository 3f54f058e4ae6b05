#pragma once
// The shop. Until its offers exist it only counts refresh requests and keeps the starter-pack
// flag the level manager reads.
#include "engine/object.h"

namespace Corvantis {

class ShopManager : public engine::ComponentOf<ShopManager> {
  public:
    ShopManager() { wantsUpdate = false; }
    static inline engine::Handle<ShopManager> instance;
    bool firstTime_StarterPackSHOWN = false;
    int updateShopCalls = 0;
    void UpdateShop() { ++updateShopCalls; }

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace Corvantis
