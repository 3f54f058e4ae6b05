/*
 * Fills a dialog's texts, picks its button layout and stores what its two buttons do. ShowMessage
 * sets the texts, the visible buttons, both actions and the rays on each call, so a choice made
 * for one message does not leak into the next. The button handlers pass their stored action to a
 * shared helper, which calls it or, when it is empty, asks the GUI manager to go back.
 */
#include "game/screens/MessagePanel.h"

#include "game/screens/GUIManager.h"

namespace Talvesk::UI {

namespace {

using engine::setText;

void show(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.get()) p->setActive(on);
}

}  // namespace

void MessagePanel::ShowMessage(std::string_view title, std::string_view message,
                               std::string_view buttonText, MessageAction _confirmedAction,
                               MessageAction _cancelAction, bool showRays) {
    setText(title_Text, title);
    setText(message_Text, message);
    if (buttonText.empty()) {
        show(defaultButton, true);
        show(backButton, false);
        show(textButton, false);
    } else {
        show(defaultButton, false);
        show(backButton, true);
        setText(button_Text, buttonText);
        show(textButton, true);
    }
    confirmedAction = std::move(_confirmedAction);
    cancelAction = std::move(_cancelAction);
    show(rays, showRays);
}

// The action may call ShowMessage and replace the stored one while it runs, so it runs from a
// copy.
void MessagePanel::run(const MessageAction& stored) {
    // A stored action runs instead of going back, so one that should also close the dialog has to
    // do so itself.
    if (stored) {
        MessageAction action = stored;
        action();
    } else if (GUIManager* gui = GUIManager::Instance()) {
        gui->Back();
    }
}

void MessagePanel::Button_Confirm() {
    run(confirmedAction);
}

void MessagePanel::Button_Cancel() {
    run(cancelAction);
}

void MessagePanel::remapReferences(const engine::CloneMap& m) {
    m.remap(title_Text);
    m.remap(message_Text);
    m.remap(defaultButton);
    m.remap(textButton);
    m.remap(button_Text);
    m.remap(backButton);
    m.remap(rays);
}

}  // namespace Talvesk::UI
