#pragma once
// The welcome-back panel: shows the coins earned while away and their double, and forwards its
// two buttons to the actions it was given (double by video, collect).
#include <functional>

#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

using WelcomeBackAction = std::function<void()>;

class WelcomeBackScreen : public engine::ComponentOf<WelcomeBackScreen> {
  public:
    WelcomeBackScreen() { setWantsUpdate(false); }

    engine::Handle<engine::Text> coinText;
    engine::Handle<engine::Text> doubleCoinText;
    WelcomeBackAction confirmedAction;
    WelcomeBackAction cancelAction;

    // Shows the amount and replaces any earlier pair of actions.
    void ShowMessage(double earned, WelcomeBackAction _confirmedAction,
                     WelcomeBackAction _cancelAction);
    // Each runs its action, or goes back one screen when it has none.
    void Button_Confirm();
    void Button_Cancel();

    void remapReferences(const engine::CloneMap& m) override {
        m.remap(coinText);
        m.remap(doubleCoinText);
    }
};

}  // namespace Corvantis
