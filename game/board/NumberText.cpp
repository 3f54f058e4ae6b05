/*
 * Formats amounts and durations as short label text. An amount is matched to a band, divided by
 * that band's lower edge and printed whole or with two decimals, depending on IsInt. A duration is
 * reduced to a whole second of the day and then printed as a clock. The ShortHand and Time caches
 * sit on top of the same helpers, so a cached label and a direct call give the same text.
 */
#include "game/board/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fmt/format.h>

namespace Corvantis {
namespace {

// Whole value of a float for which IsInt holds.
std::string intText(float v) {
    return std::to_string(static_cast<std::int32_t>(std::ceil(v)));
}

// Two decimals the way the shown amounts have always looked: the float is first taken to 7
// significant digits, then that decimal is rounded half away from zero ("1.125" gives "1.13").
// Built from to_chars so the separator is "." whatever the locale.
std::string fixed2(float v) {
    // Traced for 1.125: the text is 1.125000e+00, the mantissa 1125000, the exponent 0 and the
    // shift -4. Dividing by 10000 keeps 112, the next digit is 5, so it becomes 113 and prints as
    // 1.13.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // [-]d.dddddde[+-]xx
    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    std::uint64_t mantissa = static_cast<std::uint64_t>(sci[0] - '0');
    for (size_t i = 2; i < 8; ++i)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(sci[i] - '0');
    int exponent = std::atoi(std::string(sci.substr(9)).c_str());

    // The value in hundredths is mantissa * 10^(exponent - 4).
    std::string hundredths;
    int shift = exponent - 4;
    if (shift >= 0) {
        hundredths = std::to_string(mantissa) + std::string(static_cast<size_t>(shift), '0');
    } else if (-shift > 7) {
        // Such values are below 0.001 and cannot round up to a hundredth. A shift of exactly -7
        // still can: 0.005 gives 0.01.
        hundredths = "0";
    } else {
        std::uint64_t div = 1;
        for (int i = 0; i < -shift; ++i) div *= 10;
        std::uint64_t kept = mantissa / div;
        if ((mantissa / (div / 10)) % 10 >= 5) ++kept;
        hundredths = std::to_string(kept);
    }
    // Pads to three digits so that one stands before the point: 5 becomes 005 and then 0.05.
    if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');
    hundredths.insert(hundredths.size() - 2, ".");
    // A negative amount that rounds to nothing prints as 0.00, without a sign.
    bool zero = hundredths.find_first_not_of("0.") == std::string::npos;
    return (negative && !zero ? "-" : "") + hundredths;
}

}  // namespace

bool NumberText::IsInt(float val) {
    if (!std::isfinite(val)) return false;
    // The range is checked in double before the cast, because converting a value outside the
    // 32-bit range is undefined.
    double down = std::floor(static_cast<double>(val));
    if (down < std::numeric_limits<std::int32_t>::min() ||
        down > std::numeric_limits<std::int32_t>::max())
        return false;
    return static_cast<float>(static_cast<std::int32_t>(down)) == val;
}

std::string NumberText::ToShortHandString(float currency) {
    if (std::isnan(currency)) return "NaN";
    if (std::isinf(currency)) return currency > 0 ? "Infinity" : "-Infinity";
    if (currency < thousand) return IsInt(currency) ? intText(currency) : fixed2(currency);

    struct Band {
        float from, to;
        const char* suffix;
    };
    static constexpr Band bands[] = {{thousand, million, "K"},      {million, billion, "M"},
                                     {billion, trillion, "B"},      {trillion, quadrillion, "T"},
                                     {quadrillion, gazillion, "Q"}, {gazillion, xillion, "G"}};
    float divisor = xillion;
    const char* suffix = "X";
    for (const Band& b : bands) {
        // Bands include their lower edge and exclude the upper one, so 1000000 gives 1M. The band
        // is picked before rounding: 999999 stays in K and reads 1000.00K. Amounts from 1e21 up
        // match no band and keep the X set above.
        if (currency >= b.from && currency < b.to) {
            divisor = b.from;
            suffix = b.suffix;
            break;
        }
    }
    float quotient = currency / divisor;
    return (IsInt(quotient) ? intText(quotient) : fixed2(quotient)) + suffix;
}

std::int64_t NumberText::secondOfDay(double seconds) {
    // Durations are rounded to the millisecond before the components are taken.
    if (!(seconds >= 0)) return 0;
    double ms = std::floor(seconds * 1000.0 + 0.5);
    if (!std::isfinite(ms)) return 0;
    // The days are removed while the value is still a double, so a huge duration cannot overflow
    // the integer. 90061.5 seconds become 3661, shown as 01:01:01.
    return static_cast<std::int64_t>(std::fmod(ms, 86400000.0)) / 1000;
}

namespace {
std::string clockText(std::int64_t s) {
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}
}  // namespace

std::string NumberText::ToTimeString(double seconds) {
    return clockText(secondOfDay(seconds));
}

const std::string& NumberText::ShortHand::of(float currency) {
    std::uint32_t bits;
    std::memcpy(&bits, &currency, sizeof bits);
    // Comparing floats would format NaN again on every call, as NaN never equals itself. The flag
    // is needed because the initial bits equal those of the amount 0.
    if (!has_ || bits != bits_) {
        text_ = ToShortHandString(currency);
        bits_ = bits;
        has_ = true;
    }
    return text_;
}

const std::string& NumberText::Time::of(double seconds) {
    const std::int64_t s = secondOfDay(seconds);
    // secondOfDay gives 0 to 86399, so the initial -1 makes the first call format.
    if (s != shown_) {
        text_ = clockText(s);
        shown_ = s;
    }
    return text_;
}

}  // namespace Corvantis
