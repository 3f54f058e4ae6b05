/*
 * Fills in the two amounts and routes both buttons through one helper. The actions stay stored
 * after a press, and a button that has one does not go back by itself, so closing the panel is up
 * to the action.
 */
#include "game/economy/WelcomeBackScreen.h"

#include "game/board/NumberText.h"
#include "game/screens/GUIManager.h"

namespace Corvantis {

void WelcomeBackScreen::ShowMessage(double earned, WelcomeBackAction _confirmedAction,
                                    WelcomeBackAction _cancelAction) {
    if (engine::Text* t = coinText.get())
        t->text = "YOU EARNED : " + NumberText::ToShortHandString(static_cast<float>(earned));
    if (engine::Text* t = doubleCoinText.get())
        t->text = NumberText::ToShortHandString(static_cast<float>(earned + earned));
    confirmedAction = std::move(_confirmedAction);
    cancelAction = std::move(_cancelAction);
}

namespace {

// A copy runs, so an action that replaces the pair (a new offer) cannot free itself mid-call.
void runOrBack(const WelcomeBackAction& action) {
    if (action) {
        WelcomeBackAction copy = action;
        copy();
    } else if (GUIManager* gui = GUIManager::Instance()) {
        gui->Back();
    }
}

}  // namespace

void WelcomeBackScreen::Button_Confirm() {
    runOrBack(confirmedAction);
}

void WelcomeBackScreen::Button_Cancel() {
    runOrBack(cancelAction);
}

}  // namespace Corvantis
