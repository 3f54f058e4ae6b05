// Blending: painting a recorded piece, and the software renderer's prepared copies that turn a
// stretched, tinted, faded or mirrored copy into a plain one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/backend/draw_parts.h"
#include "engine/backend/sdl_draw.h"

namespace engine {
using namespace draw_parts;

void SdlDrawer::setTargetFormat(Uint32 format) {
    // The same channels as the target, with alpha.
    Uint32 chosen = SDL_PIXELFORMAT_ARGB8888;
    switch (format) {
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_BGR888:
            chosen = SDL_PIXELFORMAT_ABGR8888;
            break;
        case SDL_PIXELFORMAT_RGBA8888:
        case SDL_PIXELFORMAT_RGBX8888:
            chosen = SDL_PIXELFORMAT_RGBA8888;
            break;
        case SDL_PIXELFORMAT_BGRA8888:
        case SDL_PIXELFORMAT_BGRX8888:
            chosen = SDL_PIXELFORMAT_BGRA8888;
            break;
        default:
            break;
    }
    // Textures made so far keep their format; only new ones take the new one.
    preparedFormat_ = chosen;
}

size_t SdlDrawer::PreparedHash::operator()(const PreparedKey& k) const {
    return static_cast<size_t>(mixSignature(kSignatureSeed, &k, sizeof k));
}

SDL_Texture* SdlDrawer::preparedCopy(const PreparedKey& key, SDL_Surface* source) {
    if (auto it = prepared_.find(key); it != prepared_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    Prepared made;
    made.lastUsed = frame_;
    made.pixels = static_cast<std::int64_t>(key.toW) * key.toH;
    const Uint32 format = source->format->format;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, key.toW, key.toH, 32, format);
    if (out) {
        SDL_Rect from{key.x, key.y, key.w, key.h};
        SDL_Rect to{0, 0, key.toW, key.toH};
        SDL_ScaleMode mode = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(key.source, &mode);
        int ok = 0;
        if (key.w == key.toW && key.h == key.toH)
            ok = SDL_BlitSurface(source, &from, out, &to);
        else if (mode == SDL_ScaleModeNearest)
            ok = SDL_SoftStretch(source, &from, out, &to);
        else
            ok = SDL_SoftStretchLinear(source, &from, out, &to);
        if (ok == 0) {
            SDL_LockSurface(out);
            auto* px = static_cast<Uint32*>(out->pixels);
            const int stride = out->pitch / 4;
            if (key.flip & SDL_FLIP_HORIZONTAL)
                for (int y = 0; y < out->h; ++y)
                    std::reverse(px + y * stride, px + y * stride + out->w);
            if (key.flip & SDL_FLIP_VERTICAL)
                for (int y = 0; y < out->h / 2; ++y)
                    std::swap_ranges(px + y * stride, px + y * stride + out->w,
                                     px + (out->h - 1 - y) * stride);
            const Uint8 tr = key.tint >> 24, tg = key.tint >> 16, tb = key.tint >> 8, ta = key.tint;
            if (key.tint != 0xffffffffu) {
                // As the renderer tints: each channel times the tint, over 255.
                const SDL_PixelFormat* f = out->format;
                for (int y = 0; y < out->h; ++y)
                    for (Uint32 *p = px + y * stride, *end = p + out->w; p < end; ++p) {
                        const Uint32 v = *p;
                        const Uint32 r = ((v & f->Rmask) >> f->Rshift) * tr / 255,
                                     g = ((v & f->Gmask) >> f->Gshift) * tg / 255,
                                     b = ((v & f->Bmask) >> f->Bshift) * tb / 255,
                                     a = ((v & f->Amask) >> f->Ashift) * ta / 255;
                        *p = (r << f->Rshift) | (g << f->Gshift) | (b << f->Bshift) |
                             (a << f->Ashift);
                    }
            }
            SDL_UnlockSurface(out);
            made.texture =
                SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, out->w, out->h);
            if (made.texture) {
                SDL_UpdateTexture(made.texture, nullptr, out->pixels, out->pitch);
                SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
            }
        }
        SDL_FreeSurface(out);
    }
    preparedPixels_ += made.pixels;
    if (auto s = sources_.find(key.source); s != sources_.end()) ++s->second.prepared;
    return prepared_.emplace(key, made).first->second.texture;
}

