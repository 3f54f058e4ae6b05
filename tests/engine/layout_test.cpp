#include "engine/layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui.h"
#include "support/test_world.h"

using namespace engine;

namespace {

std::vector<std::string> g_steps;

// A vertical stack: children keep their own size and are stacked top to bottom with spacing,
// the block aligned by the child alignment. Logs each step as "<object>.<step>".
struct Stack : ComponentOf<Stack, LayoutBase> {
    float spacing = 0;
    std::function<void(Stack&)> duringPass;  // runs inside the last step

    using LayoutBase::GetAlignmentOnAxis;
    using LayoutBase::GetStartOffset;
    using LayoutBase::SetChildAlongAxis;
    using LayoutBase::SetLayoutInputForAxis;

    float contentWidth() const {
        float w = 0;
        for (Object* c : rectChildren()) w = std::max(w, rectSize(*c).x);
        return w;
    }
    float contentHeight() const {
        float h = 0;
        for (Object* c : rectChildren()) h += rectSize(*c).y;
        if (!rectChildren().empty()) h += spacing * static_cast<float>(rectChildren().size() - 1);
        return h;
    }
    void CalculateLayoutInputHorizontal() override {
        LayoutBase::CalculateLayoutInputHorizontal();
        g_steps.push_back(name() + ".inH");
        float w = contentWidth() + static_cast<float>(padding().horizontal());
        SetLayoutInputForAxis(w, w, 0, 0);
    }
    void SetLayoutHorizontal() override {
        g_steps.push_back(name() + ".setH");
        for (Object* c : rectChildren()) {
            float w = rectSize(*c).x;
            SetChildAlongAxis(*c, 0, GetStartOffset(0, w), w);
        }
    }
    void CalculateLayoutInputVertical() override {
        g_steps.push_back(name() + ".inV");
        float h = contentHeight() + static_cast<float>(padding().vertical());
        SetLayoutInputForAxis(h, h, 0, 1);
    }
    void SetLayoutVertical() override {
        g_steps.push_back(name() + ".setV");
        float y = GetStartOffset(1, contentHeight());
        for (Object* c : rectChildren()) {
            float h = rectSize(*c).y;
            SetChildAlongAxis(*c, 1, y, h);
            y += h + spacing;
        }
        if (duringPass) duringPass(*this);
    }
};

std::vector<std::string> takeSteps() {
    auto out = std::move(g_steps);
    g_steps.clear();
    return out;
}

using Lines = std::vector<std::string>;

Lines childNames(const LayoutBase& g) {
    Lines out;
    for (Object* c : g.rectChildren()) out.push_back(c->name());
    return out;
}

// A 200x300 panel in the middle of the canvas: lower-left (170, 330), top edge at 630.
Object* makePanel(Scene& s, const std::string& name = "panel") {
    Object* p = s.createObject(name);
    p->rect().sizeOffset = {200, 300};
    return p;
}

Object* makeBox(Object* parent, const std::string& name, Vec2 size) {
    Object* b = parent->createChild(name);
    b->rect().sizeOffset = size;
    return b;
}

LayoutSystem& layout(TestWorld& tw) {
    return tw.world().service<LayoutSystem>();
}

}  // namespace

TEST(LayoutPass, FourStepsPerGroupInRegistrationOrderParentsFirst) {
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* outer = makePanel(s, "outer");
        outer->createChild("inner")->addComponent<Stack>();
        makePanel(s, "side")->addComponent<Stack>();
    });
    // The parent's group registers last; it still runs before its child's.
    tw.scene().find("outer")->addComponent<Stack>();
    takeSteps();
    EXPECT_EQ(layout(tw).groupCount(), 3u);
    tw.step();
    EXPECT_EQ(takeSteps(), (Lines{"side.inH", "side.setH", "side.inV", "side.setV", "outer.inH",
                                  "outer.setH", "outer.inV", "outer.setV", "inner.inH",
                                  "inner.setH", "inner.inV", "inner.setV"}));
    tw.step(3);
    EXPECT_TRUE(takeSteps().empty()) << "clean groups do not run";
    tw.scene().find("inner")->getComponent<Stack>()->setDirty();
    tw.step();
    EXPECT_EQ(takeSteps(), (Lines{"inner.inH", "inner.setH", "inner.inV", "inner.setV"}));
}

