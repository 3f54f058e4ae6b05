/*
 * Paints a sprite's picture in software from a glyph of a colour font, with an optional tile
 * behind it and an optional badge tag in the corner. GlyphPainter opens the font on first use and
 * remembers the outcome; paint then checks the glyph, renders it, shrinks or enlarges it with
 * blendScaled and layers everything on a new surface. The helpers write pixels directly as four
 * bytes in the order red, green, blue, alpha, so surfaces must be in RGBA32 format before they
 * reach them. A null result from paint means there is no picture, and the caller owns any surface
 * it gets.
 */
#include "engine/backend/glyphs.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/console.h"

namespace engine {
namespace {

constexpr int kMaxPicturePx = 1024;

struct Rgba {
    float r, g, b, a;
};

Rgba rgba(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Blends from a at t = 0 to b at t = 1, alpha included.
Rgba mixed(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Straight-alpha "over" of one pixel.
void blendPixel(Uint8* p, Rgba c) {
    const float sa = std::clamp(c.a, 0.0f, 1.0f);
    // Nothing to add, and it also keeps oa above zero for the division below.
    if (sa <= 0) return;
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto channel = [&](Uint8 d, float s) {
        // Colours are stored without alpha multiplied in, so each is weighted by its alpha and
        // divided by the combined one. White at alpha 0.5 over opaque black gives 0.5, stored as
        // 128, with alpha still 255.
        const float v = (std::clamp(s, 0.0f, 1.0f) * sa + d / 255.0f * da * (1 - sa)) / oa;
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    p[0] = channel(p[0], c.r);
    p[1] = channel(p[1], c.g);
    p[2] = channel(p[2], c.b);
    p[3] = static_cast<Uint8>(std::lround(oa * 255));
}

// A rounded rectangle, anti-aliased, shaded from `top` to `bottom`, with a `border` wide edge.
void fillRounded(SDL_Surface* s, SDL_FRect r, float radius, Rgba top, Rgba bottom, float border,
                 Rgba edge) {
    // Never more than half a side, so the straight parts measured below cannot turn negative. A
    // radius of half the height gives round ends.
    radius = std::min({radius, r.w / 2, r.h / 2});
    // Limited to the surface, so a rectangle reaching past it is cut instead of written out of
    // bounds.
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x))),
              x1 = std::min(s->w, static_cast<int>(std::ceil(r.x + r.w)));
    const int y0 = std::max(0, static_cast<int>(std::floor(r.y))),
              y1 = std::min(s->h, static_cast<int>(std::ceil(r.y + r.h)));
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    for (int y = y0; y < y1; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        // Measured at the pixel's centre, as in the distance below.
        const float t = std::clamp((y + 0.5f - r.y) / r.h, 0.0f, 1.0f);
        const Rgba fill = mixed(top, bottom, t);
        for (int x = x0; x < x1; ++x) {
            // Signed distance from the edge, negative inside.
            const float dx = std::abs(x + 0.5f - cx) - (r.w / 2 - radius);
            const float dy = std::abs(y + 0.5f - cy) - (r.h / 2 - radius);
            const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
            // Outside the corner circles' inner box the distance is to a corner's arc; inside it,
            // to the nearest side. A pixel whose centre lies right on the edge has distance 0 and
            // gets half coverage, which smooths the outline.
            const float dist = outside + std::min(std::max(dx, dy), 0.0f) - radius;
            const float cover = std::clamp(0.5f - dist, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // The rim lies inside the shape: the band from the edge to `border` pixels inwards
            // takes the edge colour.
            Rgba c = border > 0 && dist > -border ? edge : fill;
            c.a *= cover;
            blendPixel(row + x * 4, c);
        }
    }
}

// Text with a dark outline, centred on (cx, cy).
void drawOutlinedText(SDL_Surface* s, TTF_Font* f, const std::string& text, float cx, float cy,
                      int outline) {
    // Both copies are needed; if either fails to render, nothing is drawn and the other is still
    // freed below.
    SDL_Surface* dark = TTF_RenderUTF8_Blended(f, text.c_str(), {20, 16, 30, 255});
    SDL_Surface* light = TTF_RenderUTF8_Blended(f, text.c_str(), {255, 255, 255, 255});
    if (dark && light) {
        const int x = static_cast<int>(std::lround(cx - light->w / 2.0f)),
                  y = static_cast<int>(std::lround(cy - light->h / 2.0f));
        SDL_SetSurfaceBlendMode(dark, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceBlendMode(light, SDL_BLENDMODE_BLEND);
        // The outline is the dark text stamped at every offset in the square around the centre. An
        // outline of 1 makes 8 copies; the light text then covers the middle.
        for (int oy = -outline; oy <= outline; ++oy)
            for (int ox = -outline; ox <= outline; ++ox) {
                if (ox == 0 && oy == 0) continue;
                SDL_Rect at{x + ox, y + oy, dark->w, dark->h};
                SDL_BlitSurface(dark, nullptr, s, &at);
            }
        SDL_Rect at{x, y, light->w, light->h};
        SDL_BlitSurface(light, nullptr, s, &at);
    }
    if (dark) SDL_FreeSurface(dark);
    if (light) SDL_FreeSurface(light);
}

// The first code point of UTF-8 text (0 when it is not well formed).
char32_t firstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    // The lead byte's high bits give the length in bytes; a continuation byte or any other pattern
    // gives 0 and is refused.
    size_t n = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
    if (n == 0 || s.size() < n) return 0;
    // The shift keeps just the lead's payload bits. For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29
    // is 0xE9.
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(i) & 0x3F);
    }
    return c;
}

}  // namespace

