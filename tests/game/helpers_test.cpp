/*
 * Pins down two small helpers: one turns hex text into a colour, the other applies numbered
 * presets to a rectangle's anchors and pivot. The colour cases cover accepted prefixes, rejected
 * text and reading within the given length. The preset cases each start from a rectangle whose
 * values match no preset, so a field that should stay untouched is told apart from one that was
 * set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/board/AnchorUtility.h"
#include "game/board/ColorParser.h"

using namespace Corvantis;
using engine::RectPlacement;
using engine::Vec2;

namespace {

TEST(ColorParser, PrefixesAndCaseReadAlike) {
    // The middle pair 80 is 128 in decimal, giving green 128/255. Alpha is expected to be 1 even
    // for FF8000CC, because whatever follows the first six digits is ignored.
    const engine::Color expected{1, 128 / 255.0f, 0, 1};
    for (const char* text : {"FF8000", "#FF8000", "0xFF8000", "#0xFF8000", "ff8000", "#fF8000",
                             "FF8000CC", "#0xff800000", "FF8000zz"}) {
        auto color = ColorParser::GetColorFromHex(text);
        ASSERT_TRUE(color) << text;
        EXPECT_EQ(*color, expected) << text;
    }
}

TEST(ColorParser, ShortOrNonHexTextFails) {
    // The prefix is case-sensitive and ordered: 0X and 0x# both fail, while #0x is accepted above.
    // A sign is no digit, so -F8000 fails although it is six characters long.
    for (const char* text : {"", "#", "0x", "#0x", "FF800", "#0xFF80", "GG8000", "FF 800",
                             "0XFF8000", "0x#FF8000", "-F8000"})
        EXPECT_FALSE(ColorParser::GetColorFromHex(text)) << '"' << text << '"';
}

TEST(ColorParser, NeverReadsPastTheText) {
    // An unterminated buffer of exactly the text's length: a read past it is a sanitizer error.
    const char source[] = "#FF80";
    // The array holds six bytes with its terminator, so the buffer gets the five visible
    // characters. After the # only four digits remain, two short of a colour.
    auto buffer = std::make_unique<char[]>(sizeof source - 1);
    std::memcpy(buffer.get(), source, sizeof source - 1);
    EXPECT_FALSE(ColorParser::GetColorFromHex({buffer.get(), sizeof source - 1}));
}

RectPlacement offCentre() {
    RectPlacement r;
    r.anchorMin = {0.1f, 0.2f};
    r.anchorMax = {0.3f, 0.4f};
    r.pivot = {0.2f, 0.7f};
    r.anchoredPosition = {50, 60};
    return r;
}

TEST(AnchorUtility, PresetsSetAnchorsAndPosition) {
    struct Case {
        int preset;
        Vec2 min, max;
    };
    const Case cases[] = {
        {0, {0, 1}, {0, 1}},
        {1, {0.5f, 1}, {0.5f, 1}},
        {2, {1, 1}, {1, 1}},
        {3, {0, 0.5f}, {0, 0.5f}},
        {4, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {5, {1, 0.5f}, {1, 0.5f}},
        {6, {0, 0}, {0, 0}},
        {7, {0.5f, 0}, {0.5f, 0}},
        {8, {1, 0}, {1, 0}},
        {10, {0, 0}, {0, 1}},
        {11, {1, 0}, {1, 1}},
        {12, {0.5f, 0}, {0.5f, 1}},
        {13, {0, 1}, {1, 1}},
        {14, {0, 0.5f}, {1, 0.5f}},
        {15, {0, 0}, {1, 0}},
        {16, {0, 0}, {1, 1}},
        // No anchors of their own: only the position changes.
        {9, {0.1f, 0.2f}, {0.3f, 0.4f}},
        {99, {0.1f, 0.2f}, {0.3f, 0.4f}},
        {-1, {0.1f, 0.2f}, {0.3f, 0.4f}},
    };
    for (const auto& c : cases) {
        RectPlacement r = offCentre();
        // The negative y shows that the offsets are stored as given, without clamping. The pivot
        // must survive, since only SetPivot changes it.
        AnchorUtility::SetAnchor(r, static_cast<AnchorPreset>(c.preset), 3, -4);
        EXPECT_EQ(r.anchorMin, c.min) << c.preset;
        EXPECT_EQ(r.anchorMax, c.max) << c.preset;
        EXPECT_EQ(r.anchoredPosition, (Vec2{3, -4})) << c.preset;
        EXPECT_EQ(r.pivot, (Vec2{0.2f, 0.7f})) << c.preset;
    }
}

TEST(AnchorUtility, PivotPresets) {
    const std::pair<int, Vec2> cases[] = {
        {0, {0, 1}},        {1, {0.5f, 1}},    {2, {1, 1}}, {3, {0, 0.5f}},
        {4, {0.5f, 0.5f}},  {5, {1, 0.5f}},    {6, {0, 0}}, {7, {0.5f, 0}},
        {8, {1, 0}},        {9, {0.2f, 0.7f}},  // outside the presets: unchanged
        {-1, {0.2f, 0.7f}},
    };
    // The anchors are checked too, because a pivot change must leave them alone.
    for (auto [preset, pivot] : cases) {
        RectPlacement r = offCentre();
        AnchorUtility::SetPivot(r, static_cast<PivotPreset>(preset));
        EXPECT_EQ(r.pivot, pivot) << preset;
        EXPECT_EQ(r.anchorMin, (Vec2{0.1f, 0.2f})) << preset;
    }
}

}  // namespace
