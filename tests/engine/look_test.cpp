// The window's look of the UI model: rounded panels with shadows, text that fits its box, outlined
// text, buttons that show when they are held or switched off, and rows that close their gaps.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/backend/headless.h"
#include "engine/backend/sdl_draw.h"
#include "engine/backend/text_layout.h"
#include "engine/row_layout.h"
#include "engine/ui.h"
#include "support/offscreen_draw.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Sums the three colour channels and ignores alpha, so black is 0, pure blue 255 and white 765.
// The thresholds in the tests below are on this scale.
int brightness(SDL_Color c) {
    return c.r + c.g + c.b;
}

// Each test gets a fresh world and its own offscreen target of 540 by 960 pixels. The expectations
// count one canvas unit as one pixel, so a box's coordinates can be checked straight against the
// pixels.
class LookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to draw on a
        // target that could not be made.
        ASSERT_TRUE(out.valid());
        // litInAndOut tells drawn pixels from empty ones by brightness alone, which works only
        // over black. A test that needs another background sets it after this.
        out.drawer().background = {0, 0, 0, 1};
    }
    Object* canvas(Scene& s) {
        Object* c = s.createObject("Canvas");
        c->addComponent<Canvas>();
        return c;
    }
    // Steps the world once before drawing. Tests that call out.draw directly want the picture
    // without that extra step.
    void draw() {
        tw.step();
        out.draw(tw.world());
    }
    // Pixel of a canvas point (lower-left origin) on the 540x960 target.
    SDL_Color at(float x, float y) {
        // Canvas y grows upwards and pixel rows grow downwards, so canvas (250, 500) is read from
        // row 460. y has to be above 0, since 0 would give row 960, one past the last.
        return out.pixel(static_cast<int>(x), static_cast<int>(960 - y));
    }
    // Lit pixels inside and outside a canvas rectangle.
    std::pair<int, int> litInAndOut(Rect r, int threshold = 60) {
        int in = 0, outside = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) {
                // Pixels that sum to less than the threshold count as unlit, so a faint smoothed
                // fringe is not taken for drawing that left the box.
                if (brightness(out.pixel(x, y)) < threshold) continue;
                // Tests the centre of the pixel, which never falls on a whole-number edge. For a
                // box starting at x 100, column 99 has its centre at 99.5 and is outside, while
                // column 100 at 100.5 is inside.
                const float cx = x + 0.5f, cy = 960 - y - 0.5f;
                (r.contains({cx, cy}) ? in : outside)++;
            }
        return {in, outside};
    }
    TestWorld tw;
    OffscreenRenderer out{540, 960};
};

TEST_F(LookTest, RoundedPanelCutsItsCornersAndCastsASoftShadow) {
    tw.load([&](Scene& s) {
        Image* panel = placeAt(canvas(s), "Panel", {100, 400, 300, 200})->addComponent<Image>();
        panel->color = {1, 1, 1, 1};
        panel->cornerRadius = 30;
        panel->shadow = 12;
    });
    // Over black a shadow could not be seen. Mid-grey, 128 a channel or 384 in all, leaves room
    // for it to be darker than its surroundings.
    out.drawer().background = {0.5f, 0.5f, 0.5f, 1};
    draw();
    EXPECT_EQ(brightness(at(250, 500)), 765) << "the middle is the panel's colour";
    EXPECT_EQ(brightness(at(110, 500)), 765) << "so is the middle of an edge";
    // The corner arc has its centre at (130, 570) and a radius of 30. This point is 28 away from
    // it on both axes, about 39.6 in a straight line, so it lies outside the arc although it is
    // inside the square box.
    EXPECT_LT(brightness(at(102, 598)), 600) << "the corner is cut away";
    // The panel ends at y 400, so 394 is 6 below it, within the shadow's 12, while 300 is far
    // beyond its reach and gives the plain background to compare with.
    EXPECT_LT(brightness(at(250, 394)), brightness(at(250, 300))) << "the shadow darkens below";
    EXPECT_EQ(brightness(at(250, 300)), 3 * 128) << "and fades out";
}

TEST_F(LookTest, ASmallRoundedBoxKeepsItsCorners) {
    // A radius larger than half the box turns it into a pill, not a smear outside the box.
    tw.load([&](Scene& s) {
        Image* pill = placeAt(canvas(s), "Pill", {100, 400, 120, 24})->addComponent<Image>();
        pill->color = {1, 1, 1, 1};
        pill->cornerRadius = 40;
    });
    draw();
    auto [in, outside] = litInAndOut({100, 400, 120, 24});
    // A radius held to half the height, 12, leaves about 2756 of the 2880 pixels lit. Half the box
    // is a loose bound that still fails if the shape collapses.
    EXPECT_GT(in, 120 * 24 / 2);
    EXPECT_EQ(outside, 0);
}

