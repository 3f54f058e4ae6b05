/*
 * Converts instants held as signed 64-bit tick counts to and from seconds, local calendar fields,
 * file times and text, and supplies the current time. Helpers at the top do the overflow checks,
 * the calendar arithmetic and the character-by-character reading that the date-time methods build
 * on. Writing text asks the C library for the local offset, while reading it uses only the offset
 * in the text, so the machine's time zone does not affect parsing. The current time comes from the
 * system clock unless an instant has been frozen; that instant is shared by the whole process and
 * guarded by one mutex.
 */
#include "engine/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>

namespace engine {
namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
// 1601-01-01 to 1970-01-01 in ticks.
constexpr std::int64_t kFileTimeEpochOffset = 11'644'473'600LL * kTicksPerSecond;
// The last instant of year 9999 UTC as a file time: past it the four-digit text form breaks.
constexpr std::int64_t kMaxFileTime = 2'650'467'743'999'999'999LL;

constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinTicks = std::numeric_limits<std::int64_t>::min();

// Seconds (possibly fractional or huge) to ticks, saturating instead of overflowing.
std::int64_t ticksFromSeconds(double s) {
    // NaN would pass both range tests below, and casting it to an integer is undefined, so it
    // becomes zero ticks here.
    if (std::isnan(s)) return 0;
    const double t = std::round(s * static_cast<double>(kTicksPerSecond));
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (t >= 9223372036854775808.0) return kMaxTicks;
    // The test is strict because -2^63 itself still fits.
    if (t < -9223372036854775808.0) return kMinTicks;
    return static_cast<std::int64_t>(t);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // Addition overflows only when both operands have the same sign, so the sign of b tells which
    // limit was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMaxTicks : kMinTicks;
    return r;
}

// Whole seconds (rounded down) and the non-negative tick remainder.
void splitTicks(std::int64_t ticks, std::time_t& secs, std::int64_t& frac) {
    // Integer division rounds towards zero, so negative instants need the correction below: -1
    // tick first gives 0 s and -1, then -1 s and 9,999,999.
    std::int64_t s = ticks / kTicksPerSecond;
    std::int64_t f = ticks % kTicksPerSecond;
    if (f < 0) {
        f += kTicksPerSecond;
        --s;
    }
    secs = static_cast<std::time_t>(s);
    frac = f;
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table unchecked.
int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1 and year 399 within it.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the shifted year is 1969, so era 4 and year 369 give 584,388 + 135,080 -
    // 719,468 = 0.
    return era * 146097 + doe - 719468;
}

// Reads exactly n decimal digits at pos.
bool digits(std::string_view text, size_t& pos, size_t n, int& out) {
    // On failure neither pos nor out is changed.
    if (pos + n > text.size()) return false;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += n;
    out = v;
    return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// The mutex guards both other fields; the instant counts only while the flag is set.
struct FrozenClock {
    std::mutex mutex;
    bool frozen = false;
    DateTime at;
};

FrozenClock& frozenClock() {
    static FrozenClock clock;
    return clock;
}

}  // namespace

DateTime DateTime::fromUnixSeconds(double s) {
    return DateTime(ticksFromSeconds(s));
}

DateTime DateTime::fromLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // Done in 64 bits so an extreme year cannot overflow the subtraction.
    const long long y = static_cast<long long>(year) - 1900;
    // Only the low end needs clamping, because subtracting 1900 cannot take an int past its
    // maximum.
    tm.tm_year =
        static_cast<int>(y < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min() : y);
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime decide whether daylight saving applies; 0 would declare the fields to be
    // standard time.
    tm.tm_isdst = -1;
    // Fields outside their usual range carry over, so 32 January becomes 1 February.
    const std::time_t t = std::mktime(&tm);
    std::int64_t ticks;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(t), kTicksPerSecond, &ticks))
        ticks = t > 0 ? kMaxTicks : kMinTicks;
    return DateTime(ticks);
}

std::int64_t DateTime::toFileTime() const {
    // An instant before 1601 gives a negative value, which fromFileTime refuses.
    return saturatingAdd(ticks_, kFileTimeEpochOffset);
}

std::optional<DateTime> DateTime::fromFileTime(std::int64_t fileTime) {
    if (fileTime < 0 || fileTime > kMaxFileTime) return std::nullopt;
    return DateTime(fileTime - kFileTimeEpochOffset);
}

int DateTime::utcOffsetSeconds() const {
    std::time_t secs;
    std::int64_t frac;
    splitTicks(ticks_, secs, frac);
    std::tm tm{};
    // When the conversion fails, the instant is treated as having no offset from UTC.
    if (!localtime_r(&secs, &tm)) return 0;
    return static_cast<int>(tm.tm_gmtoff);
}

