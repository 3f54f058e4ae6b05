/*
 * Computes pixels on the processor and returns them as SDL surfaces: a white rounded square shaped
 * by a distance formula, and glyphs laid over a widened copy of their own alpha. Callers own the
 * surfaces they get back. A separate lookup walks up an object's parents to find the button whose
 * state changes how the object is drawn.
 */
#include "engine/backend/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui.h"

namespace engine::shapes {

SDL_Surface* roundedCorners(int radius, int blur) {
    // Negative values become 0, and the upper limits keep the surface at 1025 pixels a side or
    // less.
    radius = std::clamp(radius, 0, 256);
    blur = std::clamp(blur, 0, 256);
    const int corner = radius + blur;
    // The odd pixel is the middle row and column, the part that can stretch when the square is cut
    // in nine.
    const int size = 2 * corner + 1;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const float soft = std::max(1.0f, static_cast<float>(blur));
    const float r = static_cast<float>(corner), half = size / 2.0f;
    SDL_LockSurface(s);
    for (int y = 0; y < size; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < size; ++x) {
            // Signed distance from the rounded square's edge (negative inside).
            const float qx = std::abs(x + 0.5f - half) - (half - r);
            const float qy = std::abs(y + 0.5f - half) - (half - r);
            const float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // With radius 8 and blur 4, r is 12 and the side 25. The middle pixel of the left edge
            // has dist -0.5, so cover is 0.125, softened to about 0.043 and stored as alpha 11.
            // Four pixels further in, dist is -4.5 and cover is 1.
            const float dist = out + std::min(std::max(qx, qy), 0.0f) - r;
            float cover = std::clamp(-dist / soft, 0.0f, 1.0f);
            if (blur > 1) cover = cover * cover * (3 - 2 * cover);  // a softer fall-off
            Uint8* p = row + x * 4;
            // The colour stays white even where alpha is 0, so filtered scaling does not pull dark
            // fringes into the edge.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<Uint8>(std::lround(cover * 255));
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

// Each path returns exactly one surface for the caller to free: the new one, with glyphs already
// freed, or glyphs itself untouched.
SDL_Surface* outlined(SDL_Surface* glyphs, int px, SDL_Color edge) {
    if (!glyphs || px < 1) return glyphs;
    SDL_Surface* src = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    if (!src) return glyphs;
    const int w = src->w + 2 * px, h = src->h + 2 * px;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        SDL_FreeSurface(src);
        return glyphs;
    }
    // The edge's alpha is the glyphs' alpha spread over a disc of radius px.
    std::vector<Uint8> alpha(static_cast<size_t>(src->w) * src->h);
    SDL_LockSurface(src);
    for (int y = 0; y < src->h; ++y) {
        const auto* row = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
        for (int x = 0; x < src->w; ++x)
            alpha[static_cast<size_t>(y) * src->w + x] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(src);
    // The added px rounds the disc outwards: for px = 1 the limit is 2, which takes in the
    // diagonals (9 offsets); for px = 2 it is 6, which leaves out only the four corners (21
    // offsets).
    std::vector<std::pair<int, int>> disc;
    for (int dy = -px; dy <= px; ++dy)
        for (int dx = -px; dx <= px; ++dx)
            if (dx * dx + dy * dy <= px * px + px) disc.emplace_back(dx, dy);
    SDL_LockSurface(out);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < w; ++x) {
            int a = 0;
            for (auto [dx, dy] : disc) {
                // The output is px larger on each side, so x - px is the matching glyph column;
                // offsets that land outside the glyphs add nothing.
                const int sx = x - px + dx, sy = y - px + dy;
                if (sx < 0 || sy < 0 || sx >= src->w || sy >= src->h) continue;
                a = std::max<int>(a, alpha[static_cast<size_t>(sy) * src->w + sx]);
                // Full alpha cannot be exceeded, so the rest of the disc is skipped.
                if (a == 255) break;
            }
            Uint8* p = row + x * 4;
            p[0] = edge.r;
            p[1] = edge.g;
            p[2] = edge.b;
            p[3] = static_cast<Uint8>(a * edge.a / 255);
        }
    }
    SDL_UnlockSurface(out);
    // Without blending, the glyphs' transparent pixels would overwrite the edge just drawn.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_Rect at{px, px, src->w, src->h};
    SDL_BlitSurface(src, nullptr, out, &at);
    SDL_FreeSurface(src);
    SDL_FreeSurface(glyphs);
    return out;
}

ButtonLook buttonLookOf(const Object& o) {
    ButtonLook look;
    for (const Object* at = &o; at; at = at->parent()) {
        const auto* b = at->getComponent<Button>();
        // A switched-off Button component is passed over and the search goes on upwards; the first
        // enabled one decides, even if its look is plain.
        if (!b || !b->enabled()) continue;
        look.held = b->held();
        look.disabled = !b->interactable;
        // centre is filled in only for a held or disabled button, and stays at 0, 0 otherwise.
        if (!look.plain()) look.centre = worldRect(*at).center();
        break;
    }
    return look;
}

}  // namespace engine::shapes
