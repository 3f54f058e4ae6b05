// Pictures from the colour picture font: the named table, painting through the drawer, and the
// badge that stands in when the font is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/assets.h"
#include "engine/backend/glyphs.h"
#include "engine/backend/headless.h"
#include "engine/pictures.h"
#include "support/offscreen_draw.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Tests that need real glyphs skip themselves when this is false; the badge test with a missing
// font runs either way.
bool fontInstalled() {
    return std::filesystem::exists(CORVANTIS_PICTURE_FONT);
}

Image* pictureAt(Object* canvas, const char* name, Rect r, SpriteRef sprite) {
    Image* img = placeAt(canvas, name, r)->addComponent<Image>();
    img->sprite = std::move(sprite);
    return img;
}

// Makes a sprite whose own colour is a strong blue. With the default backdrop of alpha 0, a
// fallback badge takes that blue, which is how the pixel checks recognise it.
SpriteRef glyphSprite(char32_t cp, std::string badge = {}, Color backdrop = {0, 0, 0, 0}) {
    Picture p;
    p.name = "test";
    p.codePoint = cp;
    p.label = "T";
    p.color = {0.2f, 0.4f, 0.9f, 1};
    return pictureSprite(p, badge, backdrop);
}

class PictureDraw : public OffscreenDrawTest {};

// Stands for "nothing painted here". The small margin lets values that are almost black pass, and
// alpha is ignored.
bool isBlack(SDL_Color c) {
    return c.r < 4 && c.g < 4 && c.b < 4;
}

}  // namespace

// The glyph is a hexadecimal code point, with or without the "U+" prefix. The bad documents each
// break one rule, and the error must carry the path of the exact member at fault: a channel of 2
// is reported as color[1], but a colour with too few channels as color itself.
TEST(PictureTable, ReadsNamesAndRefusesWhatNamesNoCharacter) {
    const auto ok = nlohmann::json::parse(R"({"pictures": {
        "coin": {"glyph": "1FA99", "label": "$", "color": [1, 0.8, 0.2]},
        "box": {"glyph": "U+1F4E6"}}})");
    const PictureTable t = PictureTable::parse(ok);
    ASSERT_NE(t.find("coin"), nullptr);
    EXPECT_EQ(t.find("coin")->codePoint, U'\U0001FA99');
    EXPECT_EQ(t.find("coin")->label, "$");
    EXPECT_EQ(t.find("box")->codePoint, U'\U0001F4E6');
    EXPECT_EQ(t.find("nothing"), nullptr);

    struct Case {
        const char* doc;
        const char* field;
    } bad[] = {
        {R"({"pictures": []})", "pictures"},
        {R"({"pictures": {"a": {}}})", "pictures.a.glyph"},
        {R"({"pictures": {"a": {"glyph": "zz"}}})", "pictures.a.glyph"},
        {R"({"pictures": {"a": {"glyph": "D800"}}})", "pictures.a.glyph"},    // a surrogate
        {R"({"pictures": {"a": {"glyph": "110000"}}})", "pictures.a.glyph"},  // past Unicode
        {R"({"pictures": {"a": {"glyph": "0"}}})", "pictures.a.glyph"},
        {R"({"pictures": {"a": {"glyph": "41", "color": [1, 2, 0]}}})", "pictures.a.color[1]"},
        {R"({"pictures": {"a": {"glyph": "41", "color": [1, 0]}}})", "pictures.a.color"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.doc);
        // ADD_FAILURE records a failure without throwing, so it cannot land in the catch below. An
        // exception of another type leaves the test and fails it.
        try {
            PictureTable::parse(nlohmann::json::parse(c.doc), "content/pictures.json");
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.file, "content/pictures.json");
            EXPECT_EQ(e.field, c.field);
        }
    }
}

// The cases cover encodings of one, two, three and four bytes. U+00E9, for instance, is 11101001
// in binary and splits into 110 00011 and 10 101001, giving C3 A9. Values that are no valid
// character give an empty string.
TEST(PictureTable, CodePointsAsUtf8) {
    struct Case {
        char32_t cp;
        const char* utf8;
    } cases[] = {{U'A', "A"},
                 {U'\u00e9', "\xc3\xa9"},
                 {U'\u2b50', "\xe2\xad\x90"},
                 {U'\U0001F4E6', "\xf0\x9f\x93\xa6"},
                 {0xD800, ""},
                 {0x110000, ""}};
    for (const Case& c : cases) EXPECT_EQ(utf8(c.cp), c.utf8) << std::hex << unsigned(c.cp);
}

TEST(PictureTable, UnknownNameFailsOnTheMemberThatNamesIt) {
    TestWorld tw;
    const auto doc = nlohmann::json::parse(R"({"picture": "no_such_picture"})");
    // The third argument is the reader's place in the document; the failing member's name is
    // appended to it, which gives units[3].picture below.
    const AssetReader r("content/units.json", doc, "units[3]");
    try {
        pictureOf(r, "picture");
        ADD_FAILURE() << "accepted";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file, "content/units.json");
        EXPECT_EQ(e.field, "units[3].picture");
    }
    EXPECT_THROW(pictureSprite("no_such_picture"), AssetError);
}

