#pragma once
// The screen manager: shows and hides the panels directly under the scene's canvases through a
// navigation stack. Opening pushes a panel and shows it; a full screen hides the panel under it,
// a pop-up overlays it. Going back pops the top panel and shows the one under it.
//
// Game code opens a screen by id and then fills the component on CURRENTPANEL():
//     if (auto* gui = GUIManager::Instance()) {
//         gui->OpenScreenExplicitly(ScreenId::MessagePanel);
//         if (auto* panel = gui->CURRENTPANEL())
//             if (auto* msg = panel->getComponent<MessagePanel>()) msg->ShowMessage(...);
//     }
// Re-opening the screen already on top pushes nothing, so the new content replaces the old.
#include <vector>

#include "engine/object.h"
#include "game/screens/Screen.h"
#include "game/screens/ScreenId.h"

namespace Corvantis {
class Unit;
}

namespace Talvesk::UI {

class GUIManager : public engine::ComponentOf<GUIManager> {
  public:
    GUIManager() { setWantsUpdate(false); }

    static inline engine::Handle<GUIManager> _instance;
    // The manager, or null; callers check.
    static GUIManager* Instance() { return _instance.get(); }
    static constexpr ScreenId defaultScreenName = ScreenId::MainMenu;

    // Opens the first panel with the id unless a panel of the same object name is on top.
    // Ends by asking for the banner.
    void OpenScreenExplicitly(ScreenId screenName);
    // Pushes and shows a panel (scene buttons call this with a panel). Ends by asking for the
    // banner.
    void OpenScreen(engine::Object* screenToOpen);
    // Pops and hides the top panel and shows the one under it. Ends by hiding the banner.
    void Back();

    // The panel on top of the stack, or null when the stack is empty.
    engine::Object* CURRENTPANEL() const;
    // The id of the panel on top, or NoScreen when the stack is empty.
    ScreenId CURRENTSCREENNAME() const;

    // Fills the item-information panel for the unit and shows it (not stacked).
    void ShowItemInformation(Corvantis::Unit* p_unit, float p_posY);
    void HideItemInformation();
    // Scene button: the ad facade's offer wall.
    void ShowTapjoyOfferwall();

    // Every panel found at creation, in discovery order.
    std::vector<engine::Handle<engine::Object>> panels;
    // The navigation stack, bottom first; a panel may stand on it more than once.
    std::vector<engine::Handle<engine::Object>> navPanel;
    // Shown and hidden directly, never stacked.
    engine::Handle<engine::Object> itemInformationScreen;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    // Panels are set up before anyone else's start hook looks at the stack.
    int startOrder() const override { return -100; }
    void remapReferences(const engine::CloneMap& m) override;

  private:
    // A pop-up overlays what is under it: the opened panel draws after every other panel of its
    // canvas.
    void raise(engine::Object* panel);
    engine::Object* findPanel(ScreenId id) const;
    void collectPanels();
    void checkPanels() const;
    void ShowCurrentPanel();
    void ShowBanner();
    void HideBanner();
};

}  // namespace Talvesk::UI

namespace Corvantis {
using Talvesk::UI::GUIManager;
}  // namespace Corvantis
