#pragma once
// The badge on the main screen's store button: on while "storeItemStatus" exists, so a badge
// raised in an earlier run shows again at the next start.
#include "engine/object.h"

namespace Corvantis {

class StoreChangeIcon : public engine::ComponentOf<StoreChangeIcon> {
  public:
    StoreChangeIcon() { setWantsUpdate(false); }
    static inline engine::Handle<StoreChangeIcon> Instance;
    static constexpr const char* kStatusKey = "storeItemStatus";

    // The badge on the store button; none reads as not showing.
    engine::Handle<engine::Object> storeChangeIcon;

    // Presence flag: true while the key exists; true writes 1, false deletes it.
    static bool storeItemStatus();
    static void setStoreItemStatus(bool value);
    // Stores the value, then shows the badge exactly while the flag reads true.
    void ShowStoreChangeIcon(bool val);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override { m.remap(storeChangeIcon); }
};

}  // namespace Corvantis