TEST(LayoutPass, StackPlacesChildrenThroughTheFrame) {
    TestWorld tw;
    Stack* stack = nullptr;
    tw.load([&](Scene& s) {
        Object* p = makePanel(s);
        stack = p->addComponent<Stack>();
        stack->setPadding({10, 30, 20, 0});
        stack->setChildAlignment(ChildAlignment::MiddleCenter);
        stack->spacing = 5;
        makeBox(p, "a", {50, 40});
        makeBox(p, "b", {80, 20});
    });
    tw.step();
    Object* p = tw.scene().find("panel");
    // Content 80x65; the free space is split around it after the padding.
    EXPECT_EQ(worldRect(*p->findChild("a")), (Rect{170 + 10 + 55, 630 - 20 - 107.5f - 40, 50, 40}));
    EXPECT_EQ(worldRect(*p->findChild("b")), (Rect{170 + 10 + 40, 630 - 20 - 107.5f - 65, 80, 20}));
    EXPECT_EQ(stack->minSize(0), 120);
    EXPECT_EQ(stack->preferredSize(1), 85);
    EXPECT_EQ(stack->flexibleSize(0), 0);

    makeBox(p, "c", {20, 35});
    tw.step();
    EXPECT_EQ(childNames(*stack), (Lines{"a", "b", "c"}));
    EXPECT_EQ(worldRect(*p->findChild("c")).y, 630 - 107.5f - 70 - 35);
}

