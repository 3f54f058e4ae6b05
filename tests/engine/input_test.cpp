/*
 * Lays out boxes on canvases, feeds pointer presses, moves and releases through a TestWorld and
 * checks which objects are hit and which handlers hear of it. The hit tests compare lists of
 * names, front to back. The gesture tests attach a Recorder or a Button, whose log and click
 * counts show the order of events and who received them. Positions are in world units with y
 * growing upwards, and the boxes are placed so that each sampled point lies over a known set of
 * them.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "support/test_world.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// A lower-left anchored box with an image, under the parent.
Object* box(Object* parent, const std::string& name, Rect r) {
    Object* o = parent->createChild(name);
    // With both anchors and the pivot in the parent's lower-left corner, anchoredPosition is the
    // box's own corner and sizeOffset its full size, so the numbers in the tests can be read as
    // plain rectangles.
    o->rect().anchorMin = o->rect().anchorMax = o->rect().pivot = {0, 0};
    o->rect().anchoredPosition = {r.x, r.y};
    o->rect().sizeOffset = {r.width, r.height};
    o->addComponent<Image>();
    return o;
}

Object* canvas(Scene& s, const std::string& name, int order = 0) {
    Object* c = s.createObject(name);
    c->addComponent<Canvas>()->sortingOrder = order;
    return c;
}

// An empty handle, or one whose object has been destroyed, gives "-", so a log entry can still be
// written when nothing is under the pointer.
std::string nameOf(const Handle<Object>& h) {
    return h ? h->name() : "-";
}

Lines names(const std::vector<Object*>& objs) {
    Lines out;
    for (auto* o : objs) out.push_back(o->name());
    return out;
}

// Records the events it gets as "<event>:<object under the pointer>".
struct Recorder : ComponentOf<Recorder>, PointerHandler {
    // May stay null; the events are then kept in the vector alone.
    Lines* log = nullptr;
    bool pointer = true, drag = true;
    // Needs a FadeGroup on the same object, because the drag handlers use it without checking for
    // null.
    bool followPointer = false;   // moves its object with the pointer while dragged
    bool destroyOnBegin = false;  // destroys its object when the drag begins
    std::vector<PointerEvent> events;
    Vec2 dragSum;  // deltas of the drag moves
    Recorder() { setWantsUpdate(false); }
    bool handlesPointer() const override { return pointer; }
    bool handlesDrag() const override { return drag; }
    // Stores a copy of the event, so later checks see its values as they were at the time of the
    // call. The handlers call this first, before they change or destroy anything.
    void note(const char* what, PointerEvent& e) {
        events.push_back(e);
        if (log) log->push_back(std::string(what) + ":" + nameOf(e.underPointer));
    }
    void onPointerDown(PointerEvent& e) override { note("down", e); }
    void onPointerUp(PointerEvent& e) override { note("up", e); }
    void onPointerClick(PointerEvent& e) override { note("click", e); }
    void onBeginDrag(PointerEvent& e) override {
        note("begin", e);
        // While the piece blocks the pointer it hides whatever it is dragged over; from here on
        // underPointer names the object beneath it. onEndDrag turns blocking on again.
        if (followPointer) getComponent<FadeGroup>()->blocksPointer = false;
        if (destroyOnBegin) object()->destroy();
    }
    void onDrag(PointerEvent& e) override {
        note("drag", e);
        // Sums the deltas of drag events only; the begin event adds nothing.
        dragSum = dragSum + e.delta;
        if (followPointer) setWorldPosition(*object(), e.position);
    }
    void onEndDrag(PointerEvent& e) override {
        note("end", e);
        if (followPointer) getComponent<FadeGroup>()->blocksPointer = true;
    }
};

}  // namespace

// ---- hit testing -------------------------------------------------------------------------------

TEST(HitTesting, TopmostFirstThroughCanvasGroupsAndTargets) {
    // Each case changes the Top object of a fresh scene and then probes two points. (175, 175)
    // lies in the overlap of Bottom, 100 to 200, and Top, 150 to 250; (120, 120) lies in Bottom
    // but outside Top. Group has no graphic and so does not appear in the lists.
    struct Case {
        const char* name;
        std::function<void(Object& top)> change;
        Lines hits;
        Lines belowOnly{"Bottom", "Back"};  // where only Bottom and Back are
    };
    const Case cases[] = {
        {"later sibling is on top", [](Object&) {}, {"Top", "Bottom", "Back"}},
        {"blocksPointer false passes through",
         [](Object& t) { t.addComponent<FadeGroup>()->blocksPointer = false; },
         {"Bottom", "Back"}},
        {"group on an ancestor counts too",
         [](Object& t) { t.parent()->addComponent<FadeGroup>()->blocksPointer = false; },
         {"Back"},
         {"Back"}},
        {"alpha 0 is still hit",
         [](Object& t) { t.addComponent<FadeGroup>()->alpha = 0; },
         {"Top", "Bottom", "Back"}},
        {"transparent colour is still hit",
         [](Object& t) { t.getComponent<Image>()->color.a = 0; },
         {"Top", "Bottom", "Back"}},
        {"pointerTarget false",
         [](Object& t) { t.getComponent<Image>()->pointerTarget = false; },
         {"Bottom", "Back"}},
        {"disabled image",
         [](Object& t) { t.getComponent<Image>()->setEnabled(false); },
         {"Bottom", "Back"}},
        {"inactive object", [](Object& t) { t.setActive(false); }, {"Bottom", "Back"}},
        {"text is no target by default",
         [](Object& t) {
             t.getComponent<Image>()->setEnabled(false);
             t.addComponent<Text>()->text = "label";
         },
         {"Bottom", "Back"}},
        {"destroyed object", [](Object& t) { t.destroy(); }, {"Bottom", "Back"}},
    };
    for (const auto& c : cases) {
        // A new world for each case keeps one case's change from leaking into the next.
        TestWorld tw;
        Object* top = nullptr;
        tw.load([&](Scene& s) {
            Object* cv = canvas(s, "Canvas");
            box(cv, "Back", {0, 0, 540, 960});
            Object* group = cv->createChild("Group");
            // Stretches the group over the whole canvas, so its lower-left corner matches the
            // canvas's and the children's coordinates need no conversion.
            group->rect().anchorMin = {0, 0};
            group->rect().anchorMax = {1, 1};
            group->rect().sizeOffset = {0, 0};
            box(group, "Bottom", {100, 100, 100, 100});
            top = box(group, "Top", {150, 150, 100, 100});
        });
        c.change(*top);
        EXPECT_EQ(names(tw.input().hitAll({175, 175})), c.hits) << c.name;
        EXPECT_EQ(names(tw.input().hitAll({120, 120})), c.belowOnly) << c.name;
    }
}

// High is created first but drawn last because of its order of 5; A and B tie at 0 and keep the
// order of creation. The nested canvas's 100 does not lift it out of A's place. Hits come in the
// reverse of the draw order.
TEST(HitTesting, CanvasesDrawBySortingOrderThenTreeOrder) {
    TestWorld tw;
    tw.load([](Scene& s) {
        box(canvas(s, "High", 5), "HighImage", {0, 0, 100, 100});
        Object* a = canvas(s, "A", 0);
        box(a, "AImage", {0, 0, 100, 100});
        Object* nested = a->createChild("NestedCanvas");  // part of A's subtree, not sorted
        nested->rect().anchorMin = nested->rect().anchorMax = nested->rect().pivot = {0, 0};
        nested->addComponent<Canvas>()->sortingOrder = 100;
        box(nested, "NestedImage", {0, 0, 100, 100});
        box(canvas(s, "B", 0), "BImage", {0, 0, 100, 100});
        box(s.createObject("NoCanvas"), "Loose", {0, 0, 100, 100});  // outside every canvas
        Object* off = canvas(s, "Off", 9);
        off->getComponent<Canvas>()->setEnabled(false);
        box(off, "OffImage", {0, 0, 100, 100});
    });
    Lines order;
    for (auto* g : tw.input().drawOrder()) order.push_back(g->name());
    EXPECT_EQ(order, (Lines{"AImage", "NestedImage", "BImage", "HighImage"}));
    EXPECT_EQ(names(tw.input().hitAll({50, 50})),
              (Lines{"HighImage", "BImage", "NestedImage", "AImage"}));
    // Every box ends at 100, so this point has nothing under it.
    EXPECT_EQ(tw.input().raycast({150, 150}), nullptr);
}

// ---- pointer events ----------------------------------------------------------------------------

// A 3x3 grid of 100x100 buttons; a draggable piece sits on the first one and is dragged across
// the grid to the last one.
TEST(PointerEvents, DragAcrossButtonsGoesToTheOriginInOrder) {
    TestWorld tw;
    Lines log;
    Recorder* piece = nullptr;
    std::vector<int> clicks(9, 0);
    std::vector<Recorder*> cellRecorders;
    tw.load([&](Scene& s) {
        Object* cv = canvas(s, "Canvas");
        for (int i = 0; i < 9; ++i) {
            Object* cell = box(cv, "Cell" + std::to_string(i),
                               {100.0f + 100 * (i % 3), 100.0f + 100 * (i / 3), 100, 100});
            // i is captured by value, since the loop variable is gone by the time a click could
            // arrive; clicks is sized up front and captured by reference.
            cell->addComponent<Button>()->onClick.addListener([&clicks, i] { ++clicks[i]; });
        }
        Object* p = box(cv, "Piece", {110, 110, 80, 80});
        p->addComponent<FadeGroup>();
        piece = p->addComponent<Recorder>();
        piece->log = &log;
        piece->followPointer = true;
    });
    const Vec2 from{150, 150}, to{350, 350};
    tw.press(from);
    EXPECT_FALSE(tw.input().isDragging());
    // (5, 5) is a distance of about 7.1, below the threshold of 10.
    tw.move({155, 155});  // within the threshold: no drag yet
    EXPECT_FALSE(tw.input().isDragging());
    for (int i = 1; i <= 10; ++i) {  // 170, 190, 210, ... 350: never on a cell border
        // Ten moves of 20 on each axis. The first, to 170, crosses the threshold and raises both
        // begin and drag. Two moves end over Cell0, which spans 100 to 200, five over Cell4 (210
        // to 290) and three over Cell8 (310 to 350).
        tw.move(from + (to - from) * (i / 10.0f));
        EXPECT_TRUE(tw.input().isDragging());
    }
    tw.release(to);
    EXPECT_FALSE(tw.input().isDragging());

    const Lines want{"down:Piece", "begin:Piece", "drag:Cell0", "drag:Cell0", "drag:Cell4",
                     "drag:Cell4", "drag:Cell4",  "drag:Cell4", "drag:Cell4", "drag:Cell8",
                     "drag:Cell8", "drag:Cell8",  "up:Cell8",   "end:Cell8"};
    EXPECT_EQ(log, want) << "begin stops the piece blocking rays, so the cells show through";
    EXPECT_EQ(clicks, std::vector<int>(9, 0)) << "no click after a drag, on any button";
    for (auto& e : piece->events) {
        EXPECT_EQ(e.pressPosition, from);
        EXPECT_EQ(nameOf(e.pressTarget), "Piece");
    }
    // The nine later moves give 180 of the 200, so the first drag delta must be 20. It is measured
    // from the press at 150, not from the small move to 155, which would leave the sum at 195.
    EXPECT_FLOAT_EQ(piece->dragSum.x, to.x - from.x) << "the drag deltas add up to the whole way";
    EXPECT_FLOAT_EQ(piece->dragSum.y, to.y - from.y);
    EXPECT_FALSE(piece->events.front().dragging);
    EXPECT_TRUE(piece->events[1].dragging);
    EXPECT_EQ(nameOf(piece->events[1].dragTarget), "Piece");
    EXPECT_EQ(piece->events.back().position, to);
    // The pivot is the box's lower-left corner, so it is that corner, not the middle of the piece,
    // that lands on the pointer.
    EXPECT_EQ(worldPosition(*piece->object()), to) << "the piece followed the pointer";
}

// A click needs press and release over the same button with no drag in between. A drag starts only
// beyond 10 units: going from 50 to 40 still clicks, while going to 61 starts a drag and costs A
// its click even though the pointer returns. B has nothing to drag, so distance does not matter
// there as long as the release is back on it.
TEST(PointerEvents, ClickSemantics) {
    struct Case {
        const char* name;
        std::vector<Vec2>
            path;  // press at the first point, move through the rest, release at the last
        int clicksA, clicksB;
    };
    // A at x 0..100, B at x 200..300; A's object can also be dragged, B's cannot.
    const Case cases[] = {
        {"press and release on A", {{50, 50}, {50, 50}}, 1, 0},
        {"release over another button", {{250, 50}, {50, 50}}, 0, 0},
        {"release off every button", {{250, 50}, {250, 500}}, 0, 0},
        {"press off every button", {{50, 500}, {50, 50}}, 0, 0},
        {"small move is no drag", {{50, 50}, {55, 50}, {55, 50}}, 1, 0},
        {"moved exactly the threshold", {{50, 50}, {40, 50}}, 1, 0},
        {"past the threshold on a draggable", {{50, 50}, {61, 50}, {50, 50}}, 0, 0},
        {"no drag handler: away and back still clicks", {{250, 50}, {50, 50}, {250, 50}}, 0, 1},
    };
    for (const auto& c : cases) {
        TestWorld tw;
        Lines log;
        int a = 0, b = 0;
        tw.load([&](Scene& s) {
            Object* cv = canvas(s, "Canvas");
            Object* oa = box(cv, "A", {0, 0, 100, 100});
            oa->addComponent<Button>()->onClick.addListener([&] { ++a; });
            auto* dragger = oa->addComponent<Recorder>();
            dragger->pointer = false;  // drag only; the button takes the pointer
            dragger->log = &log;
            box(cv, "B", {200, 0, 100, 100})->addComponent<Button>()->onClick.addListener([&] {
                ++b;
            });
        });
        tw.press(c.path.front());
        // Moves through the inner points only; the first was the press and the last is handed to
        // release. A path of two points therefore makes no separate move.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) tw.move(c.path[i]);
        tw.release(c.path.back());
        EXPECT_EQ(a, c.clicksA) << c.name;
        EXPECT_EQ(b, c.clicksB) << c.name;
        // The recorder ignores plain pointer events, so any entry in the log must come from a
        // drag.
        bool dragged = !log.empty();
        // Matches the case by its name, so renaming that case means changing this string as well.
        EXPECT_EQ(dragged, std::string(c.name) == "past the threshold on a draggable") << c.name;
    }
}

TEST(PointerEvents, ClickObjectAndDisabledButtonsSwallowTheClick) {
    TestWorld tw;
    int under = 0, top = 0;
    Button* topButton = nullptr;
    Object* topObject = nullptr;
    tw.load([&](Scene& s) {
        Object* cv = canvas(s, "Canvas");
        box(cv, "Under", {0, 0, 200, 200})->addComponent<Button>()->onClick.addListener([&] {
            ++under;
        });
        topObject = box(cv, "Top", {50, 50, 100, 100});
        topButton = topObject->addComponent<Button>();
        topButton->onClick.addListener([&] { ++top; });
    });
    tw.clickObject(topObject);
    EXPECT_EQ(top, 1);
    topButton->interactable = false;
    tw.clickObject(topObject);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(under, 0) << "a non-interactable button still takes the pointer";
    // Top's image is still what the pointer hits. With its button disabled, the search for a
    // handler climbs to Top's ancestors and does not try Under, a sibling behind it.
    topButton->setEnabled(false);
    tw.clickObject(topObject);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(under, 0) << "a disabled handler is skipped; the search goes up, not below";
}

// The icon is the graphic that is hit but has no handler, so its parent's recorder receives the
// events. underPointer still names the icon, not the object that handles the event.
TEST(PointerEvents, ParentHandlerTakesEventsFromChildGraphics) {
    TestWorld tw;
    Lines log;
    tw.load([&](Scene& s) {
        Object* cv = canvas(s, "Canvas");
        Object* row = box(cv, "Row", {0, 0, 300, 100});
        auto* r = row->addComponent<Recorder>();
        r->log = &log;
        r->drag = false;
        box(row, "Icon", {10, 10, 50, 50});
    });
    tw.click({20, 20});
    EXPECT_EQ(log, (Lines{"down:Icon", "up:Icon", "click:Icon"}));
}

// The first of the four moves already leaves the piece's box, so begin reports Below. The handler
// then destroys the piece, and no drag, up or end may follow. Below gets no click either, because
// the press did not land on it.
TEST(PointerEvents, HandlerDestroyedMidGestureGetsNothingFurther) {
    TestWorld tw;
    Lines log;
    int clicks = 0;
    tw.load([&](Scene& s) {
        Object* cv = canvas(s, "Canvas");
        box(cv, "Below", {0, 0, 540, 960})->addComponent<Button>()->onClick.addListener([&] {
            ++clicks;
        });
        Object* p = box(cv, "Piece", {0, 0, 100, 100});
        auto* r = p->addComponent<Recorder>();
        r->log = &log;
        r->destroyOnBegin = true;
    });
    tw.drag({50, 50}, {300, 300}, 4);
    EXPECT_EQ(log, (Lines{"down:Piece", "begin:Below"}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(tw.input().isDragging());
    tw.click({50, 50});  // the next gesture finds what is there now
    EXPECT_EQ(clicks, 1);
}

TEST(PointerEvents, DisablingEndsTheGestureAndDropsEvents) {
    TestWorld tw;
    Lines log;
    tw.load([&](Scene& s) {
        Object* cv = canvas(s, "Canvas");
        box(cv, "Piece", {0, 0, 100, 100})->addComponent<Recorder>()->log = &log;
    });
    tw.press({50, 50});
    tw.move({80, 80});
    EXPECT_TRUE(tw.input().isDragging());
    tw.input().enabled = false;
    // The gesture is closed at the first input after disabling: this move yields up and end but no
    // further drag, and the release after it adds nothing.
    tw.move({90, 90});
    EXPECT_FALSE(tw.input().isDragging());
    tw.release({90, 90});
    EXPECT_EQ(log, (Lines{"down:Piece", "begin:Piece", "drag:Piece", "up:Piece", "end:Piece"}));
    tw.input().enabled = true;
    tw.click({50, 50});
    // Five entries from the broken-off drag plus down, up and click.
    EXPECT_EQ(log.size(), 8u);
    EXPECT_EQ(log.back(), "click:Piece");
}

TEST(PointerEvents, ScrollViewDragsContentAndClipsHits) {
    TestWorld tw;
    ScrollView* sv = nullptr;
    Object* content = nullptr;
    int clicks = 0;
    tw.load([&](Scene& s) {
        Object* cv = canvas(s, "Canvas");
        Object* view = box(cv, "View", {0, 100, 200, 100});  // viewport y 100..200
        sv = view->addComponent<ScrollView>();
        content = view->createChild("Content");
        // The content hangs from the top edge of the view and is 300 high in a viewport of 100,
        // which leaves 200 to scroll. verticalPosition is 1 at the top and 0 at the bottom.
        content->rect().anchorMin = {0, 1};
        content->rect().anchorMax = {1, 1};
        content->rect().pivot = {0.5f, 1};
        content->rect().sizeOffset = {0, 300};
        sv->content = content;
        // Lines of 100 from the top of the content.
        for (int i = 0; i < 3; ++i) {
            Object* line =
                box(content, "Line" + std::to_string(i), {0, 200.0f - 100 * i, 200, 100});
            // Each line adds its own power of two (1, 2 or 4), so the total tells which lines were
            // clicked.
            line->addComponent<Button>()->onClick.addListener([&clicks, i] { clicks += 1 << i; });
        }
    });
    EXPECT_FLOAT_EQ(sv->overflow(), 200);
    EXPECT_EQ(names(tw.input().hitAll({100, 150})), (Lines{"Line0", "View"}));
    // Line1 would cover y 0 to 100 here, but the viewport begins at 100.
    EXPECT_EQ(names(tw.input().hitAll({100, 50})), Lines{}) << "lines below the view are clipped";

    tw.drag({100, 120}, {100, 170}, 5);  // up by 50: content moves up
    EXPECT_EQ(clicks, 0) << "a drag on a line scrolls and does not click it";
    // 50 of the 200 units of overflow is a quarter, so the position goes from 1 to 0.75 and the
    // content's top from 200 to 250.
    EXPECT_FLOAT_EQ(sv->verticalPosition, 0.75f);
    EXPECT_FLOAT_EQ(worldRect(*content).y + worldRect(*content).height, 250);

    tw.drag({100, 110}, {100, 400}, 3);  // far beyond the end
    // Only 150 units were left to scroll and the drag covers 290, so the position stops at 0. The
    // last line then fills the viewport from 100 to 200, where the click lands.
    EXPECT_FLOAT_EQ(sv->verticalPosition, 0);
    tw.click({100, 150});
    EXPECT_EQ(clicks, 4) << "the last line is in view";

    setRectSize(*content, {200, 400});  // content grows: the bottom stays in view
    // The new size and, below, the new position show up in the content's rectangle after a step,
    // so the world is advanced before each reading.
    tw.step();
    Rect cr = worldRect(*content);
    EXPECT_FLOAT_EQ(cr.y, 100);
    sv->verticalPosition = 1;
    tw.step();
    EXPECT_FLOAT_EQ(worldRect(*content).y + worldRect(*content).height, 200);
}