void SdlDrawer::evictPrepared() {
    // Copies of pieces no longer drawn go after a second and a half unused (longer kept the
    // idle board's fading copies for nothing); all but this frame's when they grow past the
    // budget (a piece fading every frame makes a new copy each frame).
    constexpr std::int64_t kFrames = 90, kBudgetPixels = 8 << 20;
    const bool over = preparedPixels_ > kBudgetPixels;
    if (!over && frame_ % 30 != 0) return;
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        const std::int64_t age = frame_ - it->second.lastUsed;
        if (age > kFrames || (over && age > 0)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            if (auto s = sources_.find(it->first.source); s != sources_.end()) --s->second.prepared;
            preparedPixels_ -= it->second.pixels;
            it = prepared_.erase(it);
        } else {
            ++it;
        }
    }
}

// A copy far larger than any window gets no prepared copy of its own: the renderer draws it.
bool SdlDrawer::preparable(const SDL_FRect& dst) {
    constexpr float kMaxSide = 4096;
    return dst.w <= kMaxSide && dst.h <= kMaxSide;
}

// The software renderer blends a stretched, tinted or mirrored copy through a slow per-pixel
// path; such a copy is drawn from one prepared at its drawn size and look, or as a fill when it
// stretches a single texel. On whole pixels, so a copy cut by a region's clip is the same.
bool SdlDrawer::paintPrepared(const Piece& p, SDL_Rect src, const SDL_FRect& dst, int flip) {
    // Truncated to whole pixels as the renderer places a copy, so nothing moves; far outside
    // any target, kept within int range.
    auto px = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    const SDL_Rect at{px(dst.x), px(dst.y), px(dst.w), px(dst.h)};
    if (at.w <= 0 || at.h <= 0) return true;
    const auto found = sources_.find(p.texture);
    if (found == sources_.end()) return false;
    SDL_Surface* source = found->second.surface;
    const SDL_Rect all{0, 0, source->w, source->h};
    if (!SDL_IntersectRect(&src, &all, &src)) return true;
    const Uint32 tint = (Uint32{p.color.r} << 24) | (Uint32{p.color.g} << 16) |
                        (Uint32{p.color.b} << 8) | p.color.a;
    if (tint == 0xffffffffu && flip == 0 && src.w == at.w && src.h == at.h) {
        SDL_RenderCopy(renderer_, p.texture, &src, &at);
        return true;
    }
    if (src.w == 1 && src.h == 1) {
        SDL_Color texel;
        const auto* row = static_cast<const Uint8*>(source->pixels) + src.y * source->pitch;
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[src.x], source->format, &texel.r, &texel.g,
                    &texel.b, &texel.a);
        const SDL_Color c{static_cast<Uint8>(texel.r * p.color.r / 255),
                          static_cast<Uint8>(texel.g * p.color.g / 255),
                          static_cast<Uint8>(texel.b * p.color.b / 255),
                          static_cast<Uint8>(texel.a * p.color.a / 255)};
        if (c.a == 0) return true;
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &at);
        return true;
    }
    if (!preparable(dst)) return false;
    const PreparedKey key{p.texture, src.x, src.y, src.w, src.h, at.w, at.h, flip, tint};
    SDL_Texture* t = preparedCopy(key, source);
    if (!t) return false;
    SDL_RenderCopy(renderer_, t, nullptr, &at);
    return true;
}
void SdlDrawer::paintOp(const Op& op) {
    Piece p = op.piece;
    std::vector<Turn> turns;
    for (std::uint32_t i = 0; i < op.turnsCount; ++i) {
        const float* t = &opTurns_[op.turnsAt + 3 * i];
        turns.push_back({{t[0], t[1]}, t[2]});
    }
    if (!turns.empty()) p.turns = &turns;
    if (op.amount >= 0) return paintRadial(p, op.amount);
    paintPiece(p);
}

