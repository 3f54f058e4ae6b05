#pragma once
// The services hub's simple pop-up: a title and a message. Showing and closing the panel is the
// caller's and the scene's business.
#include <string_view>

#include "engine/object.h"
#include "engine/ui.h"

namespace Talvesk::UI {

class TKMessagePanel : public engine::ComponentOf<TKMessagePanel> {
  public:
    TKMessagePanel() { setWantsUpdate(false); }
    engine::Handle<engine::Text> text_title;
    engine::Handle<engine::Text> text_message;

    void ShowMessage(std::string_view p_title, std::string_view p_message) {
        if (engine::Text* t = text_title.get()) t->text = p_title;
        if (engine::Text* m = text_message.get()) m->text = p_message;
    }
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(text_title);
        m.remap(text_message);
    }
};

}  // namespace Talvesk::UI
