/*
 * Checks what GameLog writes to its in-game window and to the captured console. The fixture loads
 * a scene that holds a canvas, each case adds the window shape it needs, and the window's text,
 * the console lines and the shared entry counter are then compared with what was logged. GameLog
 * is static, so cases read the counter first and expect values relative to it. A direct Log call
 * shows in the text at once, while lines that come through the console, the trimming and the
 * layout need a world step first. The last test stands outside the fixture, because it needs the
 * real screens under the window.
 */
#include <gtest/gtest.h>

#include "game/scene/screens_scene.h"
#include "game/screens/GUIManager.h"

#include <algorithm>
#include <string>

#include "engine/ui.h"
#include "game/board/GameLog.h"
#include "game/scene/log_window_scene.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Console;
using engine::Object;
using engine::Scene;

namespace {

const std::string kSeparator = "----------------------------------";

// The yellow markup and the quotes belong to the expected line, so an empty message still gives a
// full line with "" inside it.
std::string consoleLine(const std::string& text) {
    return "<color=yellow>TKINFO - \"" + text + "\"</color>";
}

// A scene with just a canvas; `extra` adds what the case needs below it.
class GameLogTest : public ::testing::Test {
  protected:
    // Can be called repeatedly in one test: each call loads a new scene and points `canvas` at the
    // new object, so pointers taken from the previous scene must not be used afterwards.
    void load(const std::function<void(Object* canvas)>& extra) {
        tw.load([&](Scene& s) {
            canvas = s.createObject("Canvas");
            canvas->addComponent<engine::Canvas>();
            canvas->rect().anchorMin = {0, 0};
            canvas->rect().anchorMax = {1, 1};
            canvas->rect().sizeOffset = {0, 0};
            extra(canvas);
        });
    }
    // Follows window, first child, first child, the same path the logger needs. Only a window that
    // is not found gives null here; the children are not checked, so call it only for a window
    // built in full.
    engine::Text* windowText() {
        Object* window = tw.scene().find(GameLog::kWindowName);
        return window ? window->child(0)->child(0)->getComponent<engine::Text>() : nullptr;
    }
    TestWorld tw;
    Object* canvas = nullptr;
};

TEST_F(GameLogTest, EntriesAreNumberedUnderASeparator) {
    load([](Object* c) { buildLogWindow(c, true); });
    engine::Text* text = windowText();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->text, "");
    const int first = GameLog::logCounter;

    GameLog::Log("ads ready");
    GameLog::Log("");

    // An entry is a newline, the separator, a newline and "number - message". With first = 7 the
    // text ends in "7 - ads ready", a separator and "8 - ": an empty message still uses up a
    // number.
    EXPECT_EQ(text->text, "\n" + kSeparator + "\n" + std::to_string(first) + " - ads ready\n" +
                              kSeparator + "\n" + std::to_string(first + 1) + " - ");
    EXPECT_EQ(GameLog::logCounter, first + 2);
    ASSERT_EQ(Console::lines().size(), 2u);
    EXPECT_EQ(Console::lines()[0].text, consoleLine("ads ready"));
    EXPECT_EQ(Console::lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(Console::lines()[1].text, consoleLine(""));
}

TEST_F(GameLogTest, WithoutAUsableWindowOnlyTheConsoleLineIsWritten) {
    const std::pair<const char*, std::function<void(Object*)>> cases[] = {
        {"no window", [](Object*) {}},
        {"inactive window", [](Object* c) { buildLogWindow(c, false); }},
        {"window without children", [](Object* c) { c->createChild("TKLogScrollView"); }},
        {"content without children",
         [](Object* c) { c->createChild("TKLogScrollView")->createChild("Content"); }},
        {"no text on the line",
         [](Object* c) {
             c->createChild("TKLogScrollView")->createChild("Content")->createChild("Text");
         }},
        {"text on the window's second child only",
         [](Object* c) {
             // The text exists but hangs below the second child. The logger must not search the
             // whole window for it, only the first child's first child.
             Object* w = c->createChild("TKLogScrollView");
             w->createChild("Content")->createChild("Empty");
             w->createChild("Other")->createChild("Text")->addComponent<engine::Text>();
         }},
    };
    for (const auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        load(build);
        // Drops whatever was written while the scene loaded, so that the count of one below
        // belongs to the Log call alone.
        Console::clearCaptured();
        const int before = GameLog::logCounter;
        GameLog::Log("offer wall connected");
        // A number is spent only on an entry that reaches the window, so the numbering there has
        // no holes.
        EXPECT_EQ(GameLog::logCounter, before);
        EXPECT_EQ(Console::lines().size(), 1u);
        EXPECT_TRUE(Console::saw(consoleLine("offer wall connected")));
    }
}

TEST_F(GameLogTest, ErrorsAreDiscarded) {
    load([](Object* c) { buildLogWindow(c, true); });
    const int before = GameLog::logCounter;
    Console::clearCaptured();
    GameLog::LogError("purchase failed");
    EXPECT_EQ(windowText()->text, "");
    EXPECT_EQ(GameLog::logCounter, before);
    EXPECT_TRUE(Console::lines().empty());
}

TEST_F(GameLogTest, WindowIsAScrollViewOverItsText) {
    load([](Object* c) { buildLogWindow(c, true); });
    Object* window = tw.scene().find("TKLogScrollView");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parent(), canvas);
    auto* scroll = window->getComponent<engine::ScrollView>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->content.get(), window->child(0));

    // Seven lines above the crate button and the menu bar.
    EXPECT_EQ(engine::worldRect(*window), (engine::Rect{10, 190, 520, 156}));

    // The content grows with the entries and the view follows the newest one.
    Object* content = window->child(0);
    tw.step();
    const float emptyHeight = engine::rectSize(*content).y;
    for (int i = 0; i < 20; ++i) GameLog::Log("line");
    tw.step(2);
    // Each entry takes two lines, separator and message. With at least 16 units a line, 20 entries
    // must add more than 640.
    EXPECT_GT(engine::rectSize(*content).y, emptyHeight + 20 * 2 * 16);
    // y is the lower edge, so equal values mean that the end of the content sits on the bottom of
    // the window.
    EXPECT_FLOAT_EQ(engine::worldRect(*content).y, engine::worldRect(*window).y);
}

