/*
 * Checks the UI layer from layout up to input. Placement turns anchors, pivot, position and size
 * into world rectangles, and parent scale and canvas size feed into the result. On top of that
 * come the components: image fill, sprites, click events, buttons and toggles, with the rules on
 * who may be clicked and what happens when listeners change things during a call. The last parts
 * cover the immediate-mode button, which is asked anew each frame, and the choice of main camera
 * with its mapping between screen and world. The canvas size is shared by the whole process, so a
 * test that changes it has to restore it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/ui.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Puts the process-wide canvas size back after a test changes it.
struct CanvasSizeGuard {
    // Read when the guard is constructed, so the guard has to be declared before the size is
    // changed.
    Vec2 saved = canvasSize();
    ~CanvasSizeGuard() { setCanvasSize(saved); }
};

// Compares field by field with a tolerance for float rounding, which an == on the whole rectangle
// would not give. The text names the case in a failure message.
void expectRect(const Rect& got, const Rect& want, const std::string& what = {}) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.width, want.width) << what;
    EXPECT_FLOAT_EQ(got.height, want.height) << what;
}
void expectVec(Vec2 got, Vec2 want, const std::string& what = {}) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
}

// Builds a placement in one expression for the tables. Scale and rotation are left at their
// defaults.
RectPlacement rt(Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    RectPlacement r;
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeOffset = size;
    return r;
}

// Has one method for each listener shape that can be bound: with a number, with an object and with
// no argument. Each call leaves a line of text, so order and arguments can be checked together.
struct Target : ComponentOf<Target> {
    std::vector<std::string> got;
    void take(int v) { got.push_back("int " + std::to_string(v)); }
    void takeObject(Object* o) { got.push_back("object " + (o ? o->name() : "null")); }
    void ping() { got.push_back("ping"); }
};

}  // namespace

// ---- placement ---------------------------------------------------------------------------------

TEST(Placement, RootRectsFollowAnchorsPivotPositionAndSize) {
    struct Case {
        const char* name;
        RectPlacement r;
        Rect want;
    };
    // Canvas 540x960, origin lower left.
    const Case cases[] = {
        {"defaults: centred 100x100", RectPlacement{}, {220, 430, 100, 100}},
        {"lower-left corner", rt({0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}), {10, 20, 50, 60}},
        {"upper-right corner, pivot there",
         rt({1, 1}, {1, 1}, {1, 1}, {-10, -20}, {50, 60}),
         {480, 880, 50, 60}},
        {"stretch with margins",
         rt({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}),
         {20, 50, 500, 860}},
        {"top bar", rt({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}), {0, 840, 540, 120}},
        {"partial span, left pivot",
         rt({0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {5, -10}, {10, 40}),
         {140, 450, 280, 40}},
    };
    TestWorld tw;
    for (const auto& c : cases) {
        Object* o = tw.scene().createObject(c.name);
        o->rect() = c.r;
        expectRect(worldRect(*o), c.want, c.name);
        // Works back from the rectangle to the pivot. For the upper-right case this is 480 + 50
        // and 880 + 60, that is 530,940, which is the canvas corner moved by -10,-20.
        Vec2 pivotAt{c.want.x + c.want.width * c.r.pivot.x, c.want.y + c.want.height * c.r.pivot.y};
        expectVec(worldPosition(*o), pivotAt, c.name);
        expectVec(localPosition(*o), pivotAt, c.name);  // a root's reference is the canvas origin
        expectVec(rectSize(*o), {c.want.width, c.want.height}, c.name);
    }
}

TEST(Placement, ParentScaleAppliesAboutTheParentPivot) {
    TestWorld tw;
    Object* parent = tw.scene().createObject("P");
    // A 100x100 parent with its pivot in the middle at 200,200. At scale 2 it spans 100 to 300 on
    // both axes.
    parent->rect() = rt({0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 100});
    parent->rect().localScale = {2, 2, 1};
    Object* child = parent->createChild("C");
    // Anchor and pivot are both the upper-right corner, so the child hangs inward from 300,300
    // with its 20x10 doubled to 40x20. Seen from the parent's pivot that corner is 100 world units
    // away, or 50 in the parent's own units.
    child->rect() = rt({1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 10});

    expectRect(worldRect(*parent), {100, 100, 200, 200}, "scaled about its own pivot");
    expectVec(worldPosition(*child), {300, 300}, "parent's scaled upper-right corner");
    expectRect(worldRect(*child), {260, 280, 40, 20});
    expectVec(lossyScale(*child), {2, 2});
    expectVec(localPosition(*child), {50, 50}, "from the parent's pivot, in parent units");

    // The target is 50 world units short of the anchor corner on each axis; divided by the scale
    // of 2 this gives an anchored position of -25.
    setWorldPosition(*child, {250, 250});
    expectVec(worldPosition(*child), {250, 250});
    expectVec(child->rect().anchoredPosition, {-25, -25}, "world offset divided by parent scale");
    setLocalPosition(*child, {0, 0});
    expectVec(worldPosition(*child), {200, 200}, "local zero is the parent's pivot");

    // The child's 0.5 cancels the parent's 2, so its rectangle has its plain 20x10 size again and
    // extends left and down from the pivot at 200,200.
    child->rect().localScale = {0.5f, 0.5f, 1};
    child->rect().localRotation = 45;  // drawing only
    expectVec(lossyScale(*child), {1, 1});
    expectVec(worldPosition(*child), {200, 200}, "own scale keeps the pivot in place");
    expectRect(worldRect(*child), {180, 190, 20, 10});

    // Mirroring about the centred pivot swaps left and right. The rectangle must be put in order
    // again, or hit checks and sizes would see a negative width.
    parent->rect().localScale = {-1, 1, 1};
    Rect flipped = worldRect(*parent);
    EXPECT_GT(flipped.width, 0) << "a mirrored rectangle still has a positive width";
    expectRect(flipped, {150, 150, 100, 100});
}

TEST(Placement, SetRectSizeKeepsStretchAnchors) {
    TestWorld tw;
    Object* parent = tw.scene().createObject("P");
    parent->rect() = rt({0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    Object* child = parent->createChild("C");
    child->rect() = rt({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    expectVec(rectSize(*child), {100, 100});
    // The child keeps its anchors, so the wanted size is stored as a difference from the parent:
    // 60 - 100 = -40 and 70 - 100 = -30. That is why widening the parent to 200 gives 160 later;
    // collapsed anchors would have left it at 60.
    setRectSize(*child, {60, 70});
    expectVec(rectSize(*child), {60, 70});
    expectVec(child->rect().sizeOffset, {-40, -30});
    expectRect(worldRect(*child), {20, 15, 60, 70});
    setRectSize(*parent, {200, 100});
    expectVec(rectSize(*child), {160, 70}, "a stretched child follows its parent");
}

TEST(Placement, RootCanvasCoversTheCanvasSize) {
    // Declared before the world, so the old size comes back last, after the world is gone, and
    // also when a check fails.
    CanvasSizeGuard guard;
    TestWorld tw;
    Object* canvas = tw.scene().createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->rect() = rt({0, 0}, {0, 0}, {0, 0}, {33, 44}, {10, 10});  // driven, so ignored
    Object* full = canvas->createChild("Full");
    full->rect() = rt({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Object* nested = full->createChild("Nested");  // a canvas below a parent is placed as usual
    nested->addComponent<Canvas>();
    nested->rect() = rt({0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10});

    expectRect(worldRect(*canvas), {0, 0, 540, 960});
    expectRect(worldRect(*full), {0, 0, 540, 960});
    expectRect(worldRect(*nested), {5, 5, 10, 10});
    // No step runs between this and the check, so rectangles have to follow the canvas size when
    // asked and not wait for the next frame.
    setCanvasSize({1080, 1920});
    EXPECT_EQ(canvasSize(), (Vec2{1080, 1920}));
    expectRect(worldRect(*full), {0, 0, 1080, 1920});
}

// ---- components --------------------------------------------------------------------------------

TEST(ImageFill, ClampedToUnitRangeAndNanReadsZero) {
    struct Case {
        float in, want;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // NaN needs its own row because its comparisons are false, so a clamp made only of < and >
    // tests could let it through.
    const Case cases[] = {{-1, 0}, {0, 0},   {0.25f, 0.25f}, {1, 1},
                          {2, 1},  {inf, 1}, {-inf, 0},      {std::nanf(""), 0}};
    Image img;
    EXPECT_EQ(img.fillAmount(), 1);
    for (auto c : cases) {
        img.setFillAmount(c.in);
        EXPECT_EQ(img.fillAmount(), c.want) << c.in;
    }
}

TEST(Sprites, MakeSpriteIsShared) {
    SpriteRef s = makeSprite("units/1.png", "1", {1, 0, 0, 1});
    // Copying the reference shares the sprite behind it, so both must point at the same address.
    SpriteRef copy = s;
    EXPECT_EQ(copy.get(), s.get());
    EXPECT_EQ(s->name, "units/1.png");
    EXPECT_EQ(s->label, "1");
    EXPECT_EQ(s->color, (Color{1, 0, 0, 1}));
}

TEST(ClickEvents, ListenersRunInOrderOverACopyOfTheList) {
    TestWorld tw;
    Button* b = nullptr;
    tw.load([&](Scene& s) { b = s.createObject("B")->addComponent<Button>(); });
    std::vector<std::string> log;
    // Adds to the list while it is being walked. The new listener must not run in this click, and
    // walking the live list could break if it had to grow.
    b->onClick.addListener([&] {
        log.push_back("first");
        b->onClick.addListener([&] { log.push_back("added"); });
    });
    b->onClick.addListener([&] {
        log.push_back("second");
        // Empties the list and destroys the button in the middle of its own click. "third" still
        // runs, since the click works through the copy it took at the start.
        b->onClick.removeAllListeners();
        b->object()->destroy();
    });
    b->onClick.addListener([&] { log.push_back("third"); });
    // Taken before the click so the button's end can be observed. The handle turns false as soon
    // as the button is destroyed, while the memory lasts until the next step.
    Handle<Button> h(b);
    b->click();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}))
        << "changes take effect at the next invoke; destroying the owner is safe";
    EXPECT_FALSE(h);
    tw.step();  // frees the button
}

TEST(ClickEvents, BoundArgumentsAndDeadTargets) {
    TestWorld tw;
    Button* b = nullptr;
    Target* t = nullptr;
    Object* arg = nullptr;
    tw.load([&](Scene& s) {
        b = s.createObject("B")->addComponent<Button>();
        t = s.createObject("T")->addComponent<Target>();
        arg = s.createObject("Arg");
    });
    // The arguments are bound when the listener is added, so the click itself passes nothing: 7
    // arrives as "int 7".
    b->onClick.addListener(t, &Target::take, 7);
    b->onClick.addListener(t, &Target::takeObject, arg);
    b->onClick.addListener(t, &Target::ping);
    b->click();
    EXPECT_EQ(t->got, (std::vector<std::string>{"int 7", "object Arg", "ping"}));
    EXPECT_EQ(b->onClick.listenerCount(), 3u);

    // The listeners stay bound to a target that no longer exists, so the call has to find out that
    // it is dead before using it. The pointer t must not be read after the step.
    t->object()->destroy();
    tw.step();   // the target's memory is freed
    b->click();  // listeners bound to it do nothing
    // There is no value left to compare; getting past the click without touching freed memory is
    // the result.
    SUCCEED();
}

TEST(Buttons, ClickOnlyWhenInteractableActiveEnabledAndNoBlockingGroup) {
    struct Case {
        const char* name;
        std::function<void(Object& parent, Button& b)> change;
        int clicks;
    };
    // The group sits on the parent, so its rows show that the button looks upwards for permission.
    // Only an enabled group with interactable off stops a click; letting the pointer through is a
    // separate setting that does not.
    const Case cases[] = {
        {"plain", [](Object&, Button&) {}, 1},
        {"not interactable", [](Object&, Button& b) { b.interactable = false; }, 0},
        {"component disabled", [](Object&, Button& b) { b.setEnabled(false); }, 0},
        {"parent inactive", [](Object& p, Button&) { p.setActive(false); }, 0},
        {"group above not interactable",
         [](Object& p, Button&) { p.addComponent<FadeGroup>()->interactable = false; }, 0},
        {"disabled group has no effect",
         [](Object& p, Button&) {
             auto* g = p.addComponent<FadeGroup>();
             g->interactable = false;
             g->setEnabled(false);
         },
         1},
        {"group blocking nothing is still interactable",
         [](Object& p, Button&) { p.addComponent<FadeGroup>()->blocksPointer = false; }, 1},
    };
    for (const auto& c : cases) {
        // A fresh world for each case, so that no change carries over to the next one.
        TestWorld tw;
        Button* b = nullptr;
        tw.load(
            [&](Scene& s) { b = s.createObject("P")->createChild("B")->addComponent<Button>(); });
        int clicks = 0;
        b->onClick.addListener([&] { ++clicks; });
        c.change(*b->object()->parent(), *b);
        b->click();
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // The query has to agree with what the click really did, also when the component is
        // disabled or a parent is inactive.
        EXPECT_EQ(b->isInteractable(), c.clicks == 1) << c.name;
    }
}

TEST(Toggles, ClickFlipsNotifiesOnChangeAndShowsCheckmark) {
    TestWorld tw;
    Toggle* t = nullptr;
    Object* mark = nullptr;
    tw.load([&](Scene& s) {
        Object* o = s.createObject("Toggle");
        mark = o->createChild("Checkmark");
        t = o->addComponent<Toggle>();
        // Assigned after the component is added but still inside load, and the mark is already
        // hidden when load returns.
        t->checkmark = mark;
    });
    EXPECT_FALSE(mark->activeSelf()) << "hidden at creation while off";
    std::vector<bool> seen;
    t->onValueChanged.push_back([&](bool on) { seen.push_back(on); });
    // A blank event is enough, as the handler is called directly and no hit testing takes place.
    PointerEvent e;
    t->onPointerClick(e);
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(mark->activeSelf());
    t->setIsOn(true);  // no change, no call
    t->onPointerClick(e);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(mark->activeSelf());

    // Changes the state and the mark but not the listeners, so the list of seen values keeps its
    // two entries.
    t->setIsOnWithoutNotify(true);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(seen.size(), 2u);
    t->interactable = false;
    t->onPointerClick(e);
    EXPECT_TRUE(t->isOn()) << "a non-interactable toggle ignores clicks";
}

// ---- immediate-mode GUI -------------------------------------------------------------------------

namespace {
struct GuiUser : ComponentOf<GuiUser> {
    Rect rect{100, 100, 200, 50};
    int trues = 0;
    std::vector<std::int64_t> frames;
    void onUpdate() override {
        // The same call lists the button for drawing and reports a click, so it has to be made in
        // each frame in which the button should exist.
        if (Gui::button(rect, "Log")) {
            ++trues;
            frames.push_back(Time::frameCount());
        }
    }
};
}  // namespace

TEST(ImmediateGui, ButtonTrueOnceAfterAClickInsideAndListedForTheRenderer) {
    TestWorld tw;
    GuiUser* g = nullptr;
    tw.load([&](Scene& s) { g = s.createObject("G")->addComponent<GuiUser>(); });
    tw.step(3);
    EXPECT_EQ(g->trues, 0);
    ASSERT_EQ(Gui::frameButtons().size(), 1u) << "one button this frame, not one per frame";
    EXPECT_EQ(Gui::frameButtons()[0].label, "Log");
    EXPECT_EQ(Gui::frameButtons()[0].rect, g->rect);

    // The rectangle covers x 100 to 300 and y 100 to 150, so this point is inside.
    tw.click({150, 120});
    EXPECT_EQ(g->trues, 1);
    EXPECT_EQ(g->frames.back(), Time::frameCount()) << "true on the frame that took the release";
    tw.step(2);
    EXPECT_EQ(g->trues, 1);

    // Press and release must both fall inside; neither half of a click counts on its own.
    tw.press({150, 120});
    tw.release({50, 50});  // released outside
    tw.press({50, 50});
    tw.release({150, 120});  // pressed outside
    EXPECT_EQ(g->trues, 1);

    tw.input().enabled = false;  // the GUI does not depend on the event system's flag
    // Just within the far corner at 300,150, so the whole rectangle reacts and not only its
    // middle.
    tw.click({299, 149});
    EXPECT_EQ(g->trues, 2);
}

// ---- camera ------------------------------------------------------------------------------------

TEST(MainCamera, RegistersAtCreationAndMapsCanvasSpaceByDefault) {
    TestWorld tw;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* cam = nullptr;
    tw.load([&](Scene& s) { cam = s.createObject("Main Camera")->addComponent<Camera>(); });
    ASSERT_EQ(Camera::main(), cam);

    // An untouched camera maps screen to world one to one, so canvas coordinates can be used as
    // world coordinates.
    EXPECT_EQ(cam->screenToWorldPoint({100, 200, 100}), (Vec3{100, 200, 100}));
    EXPECT_EQ(cam->worldToScreenPoint({100, 200, 100}), (Vec3{100, 200, 100}));

    Camera* second = tw.scene().createObject("Other")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), second) << "the newest camera is main";
    // The change of main camera is expected at once, without a step in between.
    second->object()->destroy();
    EXPECT_EQ(Camera::main(), cam) << "an earlier camera takes over";

    cam->setPosition({0, 0, -10});
    // The size is half the visible height in world units. The screen's upper-right corner thus
    // maps to y 5 and, by the 540:960 aspect, to x 2.8125. Depth is measured from the camera, so
    // 100 from z -10 gives 90.
    cam->setOrthographicSize(5);
    Vec3 w = cam->screenToWorldPoint({540, 960, 100});
    EXPECT_FLOAT_EQ(w.x, 5 * 540.0f / 960.0f);
    EXPECT_FLOAT_EQ(w.y, 5);
    EXPECT_FLOAT_EQ(w.z, 90);
    Vec3 back = cam->worldToScreenPoint(w);
    EXPECT_FLOAT_EQ(back.x, 540);
    EXPECT_FLOAT_EQ(back.y, 960);
    EXPECT_FLOAT_EQ(back.z, 100);
    // The middle of the screen at depth 0 is the camera's own position.
    EXPECT_EQ(cam->screenToWorldPoint({270, 480, 0}), (Vec3{0, 0, -10}));

    cam->object()->destroy();
    EXPECT_EQ(Camera::main(), nullptr);
}
