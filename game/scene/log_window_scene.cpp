#include "game/scene/log_window_scene.h"

#include <algorithm>
#include <string>

#include "engine/ui.h"
#include "game/board/GameLog.h"
#include "game/scene/scene_kit.h"

namespace Corvantis {
namespace {

constexpr int kFontSize = 16;
constexpr float kLineHeight = kFontSize * 1.25f;
constexpr float kInset = 8;

// Grows the content to the height of its text so the scroll view reaches every entry; the log
// only ever rewrites the whole text, so a change of length is enough to notice it.
class LogContentFit : public engine::ComponentOf<LogContentFit> {
  public:
    void onUpdate() override {
        engine::Object* line = object()->child(0);
        auto* text = line ? line->getComponent<engine::Text>() : nullptr;
        if (!text || text->text.size() == seenLength_) return;
        seenLength_ = text->text.size();
        auto lines = 1 + std::count(text->text.begin(), text->text.end(), '\n');
        object()->rect().sizeOffset.y = static_cast<float>(lines) * kLineHeight + 2 * kInset;
    }

  private:
    size_t seenLength_ = std::string::npos;
};

}  // namespace

void buildLogWindow(engine::Object* canvas, bool active) {
    engine::Object* window = canvas->createChild(std::string(GameLog::kWindowName));
    auto& wr = window->rect();
    wr.anchorMin = {0, 0};
    wr.anchorMax = {1, 1.0f / 3.0f};
    wr.pivot = {0.5f, 0};
    wr.anchoredPosition = {0, 10};
    wr.sizeOffset = {-20, -20};
    // Read-only: taps pass through to the bottom bar, and the list follows the newest line.
    auto* panel = window->addComponent<engine::Image>();
    panel->color = {0.05f, 0.05f, 0.08f, 0.75f};
    panel->pointerTarget = false;
    auto* scroll = window->addComponent<engine::ScrollView>();

    // Content hangs from the top edge and grows downwards.
    engine::Object* content = window->createChild("Content");
    kit::band(content, 1, kLineHeight + 2 * kInset);
    content->addComponent<LogContentFit>();
    scroll->content = content;
    scroll->verticalPosition = 0;  // follow the newest entries

    engine::Object* line = content->createChild("Text");
    kit::stretch(line, kInset);
    auto* text = line->addComponent<engine::Text>();
    text->fontSize = kFontSize;
    text->align = engine::Text::Align::Left;
    text->color = {0.85f, 0.95f, 0.85f, 1};

    window->setActive(active);
}

}  // namespace Corvantis