TEST(LayoutPass, SettersMarkDirtyOnlyOnChange) {
    struct Case {
        const char* what;
        std::function<void(Stack&)> act;
        bool dirty;
    };
    const Case cases[] = {
        {"same padding",
         [](Stack& g) {
             g.setPadding({3, 4, 5, 6});
         },
         false},
        {"other padding",
         [](Stack& g) {
             g.setPadding({3, 4, 5, 7});
         },
         true},
        {"same alignment", [](Stack& g) { g.setChildAlignment(ChildAlignment::LowerRight); },
         false},
        {"other alignment", [](Stack& g) { g.setChildAlignment(ChildAlignment::LowerCenter); },
         true},
        {"explicit", [](Stack& g) { g.setDirty(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        Stack* g = nullptr;
        tw.load([&](Scene& s) {
            g = makePanel(s)->addComponent<Stack>();
            g->setPadding({3, 4, 5, 6});
            g->setChildAlignment(ChildAlignment::LowerRight);
        });
        EXPECT_TRUE(g->dirty()) << "a newly enabled group is dirty";
        EXPECT_EQ(layout(tw).runPass(), 1);
        EXPECT_FALSE(g->dirty());
        c.act(*g);
        EXPECT_EQ(g->dirty(), c.dirty);
        EXPECT_EQ(layout(tw).runPass(), c.dirty ? 1 : 0);
    }
}

TEST(LayoutPass, ChangesAmongActiveChildrenMarkTheGroupDirty) {
    struct Case {
        const char* what;
        std::function<void(Object& panel)> act;
        bool dirty;
        Lines children;  // as seen after the next pass
    };
    const Case cases[] = {
        {"child added", [](Object& p) { p.createChild("new"); }, true, {"a", "b", "new"}},
        {"child destroyed", [](Object& p) { p.findChild("a")->destroy(); }, true, {"b"}},
        {"child deactivated", [](Object& p) { p.findChild("a")->setActive(false); }, true, {"b"}},
        {"child activated",
         [](Object& p) { p.findChild("off")->setActive(true); },
         true,
         {"a", "b", "off"}},
        {"children reordered",
         [](Object& p) { p.findChild("b")->setSiblingIndex(0); },
         true,
         {"b", "a"}},
        {"child moved away", [](Object& p) { p.findChild("a")->setParent(nullptr); }, true, {"b"}},
        {"child replaced by one of the same name",
         [](Object& p) {
             p.findChild("b")->destroy();
             p.createChild("b");
         },
         true,
         {"a", "b"}},
        {"active child activated",
         [](Object& p) { p.findChild("a")->setActive(true); },
         false,
         {"a", "b"}},
        {"inactive child deactivated",
         [](Object& p) { p.findChild("off")->setActive(false); },
         false,
         {"a", "b"}},
        {"grandchild deactivated",
         [](Object& p) { p.find("a/deep")->setActive(false); },
         false,
         {"a", "b"}},
        {"child toggled off and on before the pass",
         [](Object& p) {
             p.findChild("a")->setActive(false);
             p.findChild("a")->setActive(true);
         },
         false,
         {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        Stack* g = nullptr;
        tw.load([&](Scene& s) {
            Object* p = makePanel(s);
            g = p->addComponent<Stack>();
            p->createChild("a")->createChild("deep");
            p->createChild("b");
            p->createChild("off")->setActive(false);
        });
        ASSERT_EQ(layout(tw).runPass(), 1);
        takeSteps();
        c.act(*tw.scene().find("panel"));
        EXPECT_EQ(layout(tw).runPass(), c.dirty ? 1 : 0);
        EXPECT_EQ(childNames(*g), c.children);
    }
}

TEST(LayoutPass, DirtinessRaisedDuringAPassWaitsForTheNext) {
    TestWorld tw;
    Stack *restless = nullptr, *poker = nullptr, *other = nullptr;
    tw.load([&](Scene& s) {
        restless = makePanel(s, "restless")->addComponent<Stack>();
        poker = makePanel(s, "poker")->addComponent<Stack>();
        other = makePanel(s, "other")->addComponent<Stack>();
    });
    // Changes its own padding every time it lays out.
    restless->duringPass = [](Stack& g) {
        Padding p = g.padding();
        p.left = 1 - p.left;
        g.setPadding(p);
    };
    EXPECT_EQ(layout(tw).runPass(), 3);
    EXPECT_TRUE(restless->dirty());
    EXPECT_FALSE(poker->dirty());

    // A group dirtied by another's step, later in the same pass, runs in the next pass.
    poker->duringPass = [other](Stack&) { other->setDirty(); };
    poker->setDirty();
    takeSteps();
    EXPECT_EQ(layout(tw).runPass(), 2);
    EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "other.setV"), 0);
    EXPECT_TRUE(other->dirty());
    EXPECT_EQ(layout(tw).runPass(), 2);
    EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "other.setV"), 1);

    // Frames keep running it once each, never looping inside one.
    takeSteps();
    tw.step(4);
    EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "restless.setV"), 4);
    EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "poker.setV"), 0);
}

TEST(LayoutPass, GroupsRegisterWhileEnabled) {
    TestWorld tw;
    Stack* g = nullptr;
    tw.load([&](Scene& s) {
        g = makePanel(s)->addComponent<Stack>();
        makePanel(s, "later")->setActive(false);
    });
    LayoutSystem& sys = layout(tw);
    Object* panel = tw.scene().find("panel");
    EXPECT_EQ(sys.groupCount(), 1u);
    EXPECT_EQ(sys.runPass(), 1);

    g->setEnabled(false);
    EXPECT_EQ(sys.groupCount(), 0u);
    g->setDirty();
    EXPECT_EQ(sys.runPass(), 0) << "a disabled group does not run";
    g->setEnabled(true);
    EXPECT_EQ(sys.groupCount(), 1u);
    EXPECT_EQ(sys.runPass(), 1);

    panel->setActive(false);
    EXPECT_EQ(sys.groupCount(), 0u);
    panel->setActive(true);
    EXPECT_TRUE(g->dirty()) << "re-enabled groups lay out again";
    EXPECT_EQ(sys.runPass(), 1);

    // A group on an object activated later registers then.
    Object* later = tw.world().scene().roots().back().get();
    later->addComponent<Stack>();
    EXPECT_EQ(sys.groupCount(), 1u);
    later->setActive(true);
    EXPECT_EQ(sys.groupCount(), 2u);

    later->removeComponent(later->getComponent<Stack>());
    panel->destroy();
    EXPECT_EQ(sys.groupCount(), 0u);
    EXPECT_EQ(sys.runPass(), 0);
    tw.step();
}

