#include "game/scene/log_window_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/console.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "game/board/GameLog.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screens_scene.h"

namespace Corvantis {
namespace {

constexpr int kFontSize = 16;
constexpr float kLineHeight = kFontSize * 1.25f;
constexpr float kInset = 8;
// A rough width of one character of the log's font, to count the lines a long entry wraps into.
constexpr float kCharWidth = kFontSize * 0.6f;
constexpr float kPanelAlpha = 0.75f;
constexpr float kWindowBottom = 190;  // canvas units from the bottom edge
constexpr float kWindowHeight = 7 * kLineHeight + 2 * kInset;
constexpr float kMargin = 10;

size_t countLines(const std::string& text, float width) {
    const size_t perLine = std::max<size_t>(1, static_cast<size_t>(width / kCharWidth));
    size_t lines = 0, from = 0;
    for (;;) {
        const size_t end = std::min(text.find('\n', from), text.size());
        lines += std::max<size_t>(1, (end - from + perLine - 1) / perLine);
        if (end == text.size()) return lines;
        from = end + 1;
    }
}

// Keeps the window's text whole lines long enough to read back, and no longer: the window only
// ever shows its newest lines, and the whole text is drawn at once.
void keepNewest(std::string& text, size_t maxLines) {
    size_t newlines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (newlines < maxLines) return;
    size_t cut = 0;
    for (size_t drop = newlines - maxLines + 1; drop > 0; --drop) cut = text.find('\n', cut) + 1;
    text.erase(0, cut);
}

// Grows the content to the height of its text so the scroll view reaches every entry; the log
// only ever rewrites the whole text, so a change of length is enough to notice it.
class LogContentFit : public engine::ComponentOf<LogContentFit> {
  public:
    void onUpdate() override {
        engine::Object* line = object()->child(0);
        auto* text = line ? line->getComponent<engine::Text>() : nullptr;
        if (!text || text->text.size() == seenLength_) return;
        seenLength_ = text->text.size();
        const float width = engine::worldRect(*line).width;
        const size_t lines = countLines(text->text, width);
        object()->rect().sizeOffset.y = static_cast<float>(lines) * kLineHeight + 2 * kInset;
    }

  private:
    size_t seenLength_ = std::string::npos;
};

}  // namespace

void LogWindowFeed::onEnable() {
    startRoutine(KeepUnderDialogs());
}

void LogWindowFeed::onUpdate() {
    engine::Text* text = logText();
    if (!text) return;
    const std::uint64_t written = engine::Console::written();
    if (written != seenLines_) {
        for (const engine::ConsoleLine& line : engine::Console::recentSince(seenLines_)) {
            // The logger's own lines are in the window already, numbered.
            if (line.text.starts_with(GameLog::kConsoleTag)) continue;
            const char* tag = line.level == engine::LogLevel::Info      ? "[info] "
                              : line.level == engine::LogLevel::Warning ? "[warning] "
                                                                        : "[error] ";
            text->text += '\n';
            text->text += tag;
            text->text += line.text;
        }
        seenLines_ = written;
    }
    if (text->text.size() != seenLength_) {
        keepNewest(text->text, kKeptLines);
        seenLength_ = text->text.size();
    }
    // No empty band: the panel shows once there is something to read.
    if (auto* panel = getComponent<engine::Image>())
        panel->color.a = text->text.empty() ? 0 : kPanelAlpha;
}

engine::Text* LogWindowFeed::logText() const {
    engine::Object* content = object()->child(0);
    engine::Object* line = content ? content->child(0) : nullptr;
    return line ? line->getComponent<engine::Text>() : nullptr;
}

void LogWindowFeed::PlaceAboveMainMenu() {
    engine::Object* canvas = object()->parent();
    engine::Object* menu = canvas ? findPanel(canvas, ScreenId::MainMenu) : nullptr;
    if (!menu) return;
    const int m = menu->siblingIndex(), w = object()->siblingIndex();
    if (w == m + 1) return;
    // Taken out first, so from below the menu the menu's own index is the place after it.
    object()->setSiblingIndex(w < m ? m : m + 1);
}

engine::Routine LogWindowFeed::KeepUnderDialogs() {
    // After every update, so a screen raised this frame is already in its place when it draws.
    for (;;) {
        PlaceAboveMainMenu();
        co_await engine::EndOfFrame{};
    }
}

void buildLogWindow(engine::Object* canvas, bool active) {
    engine::Object* window = canvas->createChild(std::string(GameLog::kWindowName));
    // A band over the board's lower part, clear of the crate button and the menu bar below it.
    kit::band(window, 0, kWindowHeight);
    window->rect().anchoredPosition = {0, kWindowBottom};
    window->rect().sizeOffset.x = -2 * kMargin;
    // Read-only: taps pass through to the bottom bar, and the list follows the newest line.
    auto* panel = window->addComponent<engine::Image>();
    panel->color = {0.05f, 0.05f, 0.08f, 0};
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

    window->addComponent<LogWindowFeed>();
    window->setActive(active);
}

}  // namespace Corvantis