TEST_F(LookTest, LongTextShrinksAndWrapsInsideItsPaddedBox) {
    // Without a font there would be no text to measure, so its absence is reported here and not as
    // a puzzling pixel count further down.
    ASSERT_TRUE(out.drawer().fontAvailable());
    const Rect r{120, 400, 300, 90};
    tw.load([&](Scene& s) {
        Text* t = placeAt(canvas(s), "Label", r)->addComponent<Text>();
        t->text = "A MESSAGE FAR TOO LONG FOR ONE LINE OF THIS SIZE";
        // Forty-eight characters at this size cannot fit the 284 by 74 left inside the padding.
        // The text has to shrink, wrap or do both, and may go down to 16.
        t->fontSize = 48;
        t->minFontSize = 16;
        t->padding = 8;
        t->color = {1, 1, 1, 1};
    });
    draw();
    auto [in, outside] = litInAndOut({r.x + 8, r.y + 8, r.width - 16, r.height - 16});
    // An empty label would pass the check for stray pixels, so this one proves that text was drawn
    // at all.
    EXPECT_GT(in, 200);
    EXPECT_EQ(outside, 0) << "nothing reaches the padding or beyond";
}

TEST_F(LookTest, OutlinedTextReadsOnALightPicture) {
    ASSERT_TRUE(out.drawer().fontAvailable());
    tw.load([&](Scene& s) {
        Object* c = canvas(s);
        placeAt(c, "Light", {100, 400, 340, 100})->addComponent<Image>()->color = {1, 1, 1, 1};
        Text* t = placeAt(c, "Label", {100, 400, 340, 100})->addComponent<Text>();
        t->text = "12.5K";
        t->fontSize = 40;
        t->color = {1, 1, 1, 1};
        t->outline = {0, 0, 0, 1};
    });
    draw();
    int dark = 0;
    // Rows 460 to 559 are canvas y 500 down to 400, exactly the white panel. The black background
    // stays out of the scan, so dark pixels can come only from the outline.
    for (int y = 960 - 500; y < 960 - 400; ++y)
        for (int x = 100; x < 440; ++x) dark += brightness(out.pixel(x, y)) < 200;
    EXPECT_GT(dark, 100) << "white on white shows by its edge";
}

TEST_F(LookTest, AHeldButtonDrawsDarkerAndSmallerAndAnOffOneGrey) {
    // Taken out of the loading callback so that the test can ask the component for its state
    // between drawings.
    Button* button = nullptr;
    tw.load([&](Scene& s) {
        Object* o = placeAt(canvas(s), "Button", {100, 400, 200, 100});
        o->addComponent<Image>()->color = {0, 0, 1, 1};
        button = o->addComponent<Button>();
    });
    draw();
    const SDL_Color idle = at(200, 450);
    // This point lies 2 units inside the corner. It shows full blue while the button has its whole
    // size, and the black background as soon as the button is drawn smaller.
    EXPECT_EQ(brightness(at(102, 402)), 255) << "the corner is the button's";

    tw.press({200, 450});
    EXPECT_TRUE(button->held());
    out.draw(tw.world());
    EXPECT_LT(at(200, 450).b, idle.b) << "darker";
    EXPECT_EQ(brightness(at(102, 402)), 0) << "smaller";
    tw.release({200, 450});
    EXPECT_FALSE(button->held());
    out.draw(tw.world());
    // Compared with the first drawing for equality, so a press may leave no lasting tint behind.
    EXPECT_EQ(at(200, 450).b, idle.b);

    button->interactable = false;
    draw();
    const SDL_Color off = at(200, 450);
    EXPECT_LT(off.b, idle.b);
    // The image's own colour has no red, so any red here must come from the switched-off look.
    EXPECT_GT(off.r, 0) << "grey, not blue";
    tw.press({200, 450});
    EXPECT_FALSE(button->held()) << "a switched-off button is not pressed";
    tw.release({200, 450});
}

TEST_F(LookTest, ButtonLetGoWhenItsObjectHidesWhileHeld) {
    Button* button = nullptr;
    tw.load([&](Scene& s) {
        Object* o = placeAt(canvas(s), "Button", {100, 400, 200, 100});
        o->addComponent<Image>();
        button = o->addComponent<Button>();
    });
    tw.press({200, 450});
    ASSERT_TRUE(button->held());
    // Hidden and shown again with no step and no release between, so the button cannot leave the
    // letting go to a later frame.
    button->object()->setActive(false);
    button->object()->setActive(true);
    EXPECT_FALSE(button->held()) << "it would otherwise stay pressed until the next release";
}

