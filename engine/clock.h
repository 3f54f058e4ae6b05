#pragma once
// Wall clock and local date-times. A DateTime is an absolute instant shown in local time, so
// differences stay right across daylight-saving changes. Local time goes through POSIX calls.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DateTime {
  public:
    using Ticks = std::int64_t;  // 100-nanosecond units since 1970-01-01 UTC

    DateTime() = default;
    static DateTime fromUnixTicks(Ticks t) { return DateTime(t); }
    static DateTime fromUnixSeconds(double s);
    // Local calendar fields (month 1..12); an ambiguous or skipped local time resolves as mktime
    // does.
    static DateTime fromLocal(int year, int month, int day, int hour, int minute, int second);

    Ticks unixTicks() const { return ticks_; }
    double unixSeconds() const { return static_cast<double>(ticks_) / 1e7; }

    // Windows-style file time: 100-nanosecond ticks since 1601-01-01 00:00 UTC.
    std::int64_t toFileTime() const;
    static std::optional<DateTime> fromFileTime(std::int64_t fileTime);

    // ISO 8601 local time with offset, e.g. "2026-03-29T03:30:00.0000000+02:00".
    std::string toText() const;
    // Reads the form toText writes (fraction optional, "Z" accepted); anything else is missing.
    static std::optional<DateTime> parse(std::string_view text);

    // Offset of local time from UTC at this instant, in seconds.
    int utcOffsetSeconds() const;

    DateTime addSeconds(double s) const;
    // this - other, in seconds.
    double secondsSince(const DateTime& other) const;
    auto operator<=>(const DateTime&) const = default;

  private:
    explicit DateTime(Ticks t) : ticks_(t) {}
    Ticks ticks_ = 0;
};

// The wall clock game code reads. Tests freeze or move it.
class WallClock {
  public:
    static DateTime now();
    static void freeze(DateTime at);
    static void advance(double seconds);  // only while frozen
    static void unfreeze();
    static bool frozen();
};

}  // namespace engine
