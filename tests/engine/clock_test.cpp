/*
 * Checks the clock's instants, which are counted in ticks of 100 ns, against known UTC seconds,
 * Windows file times and text with an offset. The fixture owns two pieces of process-wide state,
 * the TZ variable and the frozen flag of the wall clock, and restores both after a test. Tests
 * that depend on local time pick a zone first, then build instants and send them through text and
 * file time and back. The remaining tests cover refused input, saturation at the 64-bit limits and
 * the freezing of the wall clock.
 */
#include "engine/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>

namespace engine {
namespace {

// One hour is 36,000,000,000 ticks, more than 32 bits hold, so the product is formed in 64 bits.
constexpr std::int64_t kHour = 3600LL * 10'000'000;

// Sets TZ for one test and puts the old value back.
class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied into a string because a later setenv may invalidate the pointer
        // getenv gave. An unset TZ leaves saved_ empty, which is not the same as TZ set to an
        // empty string.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it last read, so changing TZ back has no sure effect until
        // tzset runs.
        tzset();
        WallClock::unfreeze();
    }
    static void useZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    // Without tzdata glibc silently falls back to UTC, so use the equivalent rule string then.
    static void useBerlin() {
        // POSIX rule strings count offsets westwards, so CET-1 means one hour ahead of UTC. Summer
        // time runs from the last Sunday of March to the last Sunday of October, ending at 03:00
        // local time.
        useZone(std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")
                    ? "Europe/Berlin"
                    : "CET-1CEST,M3.5.0,M10.5.0/3");
    }
    std::optional<std::string> saved_;
};

// Local clocks jump from 02:00 to 03:00 between the two readings, so the fields differ by two
// hours while the instants are one hour apart.
TEST_F(ClockTest, SpringForwardKeepsInstantsAndOffsets) {
    useBerlin();
    const DateTime before = DateTime::fromLocal(2026, 3, 29, 1, 30, 0);
    const DateTime after = DateTime::fromLocal(2026, 3, 29, 3, 30, 0);

    EXPECT_EQ(before.unixTicks(), 1774744200LL * 10'000'000);  // 00:30 UTC
    EXPECT_EQ(after.toFileTime() - before.toFileTime(), kHour);
    EXPECT_DOUBLE_EQ(after.secondsSince(before), 3600.0);
    EXPECT_EQ(before.toText(), "2026-03-29T01:30:00.0000000+01:00");
    EXPECT_EQ(after.toText(), "2026-03-29T03:30:00.0000000+02:00");
    EXPECT_EQ(before.utcOffsetSeconds(), 3600);
    EXPECT_EQ(after.utcOffsetSeconds(), 7200);

    for (const DateTime& d : {before, after}) {
        EXPECT_EQ(DateTime::fromFileTime(d.toFileTime()), d);
        EXPECT_EQ(DateTime::parse(d.toText()), d);
    }
}

TEST_F(ClockTest, AutumnRepeatedHourStaysDistinct) {
    useBerlin();
    // 00:30 and 01:30 UTC both read 02:30 local, first in summer time, then in winter time.
    const DateTime first = DateTime::fromUnixSeconds(1792888200);
    const DateTime second = DateTime::fromUnixSeconds(1792891800);

    EXPECT_EQ(first.toText(), "2026-10-25T02:30:00.0000000+02:00");
    EXPECT_EQ(second.toText(), "2026-10-25T02:30:00.0000000+01:00");
    EXPECT_EQ(second.toFileTime() - first.toFileTime(), kHour);
    // The offset in the text is what tells the two readings apart when they are parsed back.
    for (const DateTime& d : {first, second}) {
        EXPECT_EQ(DateTime::fromFileTime(d.toFileTime()), d);
        EXPECT_EQ(DateTime::parse(d.toText()), d);
    }
    // Around the change, local fields resolve to one of the two instants as mktime picks.
    const DateTime local = DateTime::fromLocal(2026, 10, 25, 2, 30, 0);
    EXPECT_TRUE(local == first || local == second);
}