// The bar's 540 is shared equally among the shown children. Three get cells of 180 with centres at
// 90, 270 and 450. With B hidden, two get cells of 270 with centres at 135 and 405.
TEST(RowLayout, SpreadsTheShownChildrenAndClosesTheGapOfAHiddenOne) {
    TestWorld tw;
    Object *bar = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    tw.load([&](Scene& s) {
        Object* canvas = s.createObject("Canvas");
        canvas->addComponent<Canvas>();
        bar = placeAt(canvas, "Bar", {0, 0, 540, 100});
        bar->addComponent<RowLayout>()->spacing = 10;
        // The three start at the same x, so the different centres checked below can come only from
        // the layout.
        a = placeAt(bar, "A", {0, 0, 80, 80});
        b = placeAt(bar, "B", {0, 0, 80, 80});
        c = placeAt(bar, "C", {0, 0, 300, 80});  // wider than its cell
    });
    tw.step();
    auto centreX = [](Object* o) { return worldRect(*o).center().x; };
    EXPECT_NEAR(centreX(a), 90, 0.5f);
    EXPECT_NEAR(centreX(b), 270, 0.5f);
    EXPECT_NEAR(centreX(c), 450, 0.5f);
    // C asks for 300 but its cell is 180, and taking off the spacing of 10 leaves 170.
    EXPECT_NEAR(worldRect(*c).width, 170, 0.5f) << "narrowed to its cell less the spacing";
    // The bar is 100 high and the children were placed at its bottom, so a centre at 50 shows that
    // they are also centred upright.
    EXPECT_NEAR(worldRect(*a).center().y, 50, 0.5f);

    b->setActive(false);
    tw.step();
    EXPECT_NEAR(centreX(a), 135, 0.5f);
    EXPECT_NEAR(centreX(c), 405, 0.5f);
}

// The fitting itself, on the real font.
class TextFitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        path = CORVANTIS_FONT;
    }
    void TearDown() override {
        // The fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
        for (auto& [px, f] : fonts) TTF_CloseFont(f);
        TTF_Quit();
    }
    // Keeps one handle for each pixel size. The counter goes up on every request, even one
    // answered from the map, so it measures how often the layouter needs a font and not how many
    // files were opened.
    TTF_Font* font(int px) {
        auto& f = fonts[px];
        if (!f) f = TTF_OpenFont(path.c_str(), px);
        ++opened;
        return f;
    }
    std::string path;
    std::map<int, TTF_Font*> fonts;
    int opened = 0;
    TextLayouter layouter{[this](int px, bool) { return font(px); }};
};

TEST_F(TextFitTest, BreaksAtSpacesAndTakesTheLargestSizeThatFits) {
    struct Case {
        const char* text;
        int maxPx, minPx, boxW, boxH;
        int wantPx;     // 0: anything below maxPx
        int wantLines;  // 0: any, -1: more than one
    } cases[] = {
        {"OK", 30, 12, 200, 60, 30, 1},                                  // fits as it is
        {"TAP THE CRATE BUTTON", 30, 12, 200, 200, 30, 0},               // wraps, size kept
        {"TAP THE CRATE BUTTON TO GET A CRATE", 30, 12, 200, 40, 0, 0},  // shrinks
        {"WORD\nNEXT", 20, 12, 300, 100, 20, 2},                         // its own line ends stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The last argument is the number of the frame in which the text is used. It plays no part
        // in the fitting and matters in the eviction test below.
        const TextFit& fit = layouter.fit(c.text, false, c.maxPx, c.minPx, c.boxW, c.boxH, 1);
        if (c.wantPx) {
            EXPECT_EQ(fit.px, c.wantPx);
        } else {
            EXPECT_LT(fit.px, c.maxPx);
        }
        EXPECT_GE(fit.px, c.minPx);
        EXPECT_LE(fit.width, c.boxW);
        EXPECT_LE(fit.height, c.boxH);
        // Turning line ends back into spaces must give the input again. A word split in two would
        // gain a space and a dropped word would be missing, so both would show here.
        std::string joined = fit.lines;
        std::replace(joined.begin(), joined.end(), '\n', ' ');
        std::string want = c.text;
        std::replace(want.begin(), want.end(), '\n', ' ');
        EXPECT_EQ(joined, want) << "only spaces become line ends";
        // A line end stands between lines and not after the last, so the count is one more than
        // the number of line ends.
        const auto lines = std::count(fit.lines.begin(), fit.lines.end(), '\n') + 1;
        if (c.wantLines > 0) {
            EXPECT_EQ(lines, c.wantLines);
        } else if (c.wantLines < 0) {
            EXPECT_GT(lines, 1);
        }
    }
}