TEST_F(PictureDraw, MissingFontDrawsBadgesWithOneWarning) {
    // Pointing the drawer at a path that does not exist makes the result independent of the fonts
    // on the machine. It has to happen before the first draw.
    out.drawer().setPictureFont("/nonexistent/picture-font.ttf");
    tw.load([](Scene& s) {
        Object* c = s.createObject("Canvas");
        c->addComponent<Canvas>();
        pictureAt(c, "A", {50, 50, 100, 100},
                  glyphSprite(U'\U0001F4E6', "3", {0.9f, 0.2f, 0.2f, 1}));
        pictureAt(c, "B", {250, 50, 100, 100}, glyphSprite(U'\U0001FA99'));
    });
    draw();
    draw();
    EXPECT_EQ(Console::count("no colour picture font"), 1u);
    // The badges take the backdrop's colour, or the picture's own.
    const SDL_Color a = at(75, 100), b = at(275, 100);
    // A's backdrop gives red 0.9 * 255, about 229, and green 0.2 * 255 = 51. B has no backdrop, so
    // the same figures appear in its blue and red channels.
    EXPECT_GT(a.r, 200);
    EXPECT_LT(a.g, 80);
    EXPECT_GT(b.b, 200);
    EXPECT_LT(b.r, 80);
}

TEST_F(PictureDraw, AGlyphIsPaintedOnceInsideItsBox) {
    if (!fontInstalled()) GTEST_SKIP() << "no colour picture font installed";
    tw.load([](Scene& s) {
        Object* c = s.createObject("Canvas");
        c->addComponent<Canvas>();
        pictureAt(c, "Tile", {100, 100, 120, 120},
                  glyphSprite(U'\U0001F4E6', "7", {0.3f, 0.6f, 0.3f, 1}));
        pictureAt(c, "Icon", {300, 100, 120, 120}, glyphSprite(U'\U0001FA99'));
    });
    draw();
    // Taken after the first draw has filled the cache; a glyph painted again under a new key in
    // the next frame would raise the count.
    const size_t textures = out.drawer().cachedTextures();
    tw.step();
    out.drawer().draw(tw.world());
    EXPECT_EQ(out.drawer().cachedTextures(), textures);  // painted once, not per frame
    EXPECT_EQ(Console::count("draw:"), 0u);

    std::set<std::uint32_t> colours;
    int covered = 0;
    for (int y = 100; y < 220; ++y)
        for (int x = 100; x < 220; ++x) {
            const SDL_Color c = at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (!isBlack(c)) ++covered;
            // Packs the top five bits of each channel into one key, so close shades count as one:
            // 200 and 207 both become 25. A count above 100 then needs real picture detail, which
            // a flat badge would not supply.
            colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        }
    // The tile's backdrop should fill most of the box: at least 10800 of its 14400 pixels must be
    // painted.
    EXPECT_GT(covered, 120 * 120 * 3 / 4);
    EXPECT_GT(colours.size(), 100u);
    // Nothing past the box, on any side of either picture.
    for (float x : {100.0f, 300.0f})
        for (float d = 0; d < 120; d += 3) {
            // The four samples lie 1.5 units outside the left, right, lower and upper edges,
            // stepping along the full side of 120.
            EXPECT_TRUE(isBlack(at(x - 1.5f, 100 + d)));
            EXPECT_TRUE(isBlack(at(x + 121.5f, 100 + d)));
            EXPECT_TRUE(isBlack(at(x + d, 98.5f)));
            EXPECT_TRUE(isBlack(at(x + d, 221.5f)));
        }
    // The coin has no backdrop: its box's corner stays clear, the middle holds the glyph.
    EXPECT_TRUE(isBlack(at(303, 217)));
    EXPECT_FALSE(isBlack(at(360, 160)));
    // The badge tag is dark with light text, top-left on the tile.
    int light = 0;
    // y grows upwards, so rows 190 to 217 are near the top of a box that spans 100 to 220.
    for (int y = 190; y < 218; ++y)
        for (int x = 104; x < 134; ++x) {
            const SDL_Color c = at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (c.r > 220 && c.g > 220 && c.b > 220) ++light;
        }
    EXPECT_GT(light, 20);
}

TEST(GlyphPainter, FontReportsWhichGlyphsItHas) {
    if (!fontInstalled()) GTEST_SKIP() << "no colour picture font installed";
    TestWorld tw;
    GlyphPainter p;
    EXPECT_TRUE(p.provides(U'\U0001F4E6'));
    EXPECT_FALSE(p.provides(U'\uE000'));  // private use: no picture
    Sprite s;
    s.glyph = utf8(U'\uE000');
    // A painter that lacks the glyph returns null, which leaves the choice of a fallback to its
    // caller.
    EXPECT_EQ(p.paint(s, nullptr), nullptr);
}

TEST_F(PictureDraw, AGlyphTheFontLacksFallsBackToItsBadge) {
    if (!fontInstalled()) GTEST_SKIP() << "no colour picture font installed";
    tw.load([](Scene& s) {
        Object* c = s.createObject("Canvas");
        c->addComponent<Canvas>();
        pictureAt(c, "A", {50, 50, 100, 100}, glyphSprite(U'\uE000'));
    });
    draw();
    // The font itself loads here, so the warning names the glyph and not the font, and the picture
    // still appears as a badge in its own blue.
    EXPECT_EQ(Console::count("has no glyph"), 1u);
    EXPECT_GT(at(75, 100).b, 200);
}
