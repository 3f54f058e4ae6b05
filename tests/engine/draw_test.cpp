// The SDL drawing of the UI model, into an offscreen software surface (no display needed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <SDL_image.h>
#include "engine/backend/headless.h"

#include "engine/backend/sdl_draw.h"
#include "engine/backend/sdl_window.h"
#include "engine/backend/window_renderer.h"
#include "engine/effects.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "support/offscreen_draw.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Places a plain coloured image; the rectangle is in canvas units with its origin at the lower
// left.
Image* image(Object* parent, const char* name, Rect r, Color c) {
    Image* img = placeAt(parent, name, r)->addComponent<Image>();
    img->color = c;
    return img;
}

Object* canvas(Scene& s, const char* name, int order = 0) {
    Object* c = s.createObject(name);
    c->addComponent<Canvas>()->sortingOrder = order;
    return c;
}

::testing::AssertionResult near(SDL_Color got, int r, int g, int b, int tol = 3) {
    // The tolerance applies to each channel on its own and alpha is ignored. Returning a result
    // instead of a bool lets a failed check print both colours.
    if (std::abs(got.r - r) <= tol && std::abs(got.g - g) <= tol && std::abs(got.b - b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << r
           << "," << g << "," << b << ")";
}

// In these tests at() takes canvas points with y upwards, while out.pixel() takes target pixels
// with y downwards, so canvas row 300 is target row 960 - 300 = 660.
class DrawTest : public OffscreenDrawTest {};

// In the last case the target is twice the canvas: x 270 becomes 540, and y 240 becomes (960 -
// 240) * 2 = 1440. Mapping back has to give the starting point.
TEST(DrawMapping, CanvasAndTargetFlipYAndScale) {
    struct Case {
        Vec2 canvasPoint, target, expected;
    } cases[] = {
        {{0, 0}, {540, 960}, {0, 960}},        // lower-left corner -> bottom of the screen
        {{0, 960}, {540, 960}, {0, 0}},        // top-left
        {{270, 240}, {540, 960}, {270, 720}},  // y grows upward
        {{270, 240}, {1080, 1920}, {540, 1440}},
    };
    for (const auto& c : cases) {
        const Vec2 t = canvasToTarget(c.canvasPoint, c.target, {540, 960});
        EXPECT_FLOAT_EQ(t.x, c.expected.x);
        EXPECT_FLOAT_EQ(t.y, c.expected.y);
        const Vec2 back = targetToCanvas(t, c.target, {540, 960});
        EXPECT_FLOAT_EQ(back.x, c.canvasPoint.x);
        EXPECT_FLOAT_EQ(back.y, c.canvasPoint.y);
    }
}

TEST(WindowRenderer, OnlyARenderNodeOrTheVendorsDeviceCountsAsAGraphicsDevice) {
    // Device folders as a machine shows them: a display-only card node is no GPU to render on.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        bool gpu;
    };
    const Case cases[] = {
        {"no dri folder", {}, false},
        {"a card node alone", {"dri/card0"}, false},
        {"a render node", {"dri/card0", "dri/renderD128"}, true},
        {"the vendor's own device", {"nvidiactl", "nvidia0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dev("gpu-devices");
        for (const std::string& f : c.files) {
            // For a name without a folder part the parent is the temporary folder itself, and
            // creating a folder that exists does nothing.
            std::filesystem::create_directories((dev.path / f).parent_path());
            // These are ordinary files, so the check has to go by the names in the folder and not
            // by opening a device.
            std::ofstream(dev.path / f).put('\n');
        }
        EXPECT_EQ(hasGpuDevice(dev.path), c.gpu);
    }
    EXPECT_FALSE(hasGpuDevice("/nonexistent/devices"));
}

// The half-filled bar covers x 200 to 300, so 250 is lit and 350 is not. The upright one fills a
// quarter of 200 from y 300, so 320 is lit and 400 is not. The last two images overlap from x 350
// to 400, where 380 shows the later one.
TEST_F(DrawTest, RectanglesFillsAndOrder) {
    tw.load([](Scene& s) {
        Object* c = canvas(s, "Canvas");
        image(c, "Red", {20, 20, 100, 100}, {1, 0, 0, 1});
        Image* h = image(c, "HBar", {200, 500, 200, 40}, {0, 1, 0, 1});
        h->type = Image::Type::Filled;
        h->setFillAmount(0.5f);
        Image* v = image(c, "VBar", {200, 300, 40, 200}, {0, 0, 1, 1});
        v->type = Image::Type::Filled;
        v->fillMethod = Image::FillMethod::Vertical;
        v->setFillAmount(0.25f);
        Image* empty = image(c, "Empty", {420, 20, 60, 60}, {1, 1, 1, 1});
        empty->type = Image::Type::Filled;
        empty->setFillAmount(0);
        // A later sibling draws on top of an earlier one.
        image(c, "Under", {300, 100, 100, 100}, {1, 1, 0, 1});
        image(c, "Over", {350, 100, 100, 100}, {1, 0, 1, 1});
    });
    draw();
    EXPECT_TRUE(near(at(70, 70), 255, 0, 0));
    EXPECT_TRUE(near(at(10, 70), 0, 0, 0));  // outside the red rectangle
    EXPECT_TRUE(near(at(250, 520), 0, 255, 0));
    EXPECT_TRUE(near(at(350, 520), 0, 0, 0));  // right half of the bar is empty
    EXPECT_TRUE(near(at(220, 320), 0, 0, 255));
    EXPECT_TRUE(near(at(220, 400), 0, 0, 0));  // fills from the bottom
    EXPECT_TRUE(near(at(450, 50), 0, 0, 0));
    EXPECT_TRUE(near(at(320, 150), 255, 255, 0));
    EXPECT_TRUE(near(at(380, 150), 255, 0, 255));
}

TEST_F(DrawTest, ABurstTakesItsPlaceInTheDrawOrder) {
    // Two bursts; only the first has a panel drawn after it. As a burst starts, its particles
    // (shades of its colour) sit on its centre.
    ParticleEffect *under = nullptr, *over = nullptr;
    tw.load([&](Scene& s) {
        Object* c = canvas(s, "Canvas");
        under = placeAt(c, "Under", {200, 300, 10, 10})->addComponent<ParticleEffect>();
        image(c, "Panel", {150, 250, 140, 100}, {0, 0, 1, 1});
        over = placeAt(c, "Over", {200, 600, 10, 10})->addComponent<ParticleEffect>();
        for (ParticleEffect* fx : {under, over}) {
            fx->color = {1, 0, 0, 1};
            // Long enough that the particles have hardly left the centre when the first frame is
            // drawn.
            fx->lifetime = 100;
            // With the pivot in the middle, the burst centres on its anchored position, the very
            // point probed below.
            fx->object()->rect().pivot = {0.5f, 0.5f};
        }
    });
    draw();
    ASSERT_TRUE(under->isPlaying() && over->isPlaying());
    // The wide tolerance still tells blue from the red of the burst.
    EXPECT_TRUE(near(at(200, 300), 0, 0, 255, 40)) << "covered by the later panel";
    const SDL_Color drawn = at(200, 600);
    EXPECT_TRUE(drawn.r > 220 && drawn.g < 140 && drawn.b < 140) << "drawn where nothing covers it";
    EXPECT_EQ(tw.input().raycast({200, 600}), nullptr) << "a burst takes no pointer";
}

TEST_F(DrawTest, ABurstRedrawsWhilePlayingAndLeavesAStillFrameWhenItEnds) {
    tw.load([&](Scene& s) {
        Object* c = canvas(s, "Canvas");
        image(c, "Board", {0, 0, 540, 960}, {0.2f, 0.3f, 0.2f, 1});
        auto* fx = placeAt(c, "Burst", {270, 480, 10, 10})->addComponent<ParticleEffect>();
        fx->lifetime = 0.5f;
    });
    SdlDrawer& d = out.drawer();
    tw.step();
    EXPECT_TRUE(d.drawIfChanged(tw.world()));
    tw.step();
    EXPECT_TRUE(d.drawIfChanged(tw.world())) << "the particles moved";
    // Runs past the lifetime of 0.5 seconds, so the burst has ended.
    tw.run(0.6f);
    // This draw may still have to clear the last particles, so its result is not checked; the
    // still frame is the one after it.
    d.drawIfChanged(tw.world());
    tw.step();
    EXPECT_FALSE(d.drawIfChanged(tw.world())) << "nothing left animating";
    EXPECT_EQ(d.lastDrawnCount(), 1) << "only the board";
}

TEST_F(DrawTest, MirroredObjectsFillFromTheOtherSideAndKeepTheirText) {
    tw.load([](Scene& s) {
        Object* c = canvas(s, "Canvas");
        Image* bar = image(c, "Bar", {100, 600, 200, 40}, {0, 1, 0, 1});
        bar->object()->rect().localScale = {-1, 1, 1};  // about the pivot at its lower left
        bar->type = Image::Type::Filled;
        bar->setFillAmount(0.25f);
        Object* flipped = placeAt(c, "Flipped", {300, 200, 200, 100});
        // Text is mirrored about its middle here, so it keeps to canvas x 300 to 500 and y 200 to
        // 300, the area counted below.
        flipped->rect().pivot = {0.5f, 0.5f};
        flipped->rect().anchoredPosition = {400, 250};
        flipped->rect().localScale = {-1, 1, 1};
        Text* t = placeAt(flipped, "Label", {0, 0, 200, 100})->addComponent<Text>();
        t->text = "MM";
        t->fontSize = 60;
    });
    draw();
    // The bar now spans canvas x -100..100; a quarter fill sits at its right end.
    EXPECT_TRUE(near(at(90, 620), 0, 255, 0));
    // A quarter of 200 is 50, so the fill reaches from x 50 to 100 and leaves 40 dark. Filling
    // from the unmirrored side would light the other end instead.
    EXPECT_TRUE(near(at(40, 620), 0, 0, 0));
    // Counts bright pixels instead of comparing shapes, which is enough to show that the flipped
    // label was not dropped.
    int lit = 0;
    for (int y = 960 - 300; y < 960 - 200; ++y)
        for (int x = 300; x < 500; ++x) lit += out.pixel(x, y).r > 100;
    EXPECT_GT(lit, 100);
}

// Black over white makes the combined alpha readable: 0.5 leaves 128, 0.5 * 0.5 leaves 191, and a
// further 0.5 from the image's own colour leaves 223. An alpha of 0 leaves the white untouched.
TEST_F(DrawTest, CanvasGroupAlphaMultipliesDownTheTree) {
    tw.load([](Scene& s) {
        Object* c = canvas(s, "Canvas");
        image(c, "White", {0, 0, 540, 960}, {1, 1, 1, 1});
        Object* outer = placeAt(c, "Outer", {0, 0, 540, 960});
        outer->addComponent<FadeGroup>()->alpha = 0.5f;
        image(outer, "Half", {20, 20, 100, 100}, {0, 0, 0, 1});
        Object* inner = placeAt(outer, "Inner", {0, 0, 540, 960});
        inner->addComponent<FadeGroup>()->alpha = 0.5f;
        image(inner, "Quarter", {200, 20, 100, 100}, {0, 0, 0, 1});
        // The graphic's own alpha multiplies in as well.
        image(inner, "Eighth", {350, 20, 100, 100}, {0, 0, 0, 0.5f});
        Object* hidden = placeAt(c, "Hidden", {0, 0, 540, 960});
        hidden->addComponent<FadeGroup>()->alpha = 0;
        image(hidden, "Gone", {20, 300, 100, 100}, {0, 0, 0, 1});
    });
    draw();
    EXPECT_TRUE(near(at(70, 70), 128, 128, 128));
    EXPECT_TRUE(near(at(250, 70), 191, 191, 191));
    EXPECT_TRUE(near(at(400, 70), 223, 223, 223));
    EXPECT_TRUE(near(at(70, 350), 255, 255, 255));
}

// The canvas with the higher order is created first, so drawing in creation order would show red.
// The green one has the highest order of the three but is inactive.
TEST_F(DrawTest, CanvasesDrawBySortingOrderThenTreeOrder) {
    tw.load([](Scene& s) {
        image(canvas(s, "Top", 5), "Blue", {100, 100, 100, 100}, {0, 0, 1, 1});
        image(canvas(s, "Bottom", 0), "Red", {100, 100, 100, 100}, {1, 0, 0, 1});
        Object* inactive = canvas(s, "Off", 9);
        image(inactive, "Green", {100, 100, 100, 100}, {0, 1, 0, 1});
        inactive->setActive(false);
    });
    draw();
    EXPECT_TRUE(near(at(150, 150), 0, 0, 255));
}

TEST_F(DrawTest, TextDrawsInsideItsRectangle) {
    // Without a font no glyph would be drawn, and the counts below would fail for a reason that
    // has nothing to do with placement.
    ASSERT_TRUE(out.drawer().fontAvailable());
    tw.load([](Scene& s) {
        Object* c = canvas(s, "Canvas");
        Text* t = placeAt(c, "Label", {100, 400, 340, 80})->addComponent<Text>();
        t->text = "HELLO";
        t->fontSize = 48;
        t->color = {1, 1, 1, 1};
    });
    draw();
    int lit = 0, stray = 0;
    // Looks at every second pixel both ways, which is dense enough for glyphs of this size.
    for (int y = 0; y < 960; y += 2)
        for (int x = 0; x < 540; x += 2) {
            const SDL_Color p = out.pixel(x, y);
            if (p.r + p.g + p.b < 60) continue;
            // The label's canvas rows 400 to 480 are target rows 480 to 560.
            const bool inside = x >= 100 && x < 440 && y >= 960 - 480 && y < 960 - 400;
            (inside ? lit : stray)++;
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(stray, 0);
}

TEST_F(DrawTest, MissingSpriteFileGivesACachedBadge) {
    tw.load([](Scene& s) {
        Object* c = canvas(s, "Canvas");
        Image* img = image(c, "Unit", {100, 100, 200, 200}, {1, 1, 1, 1});
        img->sprite = makeSprite("units/no_such_file", "7", {1, 0.5f, 0, 1});
    });
    draw();
    // Near a corner inside the border: the badge colour; at the very corner: rounded away.
    EXPECT_TRUE(near(at(130, 250), 255, 128, 0, 6));
    // One unit inside the top-left corner of the badge, where the background must show through the
    // rounding.
    EXPECT_TRUE(near(at(101, 299), 0, 0, 0, 20));
    const size_t textures = out.drawer().cachedTextures();
    draw();
    // The second draw must find the badge in the cache; a missing file that is looked up again
    // each frame would show here as a growing count.
    EXPECT_EQ(out.drawer().cachedTextures(), textures);
}

TEST_F(DrawTest, ChangingTextDoesNotGrowTheCache) {
    Text* label = nullptr;
    tw.load([&](Scene& s) {
        label = placeAt(canvas(s, "Canvas"), "Counter", {0, 0, 300, 60})->addComponent<Text>();
    });
    // Texts unused for longer than this many frames may be dropped. With a new text on each of 50
    // frames, the bound of 7 leaves the current one, the five before it and one to spare.
    out.drawer().textCacheFrames = 5;
    for (int i = 0; i < 50; ++i) {
        label->text = std::to_string(i);
        draw();
    }
    EXPECT_LE(out.drawer().cachedTextures(), 7u);
}

TEST_F(DrawTest, PreparedCopiesGoWithTheTextsTheyWereMadeFromAndDoNotPileUp) {
    Text* label = nullptr;
    Image* fading = nullptr;
    tw.load([&](Scene& s) {
        Object* c = canvas(s, "Canvas");
        Object* o = placeAt(c, "Counter", {0, 0, 300, 60});
        o->rect().localScale = {0.5f, 0.5f, 1};  // drawn shrunk, from a prepared copy
        label = o->addComponent<Text>();
        fading = image(c, "Fading", {300, 300, 100, 100}, {1, 1, 1, 1});
        fading->sprite = makeSprite("no_such_file", "F", {0, 1, 0, 1});
        // Kept out of the first half, so the copies counted there come from the label alone.
        fading->object()->setActive(false);
    });
    out.drawer().textCacheFrames = 5;
    for (int i = 0; i < 50; ++i) {
        label->text = std::to_string(i);
        draw();
    }
    // Only the texts still cached keep copies (a copy outliving its text could be taken for
    // a later texture at the same address).
    EXPECT_LE(out.drawer().preparedCopies(), 7u);
    // The two change places: from here on the fading image makes the copies and the label is no
    // longer drawn.
    label->object()->setActive(false);
    fading->object()->setActive(true);
    for (int i = 0; i < 400; ++i) {
        // Alpha rises from 0.2 to just under 1, staying in range while giving 400 different
        // values.
        fading->color.a = 0.2f + 0.002f * static_cast<float>(i);  // a new look every frame
        draw();
    }
    // A piece fading on every frame leaves only its recent copies.
    EXPECT_LE(out.drawer().preparedCopies(), 215u);
}

// At four bytes a pixel, a copy of 5000 by 5000 would take 100 MB for a window that shows a small
// part of it. The picture must still appear, so the middle of the canvas is checked as well.
TEST_F(DrawTest, APictureStretchedFarPastTheWindowIsDrawnWithoutACopyOfThatSize) {
    tw.load([](Scene& s) {
        Image* img = image(canvas(s, "Canvas"), "Huge", {-2000, -2000, 5000, 5000}, {1, 1, 1, 1});
        img->sprite = makeSprite("no_such_file", "", {0, 0, 1, 1});
    });
    draw();
    EXPECT_EQ(out.drawer().preparedCopies(), 0u);
    EXPECT_TRUE(near(at(270, 480), 0, 0, 255, 10));
}

TEST_F(DrawTest, RotationTurnsTheRectangle) {
    tw.load([](Scene& s) {
        Object* bar = placeAt(canvas(s, "Canvas"), "Bar", {170, 470, 200, 20});
        bar->rect().pivot = {0.5f, 0.5f};
        // The same centre as before the pivot moved, since 170 + 100 is 270 and 470 + 10 is 480.
        // Turned by 90 degrees, the bar covers x 260 to 280 and y 380 to 580.
        bar->rect().anchoredPosition = {270, 480};
        bar->rect().localRotation = 90;
        bar->addComponent<Image>()->color = {1, 1, 1, 1};
    });
    draw();
    EXPECT_TRUE(near(at(270, 560), 255, 255, 255, 10));  // now tall
    EXPECT_TRUE(near(at(350, 480), 0, 0, 0));            // no longer wide
}

TEST_F(DrawTest, ScrollViewClipsItsContent) {
    tw.load([](Scene& s) {
        Object* view = placeAt(canvas(s, "Canvas"), "View", {100, 100, 200, 200});
        view->addComponent<ScrollView>();
        // The content reaches from canvas 50 to 350 both ways, so the point at x 80 lies on it but
        // outside the view, and only clipping keeps it black.
        image(view, "Content", {-50, -50, 300, 300}, {0, 1, 1, 1});
    });
    draw();
    EXPECT_TRUE(near(at(150, 150), 0, 255, 255));
    EXPECT_TRUE(near(at(80, 150), 0, 0, 0));
}

// The software renderer blends stretched, tinted, faded and mirrored copies through prepared
// copies of their own: they must come out as the renderer's own copy would.
TEST_F(DrawTest, PreparedCopiesDrawAsTheRenderersOwnTintedStretchedAndMirroredCopies) {
    // Red rises with x and green with y, and alpha goes from clear through half to opaque across
    // the columns. No two sides look alike, so a wrong flip or a shifted edge changes pixels.
    constexpr int kW = 16, kH = 8;
    auto pixels = std::make_shared<std::vector<std::uint8_t>>();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            pixels->insert(pixels->end(), {static_cast<std::uint8_t>(x * 16),
                                           static_cast<std::uint8_t>(y * 32), 200,
                                           static_cast<std::uint8_t>(x < 4   ? 0
                                                                     : x < 8 ? 128
                                                                             : 255)});
    auto picture = std::make_shared<Sprite>();
    picture->width = kW;
    picture->height = kH;
    picture->pixels = pixels;
    picture->pictureId = 0xC0FFEE;
    struct Case {
        float cx, cy, w, h;
        Color color;
        bool mirrored;
    } cases[] = {
        {100, 800, kW, kH, {1, 0.5f, 0.25f, 1}, false},   // tinted
        {200, 800, kW, kH, {1, 1, 1, 0.5f}, false},       // faded
        {300, 800, kW, kH, {1, 1, 1, 1}, true},           // mirrored
        {150, 600, 70, 37, {1, 1, 1, 1}, false},          // stretched
        {350, 600, 53, 29, {0.3f, 1, 0.6f, 0.7f}, true},  // all at once
        {270, 400, 5, 3, {1, 1, 1, 1}, false},            // shrunk
    };
    tw.load([&](Scene& s) {
        Object* c = canvas(s, "Canvas");
        for (const Case& k : cases) {
            Image* img = c->createChild("Picture")->addComponent<Image>();
            auto& t = img->object()->rect();
            // With both anchors in one corner the size offset is the full size, and the centred
            // pivot makes the position the centre of the picture, as the reference below assumes.
            t.anchorMin = t.anchorMax = {0, 0};
            t.pivot = {0.5f, 0.5f};
            t.anchoredPosition = {k.cx, k.cy};
            t.sizeOffset = {k.w, k.h};
            t.localScale = {k.mirrored ? -1.0f : 1.0f, 1, 1};
            img->sprite = picture;
            img->color = k.color;
        }
    });
    draw();
    // Makes sure that prepared copies were in fact used; otherwise the comparison would say
    // nothing about them.
    EXPECT_GE(out.drawer().preparedCopies(), std::size(cases));

    // The reference hands the same picture straight to SDL, with the tint, the fade and the flip
    // set on the copy call itself.
    OffscreenRenderer reference{540, 960};
    SDL_Renderer* r = reference.renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // The surface borrows the pixel bytes, so they have to stay alive until the texture is made.
    // The texture takes its own copy, after which the surface can go.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels->data(), kW, kH, 32, kW * 4,
                                                          SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, src);
    SDL_FreeSurface(src);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (const Case& k : cases) {
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
        SDL_SetTextureColorMod(tex, byte(k.color.r), byte(k.color.g), byte(k.color.b));
        SDL_SetTextureAlphaMod(tex, byte(k.color.a));
        // Turns a centre with y upwards into a top-left corner with y downwards: for the first
        // case the top is 960 - (800 + 4) = 156.
        const SDL_FRect dst{k.cx - k.w / 2, 960 - (k.cy + k.h / 2), k.w, k.h};
        SDL_RenderCopyExF(r, tex, nullptr, &dst, 0, nullptr,
                          k.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    SDL_RenderPresent(r);
    SDL_DestroyTexture(tex);
    // Blending a prepared copy rounds a level apart from blending with the tint.
    int off = 0, lit = 0;
    std::string first;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            const SDL_Color a = out.pixel(x, y), b = reference.pixel(x, y);
            lit += b.r + b.g + b.b > 0;
            // Counts the pixels that are off and keeps the place of the first one for the message.
            // The count goes up only when the colours differ by more than 2.
            if (!near(a, b.r, b.g, b.b, 2) && off++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
        }
    // Guards against two black pictures passing as equal.
    EXPECT_GT(lit, 3000);
    EXPECT_EQ(off, 0) << "first at " << first;
}

// The button has to be asked for on each update, as it has no object of its own in the scene.
struct GuiUser : ComponentOf<GuiUser> {
    void onUpdate() override { Gui::button({300, 800, 200, 80}, "Go"); }
};

TEST_F(DrawTest, GuiButtonsDrawAboveCanvases) {
    tw.load([](Scene& s) {
        // A high order for the canvas, which must still not rise above the button.
        Object* c = canvas(s, "Canvas", 100);
        image(c, "Cover", {0, 0, 540, 960}, {1, 0, 0, 1});
        s.createObject("Gui")->addComponent<GuiUser>();
    });
    draw();
    // Close to the button's corner, away from the label in its middle.
    const SDL_Color p = at(310, 810);
    EXPECT_FALSE(near(p, 255, 0, 0, 40));
    EXPECT_TRUE(near(at(100, 100), 255, 0, 0));
}

// The window backend on SDL's dummy video driver: no display needed.
class WindowTest : public ::testing::Test {
  protected:
    // The driver names have to be in the environment before the window opens, because SDL reads
    // them as it starts up. Unset variables are remembered as such and removed again afterwards.
    void SetUp() override {
        for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            setenv(name, "dummy", 1);
        }
        std::string why;
        win = SdlWindow::open(tw.world(), {}, &why);
        ASSERT_TRUE(win) << why;
    }
    void TearDown() override {
        // The window goes first, while the drivers it was opened with are still named in the
        // environment.
        win.reset();
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    // A mouse button event at window pixels, through SDL's queue as the desktop would send it.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        // The event names this window as its source, as a real one would. SDL copies it into its
        // queue, and nothing happens until pumpEvents takes it out.
        e.button.windowID = SDL_GetWindowID(win->window());
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = SDL_GetWindowID(win->window());
        SDL_PushEvent(&e);
        // Pumped one at a time, so that the window handles each event before the next is sent.
        ASSERT_TRUE(win->pumpEvents());
    }
    TestWorld tw;
    // Declared after the world it was opened on, so it is destroyed before it.
    std::unique_ptr<SdlWindow> win;

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

struct PauseLog : ComponentOf<PauseLog> {
    std::vector<bool> seen;
    void onPause(bool paused) override { seen.push_back(paused); }
};

TEST_F(WindowTest, MouseReachesButtonsThroughTheLetterbox) {
    int clicks = 0;
    tw.load([&](Scene& s) {
        Object* b = placeAt(canvas(s, "Canvas"), "Button", {100, 100, 100, 100});
        b->addComponent<Image>();
        b->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
    });
    // Wider than tall: bars left and right, the canvas shown at 600/960 of its size.
    SDL_SetWindowSize(win->window(), 700, 600);
    // The resize has to be handled before the scale is read.
    ASSERT_TRUE(win->pumpEvents());
    float scale = 0;
    SDL_RenderGetScale(win->renderer(), &scale, nullptr);
    // The tighter side decides: 600 / 960 is 0.625, while 700 / 540 would be about 1.3. The canvas
    // is then 337.5 pixels wide, with a bar of 181.25 on either side.
    ASSERT_FLOAT_EQ(scale, 0.625f);
    const float bar = (700 - 540 * scale) / 2;
    // Canvas (150, 150) is logical (150, 810).
    const int x = static_cast<int>(bar + 150 * scale), y = static_cast<int>(810 * scale);
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    mouse(SDL_MOUSEBUTTONUP, x, y);
    ASSERT_TRUE(win->pumpEvents());
    // The events only change the input state; the click reaches the button during the step.
    tw.step();
    EXPECT_EQ(clicks, 1);
    const Vec2 at = PointerInput::current().pointerPosition();
    // One window pixel is 1.6 canvas units, so cutting the coordinates to whole pixels can shift
    // the point by more than one unit.
    EXPECT_NEAR(at.x, 150, 2);
    EXPECT_NEAR(at.y, 150, 2);
    // A press in the left bar lands left of the canvas and hits nothing.
    mouse(SDL_MOUSEBUTTONDOWN, 5, y);
    mouse(SDL_MOUSEBUTTONUP, 5, y);
    ASSERT_TRUE(win->pumpEvents());
    tw.step();
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(PointerInput::current().pointerPosition().x, 0);
}

// Minimising and losing focus are two reasons for the same pause. It begins with the first and
// ends when neither is left, so four changes and one repeat give a single pause and a single
// resume.
TEST_F(WindowTest, MinimiseAndFocusLossPauseOnce) {
    PauseLog* log = nullptr;
    tw.load([&](Scene& s) { log = s.createObject("Log")->addComponent<PauseLog>(); });
    log->seen.clear();  // the load's own resume report
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already paused
    EXPECT_TRUE(win->minimized());
    windowEvent(SDL_WINDOWEVENT_RESTORED);  // still without focus
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(log->seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(win->minimized());
}

TEST_F(WindowTest, ClosingEndsTheLoopAndScreenshotsAreWritten) {
    tw.load([](Scene& s) { image(canvas(s, "Canvas"), "Red", {0, 0, 540, 960}, {1, 0, 0, 1}); });
    EXPECT_FALSE(Platform::current().headless());
    // The process number keeps test runs at the same time from writing over each other's picture.
    const auto file = std::filesystem::temp_directory_path() /
                      ("corvantis_shot_" + std::to_string(getpid()) + ".png");
    tw.step();
    ASSERT_TRUE(win->present(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_TRUE(loaded);
    // Brings the loaded picture to four bytes a pixel, so that the first pixel can be read as one
    // 32-bit value whatever layout the file came with.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(shot);
    int w = 0, h = 0;
    SDL_GetWindowSize(win->window(), &w, &h);
    EXPECT_EQ(shot->w, w);
    EXPECT_EQ(shot->h, h);
    Uint8 r, g, b;
    SDL_GetRGB(*static_cast<Uint32*>(shot->pixels) + 0, shot->format, &r, &g,
               &b);  // top-left: canvas
    SDL_FreeSurface(shot);
    std::filesystem::remove(file);
    EXPECT_TRUE(near(SDL_Color{r, g, b, 255}, 255, 0, 0));
    // A picture that cannot be written must be reported to the caller.
    EXPECT_FALSE(win->present("/nonexistent-folder/shot.png"));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(win->pumpEvents());
    win.reset();
    // Closing the window has to give the platform back to the headless one, or later code would
    // still ask a window that is gone.
    EXPECT_TRUE(Platform::current().headless());
}

}  // namespace