TEST_F(GameLogTest, TheWindowAlsoShowsTheConsolesOtherLines) {
    Console::warning("written before the window");
    load([](Object* c) { buildLogWindow(c, true); });
    tw.step();
    engine::Text* text = windowText();
    EXPECT_NE(text->text.find("\n[warning] written before the window"), std::string::npos);

    // From an empty window on: no band until there is a line.
    text->text.clear();
    tw.step();
    auto* panel = tw.scene().find(GameLog::kWindowName)->getComponent<engine::Image>();
    EXPECT_EQ(panel->color.a, 0);

    const int n = GameLog::logCounter;
    GameLog::Log("ads ready");
    Console::error("disk full");
    Console::info("Watch Requested");
    tw.step();
    // Lines from elsewhere come in as "[level] text", without separator or number, and in the
    // order they were written.
    EXPECT_EQ(text->text, "\n" + kSeparator + "\n" + std::to_string(n) +
                              " - ads ready\n[error] disk full\n[info] Watch Requested")
        << "the logger's own console line is not entered twice";
    EXPECT_GT(panel->color.a, 0.5f);
}

TEST_F(GameLogTest, TheWindowKeepsItsNewestLines) {
    load([](Object* c) { buildLogWindow(c, true); });
    tw.step();
    // Starts from nothing, so that lines from the set-up cannot shift which entry is the oldest
    // one kept.
    windowText()->text.clear();
    for (int i = 0; i < 150; ++i) GameLog::Log("entry " + std::to_string(i));
    tw.step();
    const std::string& text = windowText()->text;
    // The 150 entries make 300 lines. Entries 50 to 149 remain, which is 200 lines, or 199
    // newlines plus one for the last line, which has none after it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1,
              static_cast<long>(LogWindowFeed::kKeptLines));
    EXPECT_TRUE(text.ends_with(" - entry 149"));
    // Whole lines only, oldest dropped first: it starts with entry 50's separator.
    ASSERT_TRUE(text.starts_with(kSeparator + "\n"));
    const size_t from = kSeparator.size() + 1;
    const std::string second = text.substr(from, text.find('\n', from) - from);
    EXPECT_TRUE(second.ends_with(" - entry 50")) << second;
    EXPECT_EQ(text.find(" - entry 49\n"), std::string::npos);
}

TEST_F(GameLogTest, WindowStaysHiddenUnlessAskedFor) {
    load([](Object* c) { buildLogWindow(c, false); });
    Object* window = canvas->findChild("TKLogScrollView");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->activeSelf());

    // Activating the window is all it takes: the next entry arrives without the window being built
    // again.
    window->setActive(true);
    GameLog::Log("shown");
    EXPECT_NE(windowText()->text.find(" - shown"), std::string::npos);
}

}  // namespace

TEST(LogWindowScene, TapsPassThroughTheWindowToTheBottomBar) {
    TestWorld tw;
    tw.load([](engine::Scene& s) {
        engine::Object* canvas = s.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        Corvantis::buildScreens(canvas);
        // Built after the screens on the same canvas, so it comes later among the siblings and
        // must let the tap through to them.
        Corvantis::buildLogWindow(canvas, true);
    });
    auto* gui = Talvesk::UI::GUIManager::Instance();
    engine::Object* store = tw.scene().find("BottomUI")->findChild("Button_Store");
    ASSERT_NE(store, nullptr);
    tw.clickObject(store);
    EXPECT_EQ(gui->CURRENTSCREENNAME(), Talvesk::UI::ScreenId::Store);
}