// Resizes by area: each target pixel takes the average of the source area under it, then is
// blended over what is there. Shrinking 3 pixels to 2 makes the first one from all of source pixel
// 0 and half of pixel 1. Both surfaces must hold four-byte RGBA.
void blendScaled(SDL_Surface* src, SDL_Surface* dst, SDL_Rect at) {
    if (!src || !dst || at.w <= 0 || at.h <= 0 || src->w <= 0 || src->h <= 0) return;
    const float sx = static_cast<float>(src->w) / static_cast<float>(at.w),
                sy = static_cast<float>(src->h) / static_cast<float>(at.h);
    // Only the part of `at` that lies on the target is visited, so it may stick out on any side.
    const int i0 = std::max(0, -at.x), i1 = std::min(at.w, dst->w - at.x);
    const int j0 = std::max(0, -at.y), j1 = std::min(at.h, dst->h - at.y);
    for (int j = j0; j < j1; ++j) {
        // The source rows under this target row, with the fraction of each that it covers.
        const float fy0 = j * sy, fy1 = std::min((j + 1) * sy, static_cast<float>(src->h));
        auto* out = static_cast<Uint8*>(dst->pixels) + (at.y + j) * dst->pitch;
        for (int i = i0; i < i1; ++i) {
            const float fx0 = i * sx, fx1 = std::min((i + 1) * sx, static_cast<float>(src->w));
            float sum[4] = {0, 0, 0, 0}, weight = 0;
            for (int y = static_cast<int>(fy0); y < static_cast<int>(std::ceil(fy1)); ++y) {
                const float wy = std::min(fy1, y + 1.0f) - std::max(fy0, static_cast<float>(y));
                const auto* in = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
                for (int x = static_cast<int>(fx0); x < static_cast<int>(std::ceil(fx1)); ++x) {
                    const float wx = std::min(fx1, x + 1.0f) - std::max(fx0, static_cast<float>(x));
                    // Colour is weighted by alpha as well as area, so transparent source pixels do
                    // not darken the edges. Opaque white averaged with a transparent black pixel
                    // stays white, at half alpha.
                    const float w = wx * wy, a = in[x * 4 + 3] * w;
                    sum[0] += in[x * 4] * a;
                    sum[1] += in[x * 4 + 1] * a;
                    sum[2] += in[x * 4 + 2] * a;
                    sum[3] += a;
                    weight += w;
                }
            }
            // Wholly transparent areas are skipped, which also avoids dividing by zero.
            if (sum[3] <= 0 || weight <= 0) continue;
            blendPixel(out + (at.x + i) * 4, {sum[0] / sum[3] / 255, sum[1] / sum[3] / 255,
                                              sum[2] / sum[3] / 255, sum[3] / weight / 255});
        }
    }
}

GlyphPainter::GlyphPainter(std::string fontPath) : path_(std::move(fontPath)) {
    ttf_ = TTF_Init() == 0;  // counted: each painter holds the library open
}

GlyphPainter::~GlyphPainter() {
    // The font has to be closed while the library is still open. TTF_Quit only balances a TTF_Init
    // that succeeded.
    if (font_) TTF_CloseFont(font_);
    if (ttf_) TTF_Quit();
}

