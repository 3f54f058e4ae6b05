#pragma once
// The seedable random source game code draws from.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static void seed(std::uint64_t s);
    // Uniform in [a, b], both ends possible.
    static float range(float a, float b);
    // Uniform in [a, b); returns a when b <= a.
    static int range(int a, int b);
    static float value() { return range(0.0f, 1.0f); }
    static std::mt19937_64& engine();

  private:
    // Maps one raw engine output onto [a, b]; 0 gives a and the largest output gives b.
    static float rangeFromDraw(float a, float b, std::uint64_t draw);
    friend struct RandomTestAccess;
};

}  // namespace engine
