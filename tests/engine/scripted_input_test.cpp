#include "engine/scripted_input.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/ui.h"
#include "support/test_world.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// The tap at 0,960 sits on the corner of the 540x960 canvas, so its edges count as inside. The
// refused 541 and 961 in the next test mark the other side of that limit.
TEST(ScriptedInputParse, GoodTexts) {
    auto press = parsePress("Canvas/Panel_MainMenu/Button_Crate@1.5");
    ASSERT_TRUE(press);
    EXPECT_EQ(press->path, "Canvas/Panel_MainMenu/Button_Crate");
    EXPECT_DOUBLE_EQ(press->at, 1.5);
    // The time follows the last '@'.
    EXPECT_EQ(parsePress("a@b@2")->path, "a@b");

    auto tap = parseTap("0,960@0");
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->from, (Vec2{0, 960}));
    // The action keeps its option name and argument as text, the same form that playback errors
    // start with, as in "--press Button_Stop@0: no object at Button_Stop".
    EXPECT_EQ(tap->text, "--tap 0,960@0");

    auto drag = parseDrag("270.5,562:106,562@4");
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->from, (Vec2{270.5f, 562}));
    EXPECT_EQ(drag->to, (Vec2{106, 562}));
    EXPECT_DOUBLE_EQ(drag->at, 4);
}

