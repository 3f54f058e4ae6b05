#pragma once
// Short texts for money amounts and countdowns, as every coin display, price and timer shows them.
#include <cstdint>
#include <string>

namespace Corvantis {

class NumberText {
  public:
    // Band edges of the short-hand, compared and divided in single precision.
    static constexpr float thousand = 1e3f;
    static constexpr float million = 1e6f;
    static constexpr float billion = 1e9f;
    static constexpr float trillion = 1e12f;
    static constexpr float quadrillion = 1e15f;
    static constexpr float gazillion = 1e18f;
    static constexpr float xillion = 1e21f;

    // "999", "2.50", "1.50K", "3M", ... "1000X"; amounts below a thousand (negative ones too)
    // get no suffix. Not-a-number and infinities print as "NaN", "Infinity", "-Infinity".
    static std::string ToShortHandString(float currency);
    // "hh:mm:ss" of the time of day the duration reaches (whole days are dropped); negative,
    // not-a-number and infinite durations give "00:00:00".
    static std::string ToTimeString(double seconds);
    // True when the value rounded down to a 32-bit integer and back equals it; false for values
    // that are not finite or lie outside the 32-bit range.
    static bool IsInt(float val);

    // A label shown every frame keeps its last text and formats again only when what it shows
    // changes.
    class ShortHand {
      public:
        const std::string& of(float currency);

      private:
        bool has_ = false;
        std::uint32_t bits_ = 0;  // the amount's bits: NaN and -0 are told apart like the text
        std::string text_;
    };
    class Time {
      public:
        const std::string& of(double seconds);

      private:
        std::int64_t shown_ = -1;  // the whole second of the day shown
        std::string text_;
    };

  private:
    // The whole second of the day ToTimeString shows (0 for the "00:00:00" cases).
    static std::int64_t secondOfDay(double seconds);
};

}  // namespace Corvantis
