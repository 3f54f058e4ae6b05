#include "engine/effect_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/picture.h"

namespace engine {

namespace {

// A square white picture whose alpha at each pixel is `alphaAt(x, y)`, with x and y from -1 to 1
// across it.
template <class F>
SpriteRef whiteSprite(const char* name, int side, F alphaAt) {
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(side) *
                                                              static_cast<std::size_t>(side) * 4);
    std::uint8_t* p = pixels->data();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x, p += 4) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(side) * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(side) * 2 - 1;
            const float a = std::clamp(alphaAt(u, v), 0.0f, 1.0f);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->width = sprite->height = side;
    sprite->color = {1, 1, 1, 1};
    sprite->pixels = std::move(pixels);
    sprite->pictureId = newPictureId();
    return sprite;
}

float smoothFalloff(float r) {
    const float t = std::clamp(1 - r, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

SpriteRef softDotSprite() {
    static const SpriteRef dot = whiteSprite("fx/soft_dot", 64, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        // A solid core that melts into its edge.
        return smoothFalloff((r - 0.35f) / 0.65f);
    });
    return dot;
}

SpriteRef sparkleSprite() {
    static const SpriteRef sparkle = whiteSprite("fx/sparkle", 64, [](float u, float v) {
        const float au = std::abs(u), av = std::abs(v);
        // Two thin crossed spikes with a round heart.
        const float spikes = std::max(smoothFalloff(au) * smoothFalloff(av / 0.28f),
                                      smoothFalloff(av) * smoothFalloff(au / 0.28f));
        const float heart = smoothFalloff(std::sqrt(u * u + v * v) / 0.55f);
        return std::max(spikes, heart);
    });
    return sparkle;
}

SpriteRef softRaysSprite() {
    static const SpriteRef rays = whiteSprite("fx/soft_rays", 256, [](float u, float v) {
        constexpr int kRays = 12;
        const float r = std::sqrt(u * u + v * v);
        if (r >= 1) return 0.0f;
        const float angle = std::atan2(v, u);
        // Each ray is widest halfway out and fades towards the rim; the edges are soft.
        const float wave = 0.5f + 0.5f * std::cos(angle * kRays);
        const float ray = std::pow(wave, 4.0f) * smoothFalloff(r) * std::min(1.0f, r * 4);
        const float glow = 0.7f * smoothFalloff(r / 0.45f);
        return std::max(ray, glow);
    });
    return rays;
}

}  // namespace engine
