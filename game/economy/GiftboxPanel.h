#pragma once
// The reveal panel of the mystery and gift crates (ScreenId::MystryGiftBox). It plays the box
// animation, then shows the unit won with its name and picture, and either the upgrade offer or,
// when none is made, the max marker. It only presents: its two buttons run the callbacks the
// crate passes in.
//
//     gui->OpenScreenExplicitly(ScreenId::MystryGiftBox);
//     if (auto* panel = gui->CURRENTPANEL()->getComponent<GiftboxPanel>())
//         panel->ShowGift("GIFT BOX", id, "", take, take);
#include <cstdint>
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "game/screens/MessagePanel.h"

namespace Corvantis {

class GiftboxPanel : public engine::ComponentOf<GiftboxPanel> {
  public:
    GiftboxPanel() { setWantsUpdate(false); }

    // Seconds of box animation before the unit shows.
    static constexpr float kRevealDelay = 1;
    // Units up to this id get the max marker when no upgrade is offered.
    static constexpr int kMaxMarkerUpTo = 34;

    engine::Handle<engine::Text> title_Text, unitName_Text, message_Text;
    engine::Handle<engine::Image> unit_Image;
    engine::Handle<engine::Object> upgrade_Button;  // the upgrade offer
    engine::Handle<engine::Object> giftAnimation;   // the box-opening animation
    engine::Handle<engine::Object> rays;            // behind the unit
    engine::Handle<engine::Object> maxButton;       // shown when no upgrade is offered
    int unitID = 0;
    MessageAction confirmedAction, cancelAction;

    // Replays the reveal for one unit. An empty message offers no upgrade.
    void ShowGift(std::string_view title, int p_unitID, std::string_view message,
                  MessageAction p_confirmedAction, MessageAction p_cancelAction);
    // Run the callback, or go back one screen when there is none.
    void Button_Confirm();
    void Button_Cancel();
    // The two halves of the reveal: nothing shown but the box animation, then the unit.
    void ShowAnimation();
    void ShowItem();
    // Starts the reveal again (for a scene binding).
    void Animate();
    // Waits 2.25 s, then shows the unit's picture again; for the caller to start.
    engine::Routine RefreshSprite();

    void onEnable() override;
    void remapReferences(const engine::CloneMap& m) override;

  private:
    engine::Routine AnimationRoutine();
    engine::Routine GiftRevealRoutine();
    engine::Routine RefreshSpriteRoutine();
    void startReveal();
    static void run(const MessageAction& stored);
    std::uint64_t reveal_ = 0;  // the reveal routine running, if any
};

}  // namespace Corvantis
