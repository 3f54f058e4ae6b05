// The window draws only what changed: after a played sequence on the real game scene, the
// picture drawn region by region equals the same frame drawn whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/backend/headless.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/GridManager.h"
#include "game/board/Slot.h"
#include "support/full_board.h"
#include "support/test_world.h"

using namespace Corvantis;

namespace {

// Pixels that differ between two surfaces of one size, with the first one's position.
struct Diff {
    int count = 0, x = -1, y = -1;
};
Diff compare(SDL_Surface* a, SDL_Surface* b) {
    Diff d;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x)
            if (std::memcmp(ra + x * 4, rb + x * 4, 4) != 0 && d.count++ == 0) d.x = x, d.y = y;
    }
    return d;
}

}  // namespace

TEST(IncrementalDraw, RegionByRegionEqualsAWholeRedrawThroughAPlayedSequence) {
    // The window's own size on a 540x960 screen is 95% of the canvas: drawing is scaled there.
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{540, 960}, Size{513, 912}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        TestWorld tw;
        // Pairs of the first units merge, so a hand merge can be played.
        fixtures::saveFullBoard(reloadBoardContent(), fixtures::BoardUnits::Pairs);
        registerGameScene(tw.world(), GameOptions{});
        ASSERT_TRUE(tw.world().loadScene(kGameSceneName));
        engine::OffscreenRenderer incremental(size.w, size.h), whole(size.w, size.h);
        ASSERT_TRUE(incremental.valid() && whole.valid());
        for (auto* r : {&incremental, &whole}) SDL_RenderSetLogicalSize(r->renderer(), 540, 960);
        ASSERT_TRUE(incremental.drawer().keepsPixels());

        int partialFrames = 0, stillFrames = 0;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                tw.step();
                const bool drew = incremental.drawer().drawIfChanged(tw.world());
                SDL_RenderPresent(incremental.renderer());
                if (!drew) ++stillFrames;
                const auto& regions = incremental.drawer().lastRegions();
                if (drew && !(regions.size() == 1 && regions[0].w >= 540 && regions[0].h >= 960))
                    ++partialFrames;
            }
            whole.draw(tw.world());
            const Diff d = compare(incremental.surface(), whole.surface());
            EXPECT_EQ(d.count, 0) << "first at " << d.x << "," << d.y << " after frame "
                                  << engine::Time::frameCount();
        };
        frames(120);  // payments, pulses and pop-ups
        // Two equal units merged by hand: a piece follows the pointer across the board.
        GridManager* grid = GridManager::instance.get();
        ASSERT_TRUE(grid && grid->gridSlots.size() > 1);
        engine::Object* from = grid->gridSlots[0]->object();
        engine::Object* to = grid->gridSlots[1]->object();
        tw.drag(engine::worldRect(*from).center(), engine::worldRect(*to).center(), 12);
        frames(90);  // the new-unit pop-up opens over the board
        for (engine::Button* b : tw.scene().findComponents<engine::Button>())
            if (b->object()->name() == "Button_Close" && b->object()->activeInHierarchy()) {
                tw.clickObject(b->object());
                break;
            }
        frames(60);
        EXPECT_GT(partialFrames, 100);  // most frames drew only some regions
        SUCCEED() << stillFrames << " still frames";
    }
}