TEST(LayoutPass, CopiedGroupLaysOutItsOwnChildren) {
    TestWorld tw;
    tw.load([](Scene& s) {
        Object* p = makePanel(s);
        p->addComponent<Stack>()->setChildAlignment(ChildAlignment::MiddleCenter);
        makeBox(p, "a", {50, 40});
    });
    LayoutSystem& sys = layout(tw);
    sys.runPass();
    Object* original = tw.scene().find("panel");
    Object* copy = tw.scene().instantiate(*original);
    copy->rect().anchoredPosition = {0, -200};
    auto* g = copy->getComponent<Stack>();
    EXPECT_TRUE(g->dirty());
    EXPECT_EQ(g->childAlignment(), ChildAlignment::MiddleCenter);
    EXPECT_EQ(sys.groupCount(), 2u);
    EXPECT_EQ(sys.runPass(), 1);
    ASSERT_EQ(g->rectChildren().size(), 1u);
    EXPECT_EQ(g->rectChildren()[0]->parent(), copy);
    EXPECT_EQ(worldRect(*copy->findChild("a")).y, worldRect(*original->findChild("a")).y - 200);
}

TEST(LayoutPass, DestroyedChildrenLeaveTheCollectedList) {
    TestWorld tw;
    Stack* g = nullptr;
    tw.load([&](Scene& s) {
        Object* p = makePanel(s);
        g = p->addComponent<Stack>();
        p->createChild("a");
        p->createChild("b");
    });
    layout(tw).runPass();
    // Disabled, the group collects nothing new; the destroyed child is freed at the frame's end.
    g->setEnabled(false);
    tw.scene().find("panel")->findChild("b")->destroy();
    tw.step();
    EXPECT_EQ(childNames(*g), (Lines{"a"}));
}

TEST(LayoutPlacement, ChildAlongAxisInsetsFromTheTopLeftEdges) {
    struct Case {
        Vec2 parentPivot, childPivot;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}},   {{0.5f, 0.5f}, {0, 0}}, {{0.5f, 0.5f}, {1, 1}},
        {{0.5f, 0.5f}, {0.25f, 0.75f}}, {{0, 0}, {0.5f, 0.5f}}, {{1, 0.2f}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "parent pivot " << c.parentPivot.x << "," << c.parentPivot.y
                     << " child pivot " << c.childPivot.x << "," << c.childPivot.y);
        TestWorld tw;
        Stack* g = nullptr;
        tw.load([&](Scene& s) {
            Object* p = makePanel(s);
            p->rect().pivot = c.parentPivot;
            g = p->addComponent<Stack>();
            Object* child = makeBox(p, "child", {70, 90});
            child->rect().pivot = c.childPivot;
            child->rect().anchorMin = {0.2f, 0.1f};
            child->rect().anchorMax = {0.6f, 0.3f};
            child->rect().anchoredPosition = {7, 9};
        });
        Object* p = tw.scene().find("panel");
        Object* child = p->findChild("child");
        Rect parent = worldRect(*p);
        RectPlacement before = child->rect();

        g->SetChildAlongAxis(*child, 0, 10, 50);
        EXPECT_EQ(child->rect().anchorMin, (Vec2{0, before.anchorMin.y}));
        EXPECT_EQ(child->rect().anchorMax, (Vec2{0, before.anchorMax.y}));
        EXPECT_EQ(child->rect().anchoredPosition.y, before.anchoredPosition.y) << "other axis kept";
        EXPECT_EQ(child->rect().sizeOffset.y, before.sizeOffset.y);
        EXPECT_FLOAT_EQ(worldRect(*child).x, parent.x + 10);
        EXPECT_FLOAT_EQ(worldRect(*child).width, 50);

        g->SetChildAlongAxis(*child, 1, 20, 40);
        EXPECT_EQ(child->rect().anchorMin, (Vec2{0, 1}));
        EXPECT_EQ(child->rect().anchorMax, (Vec2{0, 1}));
        Rect r = worldRect(*child);
        EXPECT_FLOAT_EQ(r.x, parent.x + 10);
        EXPECT_FLOAT_EQ(r.y + r.height, parent.y + parent.height - 20);
        EXPECT_FLOAT_EQ(r.height, 40);
        EXPECT_EQ(rectSize(*child), (Vec2{50, 40}));
    }
}