bool GlyphPainter::ready() {
    // The font is tried once. A failure is remembered too, so the warning appears a single time
    // and later calls cost nothing.
    if (tried_) return font_ != nullptr;
    tried_ = true;
    if (ttf_ && std::filesystem::exists(path_)) font_ = TTF_OpenFont(path_.c_str(), kBitmapSize);
    if (!font_)
        Console::warning("draw: no colour picture font at " + path_ +
                         ", pictures are drawn as badges");
    return font_ != nullptr;
}

bool GlyphPainter::provides(char32_t codePoint) {
    return ready() && TTF_GlyphIsProvided32(font_, static_cast<Uint32>(codePoint)) != 0;
}

SDL_Surface* GlyphPainter::paint(const Sprite& sprite, TTF_Font* badgeFont) {
    // Only the first code point is looked up. Without it in the font the result is null before
    // anything is allocated.
    if (sprite.glyph.empty() || !provides(firstCodePoint(sprite.glyph))) return nullptr;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font_, sprite.glyph.c_str(), {255, 255, 255, 255});
    if (!raw) return nullptr;
    // The helpers read bytes in RGBA order, which the text renderer's surface need not have.
    SDL_Surface* glyph = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!glyph) return nullptr;
    const int w = std::clamp(sprite.width, 1, kMaxPicturePx),
              h = std::clamp(sprite.height, 1, kMaxPicturePx);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        SDL_FreeSurface(glyph);
        return nullptr;
    }
    // Starts fully transparent, so whatever is not painted stays see-through.
    SDL_FillRect(s, nullptr, 0);
    SDL_LockSurface(s);
    SDL_LockSurface(glyph);
    // Tile, rim, corner and tag sizes are all shares of the shorter side, so the picture keeps its
    // proportions at any size.
    const float side = static_cast<float>(std::min(w, h));
    float room = 1;  // the share of the box the glyph may fill
    if (sprite.backdrop.a > 0) {
        // A tile a little inside the box, lighter at the top, with a darker rim.
        const Rgba base = rgba(sprite.backdrop);
        const Rgba top = mixed(base, {1, 1, 1, base.a}, 0.35f);
        const Rgba bottom = mixed(base, {0, 0, 0, base.a}, 0.15f);
        const Rgba rim = mixed(base, {0, 0, 0, base.a}, 0.45f);
        const float inset = side * 0.04f;
        fillRounded(s, {inset, inset, w - 2 * inset, h - 2 * inset}, side * 0.2f, top, bottom,
                    std::max(1.5f, side * 0.035f), rim);
        room = 0.74f;
    }
    // The larger scale that still fits both ways. A 200 by 100 glyph on a 100 by 100 tile gets
    // min(74 / 200, 74 / 100) = 0.37, so it is drawn 74 by 37 at (13, 31).
    const float fit =
        std::min(w * room / static_cast<float>(glyph->w), h * room / static_cast<float>(glyph->h));
    const int gw = std::max(1, static_cast<int>(std::lround(glyph->w * fit))),
              gh = std::max(1, static_cast<int>(std::lround(glyph->h * fit)));
    blendScaled(glyph, s, {(w - gw) / 2, (h - gh) / 2, gw, gh});
    SDL_UnlockSurface(glyph);
    SDL_FreeSurface(glyph);
    if (!sprite.badge.empty() && badgeFont) {
        // A dark tag in the top-left corner, wide enough for its text.
        int tw = 0, th = 0;
        TTF_SizeUTF8(badgeFont, sprite.badge.c_str(), &tw, &th);
        const float tagH = side * 0.3f;
        // At least as wide as it is high, and at most 60% of the picture. With a side of 100 and
        // text 40 wide, the height is 30 and the width 40 + 13.5 = 53.5.
        const float tagW = std::min(static_cast<float>(w) * 0.6f,
                                    std::max(tagH, static_cast<float>(tw) + tagH * 0.45f));
        const float at = side * 0.02f;
        fillRounded(s, {at, at, tagW, tagH}, tagH / 2, {0.16f, 0.12f, 0.3f, 0.92f},
                    {0.1f, 0.08f, 0.2f, 0.92f}, std::max(1.0f, side * 0.018f), {1, 1, 1, 0.95f});
        // Unlocked before the text goes on, because SDL refuses to blit to a locked surface; the
        // tag itself was written straight into the pixels.
        SDL_UnlockSurface(s);
        drawOutlinedText(s, badgeFont, sprite.badge, at + tagW / 2, at + tagH / 2,
                         std::max(1, static_cast<int>(side / 80)));
        return s;
    }
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace engine