// The parsers share one signature, so a table can hold them as function pointers. A refused text
// must give an empty optional and also fill in the reason.
TEST(ScriptedInputParse, BadTextsSayWhy) {
    using Parser = std::optional<ScriptedAction> (*)(std::string_view, std::string*);
    struct Case {
        Parser parse;
        const char* text;
        const char* why;  // part of the reason
    };
    // The rows separate the stages of parsing. "x,10@1" fails as a number, while "541,10@1" is
    // read correctly and then fails the range check. "1e10" is a finite number and still refused,
    // so times have an upper limit as well as a lower one. A drag checks both of its points, as
    // the 600 in its second point shows.
    const Case cases[] = {
        {parsePress, "Button", "no '@'"},
        {parsePress, "Button@", "time"},
        {parsePress, "Button@nan", "time"},
        {parsePress, "Button@inf", "time"},
        {parsePress, "Button@-1", "time"},
        {parsePress, "Button@1e10", "time"},
        {parsePress, "Button@1s", "time"},
        {parsePress, "@1", "empty name"},
        {parsePress, "A//B@1", "empty name"},
        {parsePress, "A/@1", "empty name"},
        {parseTap, "10@1", "X,Y"},
        {parseTap, "10,@1", "two numbers"},
        {parseTap, "x,10@1", "two numbers"},
        {parseTap, "nan,10@1", "two numbers"},
        {parseTap, "10,10,10@1", "two numbers"},
        {parseTap, "-1,10@1", "off the canvas"},
        {parseTap, "541,10@1", "off the canvas"},
        {parseTap, "10,961@1", "off the canvas"},
        {parseTap, "10,10@nan", "time"},
        {parseDrag, "10,10@1", "X1,Y1:X2,Y2"},
        {parseDrag, "10,10:20@1", "X,Y"},
        {parseDrag, "10,10:600,20@1", "off the canvas"},
        {parseDrag, "10,10:20,20@", "time"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(c.parse(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
}

// A canvas with two panels of same-named buttons, one panel hidden, and an inactive object.
struct PathScene {
    TestWorld tw;
    // The scene owns these objects; the pointers are filled in during load and only serve as
    // expected results.
    Object *a = nullptr, *b = nullptr, *sleeping = nullptr;
    PathScene() {
        tw.load([&](Scene& s) {
            Object* canvas = s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            a = canvas->createChild("Panel_A")->createChild("Window")->createChild("Button_OK");
            b = canvas->createChild("Panel_B")->createChild("Window")->createChild("Button_OK");
            // This switches off Panel_B, two levels above the button. The button's own flag stays
            // on, so the lookup has to take the ancestors into account to call it inactive.
            b->parent()->parent()->setActive(false);
            // Panel_C and Panel_D each hold an active Button_Go, which makes the bare name
            // ambiguous while a path through the panel still picks one.
            canvas->createChild("Panel_C")->createChild("Button_Go");
            canvas->createChild("Panel_D")->createChild("Button_Go");
            sleeping = canvas->createChild("Sleeping");
            sleeping->setActive(false);
        });
    }
};

TEST(ScriptedInputPath, FindsTheOneActiveMatch) {
    PathScene f;
    struct Case {
        const char* path;
        Object* want;       // null: not found
        const char* error;  // part of the reason when not found
    };
    // A path may start at any depth, but from there each name must be the direct child of the one
    // before. "Window/Button_OK" therefore matches, while "Panel_A/Button_OK" skips Window and
    // does not. The table reads pointers out of the fixture, so the fixture has to be built first.
    const Case cases[] = {
        {"Canvas/Panel_A/Window/Button_OK", f.a, ""},
        {"Panel_A/Window/Button_OK", f.a, ""},
        // Two objects are named so, but only one is active.
        {"Button_OK", f.a, ""},
        {"Window/Button_OK", f.a, ""},
        {"Canvas/Panel_B/Window/Button_OK", nullptr, "inactive"},
        {"Sleeping", nullptr, "inactive"},
        {"Button_Go", nullptr, "2 active objects"},
        {"Panel_C/Button_Go", f.tw.scene().find("Panel_C")->findChild("Button_Go"), ""},
        {"Nothing", nullptr, "no object at Nothing"},
        {"Panel_A/Button_OK", nullptr, "no object"},  // names must follow each other
        {"Other/Panel_A/Window/Button_OK", nullptr, "no object"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(findObjectByPath(f.tw.scene(), c.path, &why), c.want) << c.path;
        // The reason is compared only for failed lookups; a successful one makes no promise here
        // about the text.
        if (!c.want) {
            EXPECT_NE(why.find(c.error), std::string::npos) << c.path << ": " << why;
        }
    }
}

// Records the pointer calls a handler gets.
struct Recorder : ComponentOf<Recorder>, PointerHandler {
    // Must be set before the first pointer call, since each handler writes through it unchecked.
    // PlayScene does so while loading.
    Lines* log = nullptr;
    Recorder() { setWantsUpdate(false); }
    bool handlesDrag() const override { return true; }
    void onPointerDown(PointerEvent&) override { log->push_back("down"); }
    void onPointerUp(PointerEvent&) override { log->push_back("up"); }
    void onPointerClick(PointerEvent&) override { log->push_back("click"); }
    void onBeginDrag(PointerEvent&) override { log->push_back("begin"); }
    void onDrag(PointerEvent&) override { log->push_back("drag"); }
    void onEndDrag(PointerEvent& e) override {
        // The cast cuts off the fraction, so a drag that ends at x 300 is logged as "end@300".
        log->push_back("end@" + std::to_string(static_cast<int>(e.position.x)));
    }
};

// A full-canvas button with a recorder, and a lid that can cover it.
struct PlayScene {
    TestWorld tw;
    Lines log;
    int clicks = 0;
    Object *button = nullptr, *lid = nullptr;
    PlayScene() {
        // Capture starts before the scene loads and lasts until the fixture is destroyed, so
        // Console::saw has to be asked while the fixture still exists.
        Console::beginCapture();
        tw.load([&](Scene& s) {
            Object* canvas = s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            button = canvas->createChild("Button_Play");
            // Anchors at opposite corners with no size offset stretch the button over the whole
            // canvas, so each point used by the taps and drags lands on it.
            button->rect().anchorMin = {0, 0};
            button->rect().anchorMax = {1, 1};
            button->rect().sizeOffset = {0, 0};
            button->addComponent<Image>();
            button->addComponent<Recorder>()->log = &log;
            lid = canvas->createChild("Lid");
            // With the default centred anchors this puts the lid over the canvas middle, which is
            // also the button's middle. It is created after the button and so lies on top once it
            // is active.
            lid->rect().anchoredPosition = {0, 0};
            lid->addComponent<Image>();
            lid->setActive(false);
        });
    }
    ~PlayScene() { Console::endCapture(); }
    // Runs the script frame by frame, as the run loop does, for `frames` frames of 0.1 s.
    ScriptedInput play(std::vector<ScriptedAction> actions, int frames) {
        ScriptedInput script(tw.world(), std::move(actions));
        for (int i = 0; i < frames; ++i) {
            // Input is handed over before the step, so the frame that follows can process it. The
            // time passed in is the world's unscaled time before that frame advances it.
            script.beforeStep(tw.world().timeState().unscaledTime);
            tw.step(1, 0.1f);
        }
        // Runs once after the last frame. Actions that were never due or are still under way
        // become errors here, so leaving it out would let an incomplete script pass unnoticed.
        script.finish(tw.world().timeState().unscaledTime);
        return script;
    }
};

TEST(ScriptedInputPlay, TapsAndDragsGoThroughThePointerPathInTimeOrder) {
    PlayScene f;
    // Given out of order; the drag falls due while the tap is under way and waits for it.
    auto script = f.play({*parseDrag("100,400:300,400@0.15"), *parseTap("100,100@0.1")}, 20);
    EXPECT_TRUE(script.errors().empty());
    EXPECT_TRUE(script.done());
    // The tap is completed before the drag's first "down", though the drag is due only 0.05 s
    // after it. The drag ends without a "click", because movement past the threshold turns the
    // press into a drag.
    Lines want = {"down", "up", "click", "down", "begin"};
    // The first move past the threshold begins the drag and delivers a move; the rest follow.
    for (int i = 0; i < ScriptedInput::kDragMoves; ++i) want.push_back("drag");
    want.push_back("up");
    // The release comes before the end of the drag, and the end carries the drag's target x.
    want.push_back("end@300");
    EXPECT_EQ(f.log, want);
}

TEST(ScriptedInputPlay, PressTapsTheObjectsMiddleOrSaysWhyNot) {
    struct Case {
        const char* name;
        // Changes the scene after loading and before playing; an empty function means no change.
        std::function<void(PlayScene&)> before;
        const char* press;
        Lines log;
        const char* error;  // part of the error line, empty when none
    };
    // In the failing rows the log stays empty: a press that cannot reach its object sends no
    // pointer call at all, not even to the lid covering it. Five frames of 0.1 s cover half a
    // second, so the press set for 100 never falls due.
    const Case cases[] = {
        {"visible", nullptr, "Button_Play@0", {"down", "up", "click"}, ""},
        {"by path from the canvas", nullptr, "Canvas/Button_Play@0", {"down", "up", "click"}, ""},
        {"missing",
         nullptr,
         "Button_Stop@0",
         {},
         "--press Button_Stop@0: no object at Button_Stop"},
        {"inactive",
         [](PlayScene& f) { f.button->setActive(false); },
         "Button_Play@0",
         {},
         "--press Button_Play@0: Button_Play is inactive"},
        // The lid sits at the middle of the canvas, over the button's middle.
        {"covered",
         [](PlayScene& f) { f.lid->setActive(true); },
         "Button_Play@0",
         {},
         "Button_Play is covered by Lid"},
        {"never due", nullptr, "Button_Play@100", {}, "before it was due"},
    };
    for (const auto& c : cases) {
        PlayScene f;
        if (c.before) c.before(f);
        auto script = f.play({*parsePress(c.press)}, 5);
        EXPECT_EQ(f.log, c.log) << c.name;
        if (*c.error) {
            // An assertion and not an expectation, because the next line reads element 0.
            ASSERT_EQ(script.errors().size(), 1u) << c.name;
            EXPECT_NE(script.errors()[0].find(c.error), std::string::npos)
                << c.name << ": " << script.errors()[0];
            EXPECT_TRUE(Console::saw(LogLevel::Error, c.error)) << c.name;
        } else {
            EXPECT_TRUE(script.errors().empty()) << c.name;
        }
    }
}

TEST(ScriptedInputPlay, ARunEndingMidGestureSaysSo) {
    PlayScene f;
    // Three frames are too few for the press, the moves and the release of this drag, so finish
    // finds it half done and reports it.
    auto script = f.play({*parseDrag("100,400:300,400@0")}, 3);
    ASSERT_EQ(script.errors().size(), 1u);
    EXPECT_NE(script.errors()[0].find("in the middle of it"), std::string::npos);
}

}  // namespace