TEST_F(TextFitTest, StopsAtTheSmallestSizeAndKeepsAWordWhole) {
    // The word has no space to break at and is too long for a width of 60 even at 14. The width is
    // not checked here, because overflowing is preferred to cutting the word.
    const TextFit& fit = layouter.fit("UNBREAKABLEWORDHERE", false, 30, 14, 60, 20, 1);
    EXPECT_EQ(fit.px, 14);
    EXPECT_EQ(fit.lines, "UNBREAKABLEWORDHERE");
}

TEST_F(TextFitTest, AStillLabelIsMeasuredOnceAndForgottenWhenUnused) {
    layouter.fit("SAME TEXT ON EVERY FRAME", false, 30, 12, 120, 40, 1);
    // The first fit may ask for several sizes while it searches, so its count is the baseline. The
    // 98 calls that follow must not add to it.
    const int measured = opened;
    for (int frame = 2; frame < 100; ++frame)
        layouter.fit("SAME TEXT ON EVERY FRAME", false, 30, 12, 120, 40, frame);
    EXPECT_EQ(opened, measured);
    EXPECT_EQ(layouter.size(), 1u);
    // The text was last used in frame 99. At frame 300 it has been idle for 201 frames, more than
    // the 120 allowed.
    layouter.evict(300, 120);
    EXPECT_EQ(layouter.size(), 0u);
}

}  // namespace

TEST(LookScaled, ARoundedPanelOnAScaledWindowHasNoHairlineGaps) {
    // A window smaller than the canvas: the renderer scales 540x960 down to 513x912. Each part
    // of a rounded shape scaled on its own rounded its edges apart and let the shadow show
    // through as thin dark lines.
    TestWorld tw;
    OffscreenRenderer out{513, 912};
    ASSERT_TRUE(out.valid());
    // Both sides scale by 0.95, so the picture fills the target without bars and the same factor
    // serves rows and columns.
    SDL_RenderSetLogicalSize(out.renderer(), 540, 960);
    out.drawer().background = {0, 0, 0, 1};
    std::vector<Rect> panels;
    // Fractional positions and eight widths from 47.9 to 54.9 make the scaled edges land at many
    // different fractions of a pixel, where rounding errors would appear. The columns are 61.7
    // apart, so the panels do not overlap.
    for (int i = 0; i < 8; ++i)
        panels.push_back({17.3f + 61.7f * (i % 4), 130.9f + 211.3f * (i / 4), 47.9f + i, 58.1f});
    tw.load([&](Scene& s) {
        Object* c = s.createObject("Canvas");
        c->addComponent<Canvas>();
        for (const Rect& r : panels) {
            Image* img = placeAt(c, "Panel", r)->addComponent<Image>();
            img->color = {1, 1, 1, 1};
            img->cornerRadius = 12;
            img->shadow = 6;
        }
    });
    tw.step();
    out.draw(tw.world());
    // The pixels are read in the target's own size, so canvas coordinates have to be scaled by
    // hand before the lookup.
    const float s = 912.0f / 960.0f;
    for (const Rect& r : panels) {
        // A row and a column through the middle, clear of the rounded corners.
        const int y = static_cast<int>((960 - (r.y + r.height / 2)) * s);
        // Starts and ends 4 units inside the panel, so its smoothed edges are not taken for gaps.
        // The first panel runs from 21.3 to 61.2 in canvas units, which makes columns 21 to 57.
        for (int x = static_cast<int>((r.x + 4) * s) + 1;
             x < static_cast<int>((r.x + r.width - 4) * s); ++x)
            ASSERT_EQ(brightness(out.pixel(x, y)), 765) << "row gap at x " << x;
        const int x = static_cast<int>((r.x + r.width / 2) * s);
        // The same walk downwards, with the flip done before scaling. For the first panel it
        // covers rows 737 to 782.
        for (int yy = static_cast<int>((960 - (r.y + r.height) + 4) * s) + 1;
             yy < static_cast<int>((960 - r.y - 4) * s); ++yy)
            ASSERT_EQ(brightness(out.pixel(x, yy)), 765) << "column gap at y " << yy;
    }
}
