/*
 * Spends and grants land-fill charges, with the count kept only in the preference store. Each
 * change writes the store first and then calls ShowFills, which reads the count back for the
 * label. Using a charge hands the actual filling to BoxManager, and a finished video comes back
 * through a callback that adds charges.
 */
#include "game/board/LandFillManager.h"

#include <climits>
#include <string>

#include "engine/console.h"
#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/board/BoxManager.h"
#include "game/board/GridManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/tracking/FireBaseManager.h"

namespace Corvantis {

void LandFillManager::onDestroy() {
    engine::releaseInstance(Instance, this);
}

// Reading doesn't store the default, so defaultFills keeps applying until the first setTotalFills.
int LandFillManager::TotalFills() const {
    return engine::prefs().getInt(kTotalFillsKey, defaultFills);
}

void LandFillManager::setTotalFills(int value) {
    engine::prefs().setInt(kTotalFillsKey, value);
}

void LandFillManager::ShowFills() {
    if (engine::Text* text = fillsText.get()) text->text = std::to_string(TotalFills());
}

void LandFillManager::FillLand() {
    const int fills = TotalFills();
    if (fills <= 0) {
        if (GUIManager* gui = GUIManager::Instance())
            gui->OpenScreenExplicitly(ScreenId::AutoLandFill);
        return;
    }
    GridManager* grid = GridManager::instance.get();
    BoxManager* boxes = BoxManager::instance.get();
    // A charge is only spent where crates can land.
    if (!grid || !boxes || !grid->hasFreeSlot()) return;
    setTotalFills(fills - 1);
    ShowFills();
    boxes->Button_TestSpawn();
    FireBaseManager::LogScreen("LandAutoFilled");
}

void LandFillManager::WatchVideoToFillLand() {
    engine::Console::info("Watch Requested");
    AdsControl* ads = AdsControl::Instance();
    if (ads && ads->GetRewardAvailable()) {
        // The video can outlast this object, so the callback holds a handle and not this; if the
        // manager is gone, no charges are added.
        engine::Handle<LandFillManager> self(this);
        ads->PlayDelegateRewardVideo([self](bool) {
            LandFillManager* manager = self.get();
            if (!manager) return;
            manager->AddLandFills(kVideoFills);
            FireBaseManager::LogScreen("VideoWatchedToGetLandFill");
        });
        return;
    }
    if (GUIManager* gui = GUIManager::Instance()) {
        // The screen is opened first so that CURRENTPANEL can return the message panel to write
        // into.
        gui->OpenScreenExplicitly(ScreenId::MessagePanel);
        engine::Object* panel = gui->CURRENTPANEL();
        if (MessagePanel* message = panel ? panel->getComponent<MessagePanel>() : nullptr)
            message->ShowMessage("VIDEO NOT AVAILABLE", "TRY AGAIN LATER !", "");
    }
    FireBaseManager::LogScreen("VideoNotAvailableLandFill");
}

void LandFillManager::AddLandFills(int fills) {
    engine::Console::info("Adding Land Auto Fills = " + std::to_string(fills));
    // Added in 64 bits because the int sum could overflow: 2147483647 + 10 is held as 2147483657
    // and then capped at 2147483647.
    const long long total = static_cast<long long>(TotalFills()) + fills;
    setTotalFills(total > INT_MAX ? INT_MAX : total < INT_MIN ? INT_MIN : static_cast<int>(total));
    ShowFills();
    FireBaseManager::LogScreen("AddedLandFills");
}

}  // namespace Corvantis
