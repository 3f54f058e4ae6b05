#pragma once
// The game's generic dialog: a title, a message, either a plain confirm button or a labelled one
// with a back button beside it, an optional ray effect, and optional confirm and cancel actions.
// Open ScreenId::MessagePanel first, then call ShowMessage on the panel now on top.
#include <functional>
#include <string_view>
#include <utility>

#include "engine/object.h"
#include "engine/ui.h"

namespace Talvesk::UI {

// No arguments, no result; an empty one means "just close the dialog".
using MessageAction = std::function<void()>;

// An action that runs only while its target exists, so a dialog that outlives the component
// that filled it does nothing instead of touching freed memory. `fn` is a member function or a
// callable taking T&.
template <class T, class F>
MessageAction BindAction(T* target, F fn) {
    engine::Handle<T> h(target);
    return [h, fn = std::move(fn)] {
        if (T* t = h.get()) std::invoke(fn, *t);
    };
}

class MessagePanel : public engine::ComponentOf<MessagePanel> {
  public:
    MessagePanel() { setWantsUpdate(false); }

    engine::Handle<engine::Text> title_Text;
    engine::Handle<engine::Text> message_Text;
    engine::Handle<engine::Object> defaultButton;  // plain confirm, label fixed in the scene
    engine::Handle<engine::Object> textButton;     // confirm with the caller's label
    engine::Handle<engine::Text> button_Text;
    engine::Handle<engine::Object> backButton;
    engine::Handle<engine::Object> rays;

    // Kept until the next ShowMessage replaces them.
    MessageAction confirmedAction;
    MessageAction cancelAction;

    // An empty buttonText shows the plain button alone; any other shows the labelled button and
    // the back button.
    void ShowMessage(std::string_view title, std::string_view message, std::string_view buttonText,
                     MessageAction _confirmedAction = {}, MessageAction _cancelAction = {},
                     bool showRays = false);

    // Run the stored action, or close the dialog when there is none.
    void Button_Confirm();
    void Button_Cancel();

    void remapReferences(const engine::CloneMap& m) override;

  private:
    static void run(const MessageAction& stored);
};

}  // namespace Talvesk::UI

namespace Corvantis {
using Talvesk::UI::BindAction;
using Talvesk::UI::MessageAction;
using Talvesk::UI::MessagePanel;
}  // namespace Corvantis
