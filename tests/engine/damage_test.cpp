// Redrawing only what changed: the regions two frames' records give, and the drawer redrawing
// only those regions of a target that keeps its pixels.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/damage.h"
#include "engine/backend/headless.h"
#include "engine/backend/sdl_draw.h"
#include "engine/ui.h"
#include "support/offscreen_draw.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// The key pairs a piece with itself in the next frame, while a changed signature means it looks
// different. With whole set, a region that reaches the piece has to take in all of it.
struct Piece {
    std::uint64_t key, signature;
    SDL_Rect bounds;
    bool whole = false;
};

// One region must contain the rectangle by itself; two regions that cover it only together do not
// count.
bool covers(const std::vector<SDL_Rect>& regions, const SDL_Rect& r) {
    for (const SDL_Rect& g : regions) {
        SDL_Rect in;
        if (SDL_IntersectRect(&g, &r, &in) && SDL_RectEquals(&in, &r)) return true;
    }
    return false;
}

bool touches(const std::vector<SDL_Rect>& regions, const SDL_Rect& r) {
    for (const SDL_Rect& g : regions)
        if (SDL_HasIntersection(&g, &r)) return true;
    return false;
}

const SDL_Rect kTarget{0, 0, 540, 960};

}  // namespace

// Each case starts a fresh tracker with the same first frame of a, b and c, then gives it a second
// frame to compare. In the last case keys, signatures and bounds all stay the same and only the
// order of the add calls differs.
TEST(DamageTracker, ChangesMarkTheirOldAndNewBoundsAndNothingElse) {
    const Piece a{1, 10, {10, 10, 50, 50}}, b{2, 20, {300, 10, 50, 50}},
        c{3, 30, {10, 600, 50, 50}};
    struct Case {
        const char* what;
        std::vector<Piece> next;
        std::vector<SDL_Rect> marked, untouched;
    };
    const Case cases[] = {
        {"nothing changed", {a, b, c}, {}, {a.bounds, b.bounds, c.bounds}},
        {"a new signature", {a, {2, 21, b.bounds}, c}, {b.bounds}, {a.bounds, c.bounds}},
        {"moved", {a, {2, 20, {300, 400, 50, 50}}, c}, {b.bounds, {300, 400, 50, 50}}, {a.bounds}},
        {"gone", {a, c}, {b.bounds}, {a.bounds, c.bounds}},
        {"new", {a, b, c, {4, 40, {200, 800, 20, 20}}}, {{200, 800, 20, 20}}, {a.bounds}},
        {"drawn above where it was below", {b, a, c}, {a.bounds}, {c.bounds}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DamageTracker t;
        t.begin();
        for (const Piece& p : {a, b, c}) t.add(p.key, p.signature, p.bounds);
        EXPECT_EQ(t.finish(kTarget).size(), 1u);  // the first frame is drawn whole
        t.begin();
        for (const Piece& p : k.next) t.add(p.key, p.signature, p.bounds);
        const auto& regions = t.finish(kTarget);
        if (k.marked.empty()) {
            EXPECT_TRUE(regions.empty());
        }
        // A region may be larger than the change that caused it, so marked bounds need only be
        // contained, while an unchanged piece must not be reached at all.
        for (const SDL_Rect& r : k.marked) EXPECT_TRUE(covers(regions, r));
        for (const SDL_Rect& r : k.untouched) EXPECT_FALSE(touches(regions, r));
    }
}

TEST(DamageTracker, RegionsStayFewTakeInWholePiecesAndResetDrawsAll) {
    DamageTracker t;
    // The return type is spelled out because a deduced one would copy the list instead of
    // referring to the tracker's own.
    auto frame = [&](int variant) -> const std::vector<SDL_Rect>& {
        t.begin();
        // Forty scattered small pieces, all changing every frame.
        for (int i = 0; i < 40; ++i)
            t.add(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(variant),
                  {(i % 6) * 90, (i / 6) * 130, 10, 10});
        // A large texture under two of them: drawn whole or not at all.
        t.add(100, 0, {80, 120, 200, 60}, true);
        return t.finish(kTarget);
    };
    // This frame is the one to compare with; the next call changes the signature of the forty
    // small pieces from 0 to 1.
    frame(0);
    const auto& regions = frame(1);
    // With more changes than allowed regions, neighbouring changes have to share one, yet no small
    // piece may be lost in the merging.
    EXPECT_LE(regions.size(), DamageTracker::kMaxRegions);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(covers(regions, {(i % 6) * 90, (i / 6) * 130, 10, 10}));
    // The large piece itself never changes. Its region comes from small pieces lying over it, such
    // as number 7 at 90,130, and must grow to the full 200 by 60.
    EXPECT_TRUE(covers(regions, {80, 120, 200, 60}));
    EXPECT_TRUE(frame(1).empty());
    // The frame after the reset equals the one before it, so only the forgotten record can make
    // the whole target come back.
    t.reset();
    const auto& all = frame(1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(covers(all, kTarget));
}

namespace {

Image* box(Object* parent, const char* name, Rect r, Color c) {
    Image* img = placeAt(parent, name, r)->addComponent<Image>();
    img->color = c;
    return img;
}

}  // namespace

// Two targets are compared: one keeps its pixels and is redrawn only where something changed, the
// other is drawn in full after every step. Equal pixels show that no change was missed.
TEST(DamageDrawing, OnlyTheChangedRegionIsDrawnAgainAndAStillFrameDrawsNothing) {
    TestWorld tw;
    Image *mover = nullptr, *label = nullptr;
    Text* text = nullptr;
    tw.load([&](Scene& s) {
        Object* c = s.createObject("Canvas");
        c->addComponent<Canvas>();
        box(c, "Left", {20, 20, 100, 100}, {1, 0, 0, 1});
        mover = box(c, "Mover", {300, 700, 80, 80}, {0, 1, 0, 1});
        label = box(c, "Label", {100, 400, 300, 60}, {0, 0, 1, 1});
        text = label->object()->addComponent<Text>();
        text->text = "1.00K";
    });
    OffscreenRenderer out(540, 960), whole(540, 960);
    ASSERT_TRUE(out.valid() && whole.valid());
    SdlDrawer& d = out.drawer();
    tw.step();
    EXPECT_TRUE(d.drawIfChanged(tw.world()));  // first frame: all of it
    tw.step();
    EXPECT_FALSE(d.drawIfChanged(tw.world()));
    EXPECT_TRUE(d.lastRegions().empty());

    // Canvas y grows upwards and SDL's downwards, so the mover at y 700 with height 80 has its top
    // at 960 - 700 - 80 = 180. No scaling is needed because target and canvas have the same size.
    auto screen = [](Rect canvasRect) {
        return SDL_Rect{static_cast<int>(canvasRect.x),
                        static_cast<int>(960 - canvasRect.y - canvasRect.height),
                        static_cast<int>(canvasRect.width), static_cast<int>(canvasRect.height)};
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<Rect> marked;
        // For a change that need not fill its rectangle, such as new text, where an overlap is
        // enough.
        std::optional<Rect> touched = std::nullopt;
    };
    // The steps build on each other: after the first one the mover stays at y 600, which is where
    // the later ones expect it.
    const Step steps[] = {
        {"moved",
         [&] {
             mover->object()->rect().anchoredPosition = {300, 600};
         },
         {{300, 700, 80, 80}, {300, 600, 80, 80}}},
        {"recoloured",
         [&] {
             mover->color = {1, 1, 0, 1};
         },
         {{300, 600, 80, 80}}},
        {"new text", [&] { text->text = "1.01K"; }, {}, Rect{100, 400, 300, 60}},
        {"hidden", [&] { mover->object()->setActive(false); }, {{300, 600, 80, 80}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        tw.step();
        EXPECT_TRUE(d.drawIfChanged(tw.world()));
        const auto& regions = d.lastRegions();
        for (const Rect& r : s.marked) EXPECT_TRUE(covers(regions, screen(r)));
        if (s.touched) {
            EXPECT_TRUE(touches(regions, screen(*s.touched)));
        }
        EXPECT_FALSE(touches(regions, screen({20, 20, 100, 100})));  // the still box
        whole.draw(tw.world());
        int differ = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) {
                const SDL_Color p = out.pixel(x, y), q = whole.pixel(x, y);
                differ += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        EXPECT_EQ(differ, 0);
    }
}