void SdlDrawer::paintPiece(const Piece& p) {
    const bool turned = p.turns && !p.turns->empty();
    if (!turned) {
        const auto [dst, src] = place(p);
        if (!p.texture) {
            // Opaque fills skip blending, which the software renderer pays for per pixel.
            SDL_SetRenderDrawBlendMode(renderer_,
                                       p.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, p.color.r, p.color.g, p.color.b, p.color.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        const int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
        if (software_ && sources_.count(p.texture) && paintPrepared(p, src, dst, flip)) return;
        SDL_SetTextureColorMod(p.texture, p.color.r, p.color.g, p.color.b);
        SDL_SetTextureAlphaMod(p.texture, p.color.a);
        if (p.wholePixels && flip == 0) {
            // The plain copy: the software renderer's turning copy softens the edges it cuts.
            SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                        static_cast<int>(dst.h)};
            SDL_Rect from = src;
            if (region_ && clipSafe(p)) {
                // Cut here rather than by the renderer, which rounds a stretched texel away.
                SDL_Rect cut;
                if (!SDL_IntersectRect(&at, region_, &cut)) return;
                if (from.w != 1) from.x += cut.x - at.x, from.w = cut.w;
                if (from.h != 1) from.y += cut.y - at.y, from.h = cut.h;
                at = cut;
            }
            SDL_RenderCopy(renderer_, p.texture, &from, &at);
            return;
        }
        SDL_RenderCopyExF(renderer_, p.texture, &src, &dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Rotated: two triangles through the turned corners.
    const Rect& r = p.rect;
    const Vec2 corners[4] = {
        {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
    const float ul = p.flipX ? p.u1 : p.u0, ur = p.flipX ? p.u0 : p.u1;
    const float vt = p.flipY ? p.v1 : p.v0, vb = p.flipY ? p.v0 : p.v1;
    const float us[4] = {ul, ur, ur, ul}, vs[4] = {vt, vt, vb, vb};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 t = canvasToTarget(turn(corners[i], *p.turns), target_, canvas_);
        v[i] = {{t.x, t.y}, p.color, {us[i], vs[i]}};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (p.texture)
        SDL_SetTextureColorMod(p.texture, 255, 255, 255), SDL_SetTextureAlphaMod(p.texture, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, p.texture, v, 4, idx, 6);
}

// A clockwise pie from twelve o'clock, as a fan of triangles clipped to the rectangle.
void SdlDrawer::paintRadial(const Piece& p, float amount) {
    const Rect& r = p.rect;
    const Vec2 c = r.center();
    const int segments = std::max(2, static_cast<int>(std::ceil(64 * amount)));
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    auto vertex = [&](Vec2 q) {
        const float u = (q.x - r.x) / r.width, w = 1 - (q.y - r.y) / r.height;
        const Vec2 t = canvasToTarget(p.turns ? turn(q, *p.turns) : q, target_, canvas_);
        v.push_back({{t.x, t.y}, p.color, {p.u0 + u * (p.u1 - p.u0), p.v0 + w * (p.v1 - p.v0)}});
    };
    vertex(c);
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * amount * static_cast<float>(i) / static_cast<float>(segments);
        // The ray from the centre, stretched to the rectangle's edge.
        const float dx = std::sin(a), dy = std::cos(a);
        const float k = std::min(std::abs(dx) > 1e-6f ? r.width / 2 / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? r.height / 2 / std::abs(dy) : 1e9f);
        vertex({c.x + dx * k, c.y + dy * k});
        if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
    }
    if (p.texture)
        SDL_SetTextureColorMod(p.texture, 255, 255, 255), SDL_SetTextureAlphaMod(p.texture, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, p.texture, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}
}  // namespace engine