TEST(LayoutPlacement, StartOffsetFromPaddingAndAlignment) {
    struct Case {
        ChildAlignment align;
        Padding pad;
        Vec2 required;
        Vec2 expected;
    };
    // The group is 200x300.
    const Case cases[] = {
        {ChildAlignment::UpperLeft, {}, {50, 40}, {0, 0}},
        {ChildAlignment::UpperLeft, {10, 5, 20, 7}, {50, 40}, {10, 20}},
        {ChildAlignment::UpperCenter, {}, {50, 40}, {75, 0}},
        {ChildAlignment::UpperRight, {}, {50, 40}, {150, 0}},
        {ChildAlignment::MiddleLeft, {}, {50, 40}, {0, 130}},
        {ChildAlignment::MiddleCenter, {10, 30, 20, 0}, {50, 40}, {65, 140}},
        {ChildAlignment::MiddleRight, {10, 30, 20, 0}, {50, 40}, {120, 140}},
        {ChildAlignment::LowerLeft, {10, 5, 20, 7}, {50, 40}, {10, 253}},
        {ChildAlignment::LowerCenter, {}, {50, 40}, {75, 260}},
        {ChildAlignment::LowerRight, {10, 5, 20, 7}, {50, 40}, {145, 253}},
        // Content larger than the group overhangs both sides evenly when centred.
        {ChildAlignment::MiddleCenter, {}, {260, 340}, {-30, -20}},
    };
    TestWorld tw;
    Stack* g = nullptr;
    tw.load([&](Scene& s) { g = makePanel(s)->addComponent<Stack>(); });
    EXPECT_EQ(g->width(), 200);
    EXPECT_EQ(g->height(), 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "alignment " << static_cast<int>(c.align) << " padding " << c.pad.left
                     << "," << c.pad.right << "," << c.pad.top << "," << c.pad.bottom);
        g->setChildAlignment(c.align);
        g->setPadding(c.pad);
        EXPECT_FLOAT_EQ(g->GetStartOffset(0, c.required.x), c.expected.x);
        EXPECT_FLOAT_EQ(g->GetStartOffset(1, c.required.y), c.expected.y);
    }
}

TEST(LayoutPlacement, AxesOtherThanTheTwoAreIgnored) {
    TestWorld tw;
    Stack* g = nullptr;
    tw.load([&](Scene& s) {
        Object* p = makePanel(s);
        g = p->addComponent<Stack>();
        makeBox(p, "child", {70, 90});
    });
    g->SetLayoutInputForAxis(1, 2, 3, 0);
    g->SetLayoutInputForAxis(9, 9, 9, 2);
    g->SetLayoutInputForAxis(9, 9, 9, -1);
    EXPECT_EQ(g->preferredSize(0), 2);
    EXPECT_EQ(g->minSize(1), 0);
    EXPECT_EQ(g->flexibleSize(1), -1);
    EXPECT_EQ(g->minSize(2), 0);
    Object* child = tw.scene().find("panel")->findChild("child");
    RectPlacement before = child->rect();
    g->SetChildAlongAxis(*child, 2, 10, 10);
    EXPECT_EQ(child->rect().sizeOffset, before.sizeOffset);
    EXPECT_EQ(child->rect().anchoredPosition, before.anchoredPosition);
    EXPECT_EQ(g->GetStartOffset(-1, 10), 0);
}
