#pragma once
// What the drawer's files share: the pieces a frame is recorded as, and the small conversions
// between the UI model's values and SDL's.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/backend/sdl_draw.h"

namespace engine {
namespace draw_parts {

constexpr float kPi = 3.14159265358979f;
// Larger requests are clamped: a font or surface that big is a mistake, not a picture.
constexpr int kMaxFontPx = 400;
constexpr int kMaxBadgePx = 1024;

inline Uint8 toByte(float v) {
    if (!(v > 0)) return 0;  // also not-a-number
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

inline SDL_Color toSdl(Color c, float alphaScale = 1) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * alphaScale)};
}

inline bool finiteRect(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height) && r.width > 0 && r.height > 0;
}

// Rotations of the object and its ancestors, innermost first, each about its own pivot.
struct Turn {
    Vec2 pivot;
    float radians;
};

inline std::vector<Turn> turnsOf(const Object& o) {
    std::vector<Turn> turns;
    for (const Object* p = &o; p; p = p->parent()) {
        const float deg = p->rect().localRotation;
        if (deg != 0 && std::isfinite(deg))
            turns.push_back({worldPosition(*p), deg * kPi / 180.0f});
    }
    return turns;
}

inline Vec2 turn(Vec2 p, const std::vector<Turn>& turns) {
    for (const Turn& t : turns) {
        const float c = std::cos(t.radians), s = std::sin(t.radians);
        const Vec2 d = p - t.pivot;
        p = {t.pivot.x + d.x * c - d.y * s, t.pivot.y + d.x * s + d.y * c};
    }
    return p;
}

}  // namespace draw_parts

// One textured or plain rectangle: a canvas rectangle, the part of the texture it shows
// (u, v from the texture's top-left) and the rotations that carry it.
struct SdlDrawer::Piece {
    SDL_Texture* texture = nullptr;
    int texW = 0, texH = 0;
    Rect rect;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    const std::vector<draw_parts::Turn>* turns = nullptr;
    SDL_Color color{255, 255, 255, 255};
    bool flipX = false, flipY = false;
    bool wholePixels = false;  // drawn on whole target pixels (pieces of one shape)
    // A negative scale on the object or above mirrors the picture.
    void mirrorBy(const Object& o) {
        const Vec2 s = lossyScale(o);
        flipX = flipX != (s.x < 0);
        flipY = flipY != (s.y < 0);
    }
};

struct SdlDrawer::Op {
    Piece piece;        // its turns held in opTurns_
    float amount = -1;  // a clockwise pie of this much (a radial fill); else a plain piece
    bool clipped = false;
    SDL_Rect clip{}, bounds{};
    std::uint32_t turnsAt = 0, turnsCount = 0;
};

}  // namespace engine
