#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <regex>

#include "game/board/NumberText.h"

using Corvantis::NumberText;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct MoneyCase {
    float amount;
    const char* text;
};

TEST(NumberTextShortHand, BandsSuffixesAndRounding) {
    const MoneyCase cases[] = {
        {0, "0"},
        {5, "5"},
        {2.5f, "2.50"},
        {999, "999"},
        {999.5f, "999.50"},
        {999.999f, "1000.00"},  // below the first band, rounded up by the two decimals
        {1000, "1K"},
        {1125, "1.13K"},  // an exact half rounds away from zero
        {1500, "1.50K"},
        {2000, "2K"},
        {12345, "12.35K"},  // the quotient 12.3449993 reads as 12.34500 at 7 digits
        {999999, "1000.00K"},
        {1e6f, "1M"},
        {1234567, "1.23M"},
        {3e6f, "3M"},
        {7e9f, "7B"},
        {2.5e12f, "2.50T"},
        {1e15f, "1Q"},
        {1e18f, "1G"},
        {1e21f, "1X"},
        {5e21f, "5X"},
        {1e24f, "1000X"},  // the last band has no upper bound
        {-1500, "-1500"},  // negative amounts are never shortened
        {-2.5f, "-2.50"},
        {-1.125f, "-1.13"},
        {0.005f, "0.01"},
        {-0.001f, "0.00"},
        {-3e9f, "-3000000000.00"},  // whole, but outside the 32-bit range
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::ToShortHandString(c.amount), c.text) << "amount " << c.amount;
}

TEST(NumberTextShortHand, QuotientsBeyondThe32BitRangeKeepTheirDecimals) {
    // Whole quotients outside the 32-bit range are not whole for IsInt: they print at 7 digits.
    const MoneyCase cases[] = {
        {1e30f, "1000000000X"},
        {3e30f, "3000000000.00X"},
        {FLT_MAX, "340282400000000000.00X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::ToShortHandString(c.amount), c.text) << "amount " << c.amount;
}

TEST(NumberTextIsInt, WholeValuesInsideThe32BitRange) {
    const std::pair<float, bool> cases[] = {
        {0, true},
        {-0.0f, true},
        {7, true},
        {-7, true},
        {2.5f, false},
        {-2.5f, false},
        {2147483520.0f, true},  // largest float below 2^31
        {2147483648.0f, false},
        {-2147483648.0f, true},
        {-2147483904.0f, false},
        {1e30f, false},
        {kNaN, false},
        {kInf, false},
        {-kInf, false},
    };
    for (auto [value, whole] : cases) EXPECT_EQ(NumberText::IsInt(value), whole) << value;
}

TEST(NumberTextTime, ClockOfTheDay) {
    const std::pair<double, const char*> cases[] = {
        {0, "00:00:00"},        {90061, "01:01:01"},  // the whole day is dropped
        {86400, "00:00:00"},    {5.7, "00:00:05"},
        {5.9996, "00:00:06"},  // rounded to the millisecond first
        {3599, "00:59:59"},     {-0.3, "00:00:00"},
        {-90061, "00:00:00"},   {std::nan(""), "00:00:00"},
        {HUGE_VAL, "00:00:00"}, {-HUGE_VAL, "00:00:00"},
        {DBL_MAX, "00:00:00"},
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(NumberText::ToTimeString(seconds), text) << seconds;
}

// Labels shown every frame keep their text; what they show is always the formatted value.
TEST(NumberTextLabels, KeptTextsAreTheFormattedOnesThroughASequence) {
    NumberText::ShortHand money;
    for (float v : {0.0f, 0.0f, -0.0f, 1500.0f, 1500.0f, 1500.5f, kNaN, kNaN, kInf, -kInf, 2.5f})
        EXPECT_EQ(money.of(v), NumberText::ToShortHandString(v)) << v;
    NumberText::Time clock;
    for (double s : {5.7, 5.7, 5.9, 5.9996, 6.2, -1.0, 0.0, 90061.0, 90061.4, std::nan(""), 3599.0,
                     HUGE_VAL, 86400.0})
        EXPECT_EQ(clock.of(s), NumberText::ToTimeString(s)) << s;
}

TEST(NumberTextTime, HugeDurationsStayAClock) {
    const std::regex clock("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]");
    for (double seconds : {1e15, 9.3e11, 1e300})
        EXPECT_TRUE(std::regex_match(NumberText::ToTimeString(seconds), clock)) << seconds;
}

}  // namespace
