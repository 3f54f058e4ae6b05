// The pictures of units and crates: named in content/, each a glyph of the colour picture font,
// and each drawn through the window's drawer as its own colourful image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/glyphs.h"
#include "engine/backend/headless.h"
#include "engine/pictures.h"
#include "engine/ui.h"
#include "game/board/Box.h"
#include "game/board/BoxManager.h"
#include "game/board/Content.h"
#include "game/board/Unit.h"
#include "game/scene/crates_scene.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::SpriteRef;

namespace {

// The tests that need real glyphs ask this first and skip when no file stands at the path in
// CORVANTIS_PICTURE_FONT. The test that only compares names, glyph strings and badges does not
// ask, so it also runs on machines without the font.
bool fontInstalled() {
    return std::filesystem::exists(CORVANTIS_PICTURE_FONT);
}

// The text names the origin, such as "unit " and the unit's name, so a failed expectation can tell
// which picture it is about.
struct Named {
    std::string what;
    SpriteRef sprite;
};

// Every unit's picture, then every crate template's, as the game builds them.
std::vector<Named> boardPictures(TestWorld& tw) {
    std::vector<Named> out;
    for (const Unit* u : reloadBoardContent().units) out.push_back({"unit " + u->name, u->sprite});
    // Declared outside the callback because its templates are read only after the scene has been
    // built.
    CratesScene crates;
    tw.load([&](engine::Scene& s) {
        engine::Object* canvas = s.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        crates = buildCrates(s, canvas);
    });
    auto add = [&](const engine::Handle<engine::Object>& t) {
        // An empty handle is left out instead of dereferenced, so an unset template makes the list
        // shorter and is caught by the size check.
        if (t) out.push_back({"crate " + t->name(), t->getComponent<engine::Image>()->sprite});
    };
    for (const auto& t : crates.manager->boxes) add(t);
    add(crates.manager->mystryBox);
    add(crates.manager->giftBox);
    add(crates.manager->freeVideoBox);
    return out;
}

}  // namespace

TEST(Pictures, EveryPictureNamesAGlyphOfTheFont) {
    if (!fontInstalled()) GTEST_SKIP() << "no colour picture font installed";
    TestWorld tw;
    engine::GlyphPainter font;
    const auto& all = engine::PictureTable::content().all();
    // An empty table would let the loop pass without checking a single glyph.
    ASSERT_FALSE(all.empty());
    for (const engine::Picture& p : all)
        EXPECT_TRUE(font.provides(p.codePoint))
            << p.name << " names U+" << std::hex << unsigned(p.codePoint);
}

TEST(Pictures, EachUnitAndCrateHasAPictureOfItsOwn) {
    TestWorld tw;
    const std::vector<Named> all = boardPictures(tw);
    // Ten crate pictures: the three single templates and, for the sum to hold, seven entries in
    // boxes.
    ASSERT_EQ(all.size(), reloadBoardContent().units.size() + 10);
    std::set<std::string> glyphs;
    for (const Named& n : all) {
        ASSERT_NE(n.sprite, nullptr) << n.what;
        EXPECT_FALSE(n.sprite->glyph.empty()) << n.what;
        EXPECT_TRUE(glyphs.insert(n.sprite->glyph).second) << n.what << " repeats a glyph";
        // Without the font the badge says what it is.
        EXPECT_FALSE(n.sprite->label.empty()) << n.what;
    }
    // A unit's level is on its picture, counted from 1.
    for (const Unit* u : reloadBoardContent().units)
        EXPECT_EQ(u->sprite->badge, std::to_string(u->id + 1)) << u->name;
}

TEST(Pictures, EveryUnitAndCrateDrawsAsItsOwnColourfulImage) {
    if (!fontInstalled()) GTEST_SKIP() << "no colour picture font installed";
    TestWorld tw;
    const std::vector<Named> all = boardPictures(tw);
    // Six columns of 90 fill the 540-pixel width used below, and ten full rows fit into the height
    // of 960, so there is room for 60 pictures.
    constexpr float kCell = 90;
    constexpr int kColumns = 6;
    tw.load([&](engine::Scene& s) {
        engine::Object* canvas = s.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        for (size_t i = 0; i < all.size(); ++i) {
            engine::Object* o = canvas->createChild(all[i].what);
            auto& t = o->rect();
            // With anchors and pivot at the lower left, anchoredPosition is the lower left corner
            // of the cell: picture 8 lands in column 2, row 1, at (180, 90).
            t.anchorMin = t.anchorMax = t.pivot = {0, 0};
            t.anchoredPosition = {static_cast<float>(i % kColumns) * kCell,
                                  static_cast<float>(i / kColumns) * kCell};
            t.sizeOffset = {kCell, kCell};
            o->addComponent<engine::Image>()->sprite = all[i].sprite;
        }
    });
    engine::OffscreenRenderer out(540, 960);
    ASSERT_TRUE(out.valid());
    // The pixel loop takes black as uncovered, so this colour and its threshold of 8 belong
    // together.
    out.drawer().background = {0, 0, 0, 1};
    tw.step();
    out.draw(tw.world());
    EXPECT_EQ(engine::Console::count("draw:"), 0u);  // no fallback, no missing glyph
    if (const char* sheet = std::getenv("CORVANTIS_PICTURE_SHEET")) out.savePng(sheet);

    // Pixels kept as byte strings: GCC 12 misreads the bounds of comparing byte vectors at -O3.
    std::set<std::string> images;
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].what);
        // The layout counts upwards and pixel rows count downwards, hence the subtraction: picture
        // 8 is read from x 180 to 269 and y 780 to 869.
        const int x0 = static_cast<int>(i % kColumns) * static_cast<int>(kCell),
                  y1 = 960 - static_cast<int>(i / kColumns) * static_cast<int>(kCell);
        std::string pixels;
        std::set<int> colours;
        int covered = 0;
        for (int y = y1 - static_cast<int>(kCell); y < y1; ++y)
            for (int x = x0; x < x0 + static_cast<int>(kCell); ++x) {
                const SDL_Color c = out.pixel(x, y);
                pixels.append(
                    {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)});
                if (c.r > 8 || c.g > 8 || c.b > 8) ++covered;
                // Five bits are kept of each channel, so near-equal shades count as one colour:
                // (255, 128, 0) becomes (31, 16, 0).
                colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
            }
        EXPECT_GT(covered, kCell * kCell / 2);
        EXPECT_GT(colours.size(), 60u);
        EXPECT_TRUE(images.insert(std::move(pixels)).second) << "the same image as another";
    }
}