std::string DateTime::toText() const {
    std::time_t secs;
    std::int64_t frac;
    splitTicks(ticks_, secs, frac);
    // The text carries whole minutes of offset; the fields are derived from that same offset so
    // the text always reads back as this instant, even for zones with second-level offsets.
    const int offsetMinutes = utcOffsetSeconds() / 60;
    // An offset of 1172 s counts as 19 minutes, so the fields move by 1140 s and the suffix reads
    // +00:19. Using gmtime_r keeps the zone from being applied a second time.
    const std::time_t shifted = secs + static_cast<std::time_t>(offsetMinutes) * 60;
    std::tm tm{};
    if (!gmtime_r(&shifted, &tm)) return {};
    // The sign is printed on its own, because -30 / 60 is 0 and would lose it; this way -30
    // minutes reads -00:30.
    const int absOffset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d",
                  static_cast<long long>(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec, static_cast<long long>(frac), offsetMinutes < 0 ? '-' : '+',
                  absOffset / 60, absOffset % 60);
    return buf;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, pos, 4, year) || !expect(text, pos, '-') || !digits(text, pos, 2, month) ||
        !expect(text, pos, '-') || !digits(text, pos, 2, day) || !expect(text, pos, 'T') ||
        !digits(text, pos, 2, hour) || !expect(text, pos, ':') || !digits(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !digits(text, pos, 2, second))
        return std::nullopt;
    // The month is tested before daysInMonth uses it as an index. A leap second written as 60 is
    // refused.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;

    std::int64_t frac = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int n = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // An eighth digit is finer than a tick, so the text is refused rather than rounded.
            if (++n > 7) return std::nullopt;
            frac = frac * 10 + (text[pos++] - '0');
        }
        if (n == 0) return std::nullopt;
        // Pads to seven places, so ".5" becomes 5,000,000 ticks.
        for (; n < 7; ++n) frac *= 10;
    }

    int offset = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos++] == '-';
        int oh = 0, om = 0;
        if (!digits(text, pos, 2, oh) || !expect(text, pos, ':') || !digits(text, pos, 2, om))
            return std::nullopt;
        // Offsets up to 14:00 either way are accepted; 14:01 is not.
        if (om > 59 || oh * 60 + om > 14 * 60) return std::nullopt;
        offset = (oh * 3600 + om * 60) * (negative ? -1 : 1);
    } else {
        // Text without an offset names no definite instant.
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    // Subtracting the offset gives UTC: 03:30 at +02:00 is 01:30. Four-digit years stay well
    // inside the 64-bit tick range.
    const std::int64_t secs =
        daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    return DateTime(secs * kTicksPerSecond + frac);
}

DateTime DateTime::addSeconds(double s) const {
    return DateTime(saturatingAdd(ticks_, ticksFromSeconds(s)));
}

double DateTime::secondsSince(const DateTime& other) const {
    std::int64_t diff;
    // Subtracting as integers first keeps close instants exact, since present-day tick counts are
    // too large for a double to hold each one. Only a difference that overflows is worked out in
    // doubles.
    if (__builtin_sub_overflow(ticks_, other.ticks_, &diff))
        return (static_cast<double>(ticks_) - static_cast<double>(other.ticks_)) / 1e7;
    return static_cast<double>(diff) / 1e7;
}

DateTime WallClock::now() {
    auto& c = frozenClock();
    {
        std::lock_guard lock(c.mutex);
        if (c.frozen) return c.at;
    }
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // Any part of the system time finer than a tick is dropped.
    return DateTime::fromUnixTicks(std::chrono::duration_cast<Ticks>(since).count());
}

void WallClock::freeze(DateTime at) {
    auto& c = frozenClock();
    std::lock_guard lock(c.mutex);
    c.frozen = true;
    c.at = at;
}

void WallClock::advance(double seconds) {
    auto& c = frozenClock();
    std::lock_guard lock(c.mutex);
    // Moves the stored instant directly; calling now() here would lock the same mutex twice.
    if (c.frozen) c.at = c.at.addSeconds(seconds);
}

void WallClock::unfreeze() {
    auto& c = frozenClock();
    std::lock_guard lock(c.mutex);
    // The old instant stays stored but is not read again until freeze replaces it.
    c.frozen = false;
}

bool WallClock::frozen() {
    auto& c = frozenClock();
    std::lock_guard lock(c.mutex);
    return c.frozen;
}

}  // namespace engine