TEST_F(ClockTest, TextKeepsFractionAndNegativeOffsets) {
    useZone("UTC");
    EXPECT_EQ(DateTime::fromUnixTicks(0).toText(), "1970-01-01T00:00:00.0000000+00:00");
    // Just before the epoch: the fraction is counted forward from the whole second below.
    EXPECT_EQ(DateTime::fromUnixTicks(-1).toText(), "1969-12-31T23:59:59.9999999+00:00");

    // A positive POSIX offset lies west of UTC: 00:30 UTC less five hours is 19:30 on the day
    // before. The rule names no summer time.
    useZone("EST5");
    const DateTime d = DateTime::fromUnixTicks(1774744200LL * 10'000'000 + 1234567);
    EXPECT_EQ(d.toText(), "2026-03-28T19:30:00.1234567-05:00");
    EXPECT_EQ(DateTime::parse(d.toText()), d);
}

// No zone is set here, since the offset in the text alone decides the instant. For example, 20:00
// at -05:30 is 01:30 UTC on the next day, and a short fraction such as .5 is scaled to 5,000,000
// ticks.
TEST_F(ClockTest, ParseReadsValidForms) {
    const std::int64_t base = 1774747800LL * 10'000'000;  // 2026-03-29 01:30 UTC
    const struct {
        const char* text;
        std::int64_t ticks;
    } cases[] = {
        {"2026-03-29T03:30:00.0000000+02:00", base},
        {"2026-03-29T01:30:00Z", base},
        {"2026-03-28T20:00:00-05:30", base},
        {"2026-03-29T01:30:00.5Z", base + 5'000'000},
        {"2026-03-29T01:30:00.1234567Z", base + 1'234'567},
        {"2026-03-29T01:30:00.0000001+00:00", base + 1},
        {"2024-02-29T00:00:00Z", 1709164800LL * 10'000'000},
        {"2000-02-29T00:00:00Z", 951782400LL * 10'000'000},
        {"1601-01-01T00:00:00Z", -11644473600LL * 10'000'000},
        {"9999-12-31T23:59:59.9999999+14:00", 253402250399LL * 10'000'000 + 9'999'999},
    };
    for (const auto& c : cases) {
        const auto d = DateTime::parse(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->unixTicks(), c.ticks) << c.text;
    }
}

// The rows go from wrong shapes through fields out of range to bad fractions and offsets. Offsets
// end at 14:00 either way, so +14:01 fails although its minutes are valid.
TEST_F(ClockTest, ParseTreatsAnythingElseAsMissing) {
    const char* cases[] = {
        "",
        "garbage",
        "2026-03-29",
        "2026-03-29T01:30:00",  // no offset
        "2026-03-29T01:30:00Z junk",
        "2026-03-29T01:30:00+02:00x",
        " 2026-03-29T01:30:00Z",
        "2026-3-29T01:30:00Z",
        "2026-03-29 01:30:00Z",
        "2026-03-29t01:30:00z",
        "2026-+3-29T01:30:00Z",
        "2026-00-10T00:00:00Z",
        "2026-13-10T00:00:00Z",
        "2026-03-00T00:00:00Z",
        "2026-04-31T00:00:00Z",
        "2026-02-29T00:00:00Z",  // not a leap year
        "1900-02-29T00:00:00Z",  // centuries are not leap years unless divisible by 400
        "2026-03-29T24:00:00Z",
        "2026-03-29T01:60:00Z",
        "2026-03-29T01:30:60Z",
        "2026-03-29T01:30:00.Z",
        "2026-03-29T01:30:00.12345678Z",
        "2026-03-29T01:30:00+0200",
        "2026-03-29T01:30:00+02",
        "2026-03-29T01:30:00+02:60",
        "2026-03-29T01:30:00+14:01",
        "2026-03-29T01:30:00-15:00",
    };
    for (const char* text : cases)
        EXPECT_EQ(DateTime::parse(text), std::nullopt) << '"' << text << '"';
}

