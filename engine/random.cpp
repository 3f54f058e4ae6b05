#include "engine/random.h"

#include <chrono>
#include <cmath>

namespace engine {
namespace {

// Maps a raw 64-bit draw onto [0, n) by its high bits; the bias is at most n / 2^64. Done by hand
// rather than with the standard distributions so a seed gives the same sequence everywhere.
std::uint64_t scaleDraw(std::uint64_t draw, std::uint64_t n) {
    __extension__ using U128 = unsigned __int128;
    return static_cast<std::uint64_t>((static_cast<U128>(draw) * n) >> 64);
}

// Steps in a float draw: a float's mantissa holds k / 2^24 exactly.
constexpr std::uint64_t kFloatSteps = std::uint64_t{1} << 24;

}  // namespace

std::mt19937_64& Random::engine() {
    // Unseeded runs differ from each other; seed() makes them repeatable.
    static std::mt19937_64 gen([] {
        std::random_device rd;
        const auto now = static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        return (static_cast<std::uint64_t>(rd()) << 32 ^ rd()) ^ now;
    }());
    return gen;
}

void Random::seed(std::uint64_t s) {
    engine().seed(s);
}

float Random::rangeFromDraw(float a, float b, std::uint64_t draw) {
    // kFloatSteps + 1 outcomes, so both k = 0 and k = 2^24 (t = 1) occur.
    const auto k = scaleDraw(draw, kFloatSteps + 1);
    const float t = static_cast<float>(k) / static_cast<float>(kFloatSteps);
    // lerp is exact at both ends and stays inside [a, b], unlike a + (b - a) * t.
    return std::lerp(a, b, t);
}

float Random::range(float a, float b) {
    return rangeFromDraw(a, b, engine()());
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // The span can exceed int (e.g. INT_MIN..INT_MAX), so work in 64 bits.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(scaleDraw(engine()(), span)));
}

}  // namespace engine