TEST_F(ClockTest, FileTimeEpochAndLimits) {
    // The two epochs, 1601 and 1970, lie 11,644,473,600 seconds apart, which gives this constant
    // in ticks.
    EXPECT_EQ(DateTime::fromUnixTicks(0).toFileTime(), 116444736000000000LL);
    EXPECT_EQ(DateTime::fromFileTime(0)->unixTicks(), -116444736000000000LL);
    EXPECT_EQ(DateTime::fromFileTime(-1), std::nullopt);
    EXPECT_EQ(DateTime::fromFileTime(std::numeric_limits<std::int64_t>::min()), std::nullopt);
    // The last tick of year 9999 is accepted; past it the date no longer fits the text form.
    const auto last = DateTime::fromFileTime(2650467743999999999LL);
    ASSERT_TRUE(last);
    useZone("UTC");
    EXPECT_EQ(last->toText(), "9999-12-31T23:59:59.9999999+00:00");
    EXPECT_EQ(DateTime::fromFileTime(2650467744000000000LL), std::nullopt);
    EXPECT_EQ(DateTime::fromFileTime(std::numeric_limits<std::int64_t>::max()), std::nullopt);
    // Far-future instants saturate rather than wrap around.
    EXPECT_EQ(DateTime::fromUnixTicks(std::numeric_limits<std::int64_t>::max()).toFileTime(),
              std::numeric_limits<std::int64_t>::max());
}

TEST_F(ClockTest, ArithmeticAndOrdering) {
    const DateTime a = DateTime::fromUnixSeconds(1000.5);
    EXPECT_EQ(a.unixTicks(), 10'005'000'000LL);
    const DateTime b = a.addSeconds(90.25);
    EXPECT_DOUBLE_EQ(b.secondsSince(a), 90.25);
    EXPECT_DOUBLE_EQ(a.secondsSince(b), -90.25);
    EXPECT_LT(a, b);
    EXPECT_EQ(b.addSeconds(-90.25), a);

    // Out-of-range seconds saturate instead of overflowing.
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(a.addSeconds(1e300).unixTicks(), max);
    // Going to tick 0 first makes the second step start from the epoch, so the large negative step
    // alone drives the value to the minimum.
    EXPECT_EQ(a.addSeconds(-a.unixSeconds()).addSeconds(-1e300).unixTicks(), min);
    EXPECT_EQ(DateTime::fromUnixTicks(max).addSeconds(1).unixTicks(), max);
    EXPECT_EQ(DateTime::fromUnixSeconds(std::numeric_limits<double>::infinity()).unixTicks(), max);
    // The span is about 1.8e19 ticks, twice what a signed 64-bit difference holds, so the
    // subtraction must not be done in that type.
    EXPECT_GT(DateTime::fromUnixTicks(max).secondsSince(DateTime::fromUnixTicks(min)), 1.8e12);
}

TEST_F(ClockTest, WallClockFreezesAndAdvances) {
    const DateTime before = WallClock::now();
    EXPECT_FALSE(WallClock::frozen());
    EXPECT_GT(before.unixSeconds(), 1.6e9);  // a real reading, not zero

    const DateTime at = DateTime::fromUnixSeconds(1774744200);
    WallClock::freeze(at);
    EXPECT_TRUE(WallClock::frozen());
    EXPECT_EQ(WallClock::now(), at);
    WallClock::advance(1.5);
    EXPECT_EQ(WallClock::now(), at.addSeconds(1.5));

    WallClock::unfreeze();
    EXPECT_FALSE(WallClock::frozen());
    EXPECT_GE(WallClock::now(), before);
    // Had this taken effect, the reading below would be at least 3600 seconds ahead; the bound of
    // 60 leaves room for a slow run.
    WallClock::advance(3600);  // ignored while running
    EXPECT_LT(WallClock::now().secondsSince(before), 60.0);
}

}  // namespace
}  // namespace engine
