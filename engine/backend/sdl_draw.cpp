#include "engine/backend/sdl_draw.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/backend/glyphs.h"
#include "engine/console.h"
#include "engine/effect_art.h"
#include "engine/effects.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/world.h"

#ifndef CORVANTIS_FONT
#define CORVANTIS_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Larger requests are clamped: a font or surface that big is a mistake, not a picture.
constexpr int kMaxFontPx = 400;
constexpr int kMaxBadgePx = 1024;

Uint8 toByte(float v) {
    if (!(v > 0)) return 0;  // also not-a-number
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color toSdl(Color c, float alphaScale = 1) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * alphaScale)};
}

std::string colorKey(Color c) {
    const SDL_Color s = toSdl(c);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key(8, '0');
    int i = 0;
    for (const Uint8 v : {s.r, s.g, s.b, s.a}) {
        key[i++] = kHex[v >> 4];
        key[i++] = kHex[v & 15];
    }
    return key;
}

bool finiteRect(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height) && r.width > 0 && r.height > 0;
}

// Rotations of the object and its ancestors, innermost first, each about its own pivot.
struct Turn {
    Vec2 pivot;
    float radians;
};

std::vector<Turn> turnsOf(const Object& o) {
    std::vector<Turn> turns;
    for (const Object* p = &o; p; p = p->parent()) {
        const float deg = p->rect().localRotation;
        if (deg != 0 && std::isfinite(deg))
            turns.push_back({worldPosition(*p), deg * kPi / 180.0f});
    }
    return turns;
}

Vec2 turn(Vec2 p, const std::vector<Turn>& turns) {
    for (const Turn& t : turns) {
        const float c = std::cos(t.radians), s = std::sin(t.radians);
        const Vec2 d = p - t.pivot;
        p = {t.pivot.x + d.x * c - d.y * s, t.pivot.y + d.x * s + d.y * c};
    }
    return p;
}

std::string boldFontPath() {
    std::string path = CORVANTIS_FONT;
    const auto dot = path.rfind(".ttf");
    if (dot == std::string::npos) return {};
    path.insert(dot, "-Bold");
    return std::filesystem::exists(path) ? path : std::string();
}

}  // namespace

Vec2 canvasToTarget(Vec2 p, Vec2 target, Vec2 canvas) {
    const float sx = canvas.x > 0 ? target.x / canvas.x : 1,
                sy = canvas.y > 0 ? target.y / canvas.y : 1;
    return {p.x * sx, (canvas.y - p.y) * sy};
}

Vec2 targetToCanvas(Vec2 p, Vec2 target, Vec2 canvas) {
    const float sx = target.x > 0 ? canvas.x / target.x : 1,
                sy = target.y > 0 ? canvas.y / target.y : 1;
    return {p.x * sx, canvas.y - p.y * sy};
}

// One textured or plain rectangle: a canvas rectangle, the part of the texture it shows
// (u, v from the texture's top-left) and the rotations that carry it.
struct SdlDrawer::Piece {
    SDL_Texture* texture = nullptr;
    int texW = 0, texH = 0;
    Rect rect;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    const std::vector<Turn>* turns = nullptr;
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

void SdlDrawer::mix(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) hash_ = (hash_ ^ b[i]) * 1099511628211ull;  // FNV-1a
}

void SdlDrawer::mixPiece(const Piece& p) {
    mix(&p.texture, sizeof p.texture);
    const float f[] = {p.rect.x, p.rect.y, p.rect.width, p.rect.height, p.u0, p.v0, p.u1, p.v1};
    mix(f, sizeof f);
    mix(&p.color, sizeof p.color);
    const bool flips[] = {p.flipX, p.flipY};
    mix(flips, sizeof flips);
    if (p.turns)
        for (const Turn& t : *p.turns) {
            const float v[] = {t.pivot.x, t.pivot.y, t.radians};
            mix(v, sizeof v);
        }
}

SdlDrawer::SdlDrawer(SDL_Renderer* renderer)
    : renderer_(renderer),
      glyphs_(std::make_unique<GlyphPainter>()),
      layouter_([this](int px, bool bold) { return font(px, bold); }) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    keepsPixels_ = software_;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
        setTargetFormat(SDL_GetWindowPixelFormat(window));
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        Console::error(std::string("draw: text is off, SDL_ttf failed: ") + TTF_GetError());
}

SdlDrawer::~SdlDrawer() {
    for (auto& [key, c] : cache_)
        if (c.texture) destroyTexture(c.texture);
    for (auto& [key, c] : prepared_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    glyphs_.reset();
    if (ttfReady_) TTF_Quit();
}

void SdlDrawer::setPictureFont(const std::string& path) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->first.find("|g") != std::string::npos && it->first[0] == 's') {
            if (it->second.texture) destroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    glyphs_ = std::make_unique<GlyphPainter>(path);
    invalidate();
}

SDL_Surface* SdlDrawer::paintGlyph(const Sprite& sprite) {
    const int side = std::min(sprite.width, sprite.height);
    TTF_Font* badgeFont =
        sprite.badge.empty() ? nullptr : font(std::max(8, static_cast<int>(side * 0.22f)), true);
    SDL_Surface* s = glyphs_->paint(sprite, badgeFont);
    if (!s && glyphs_->ready())
        Console::warning("draw: the picture font has no glyph for " + sprite.name +
                         ", drawn as a badge");
    return s;
}

Vec2 SdlDrawer::targetSize() const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// While a frame is drawn the renderer's logical scaling is set aside and pieces are placed on
// the window's own pixels inside its letterbox: scaling each piece on its own rounds neighbouring
// edges apart, which showed as hairline gaps between the parts of a rounded shape.
SdlDrawer::PixelTarget::PixelTarget(SdlDrawer& d) : d_(d) {
    SDL_RenderGetScale(d_.renderer_, &sx_, &sy_);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(d_.renderer_, &lw, &lh);
    scaled_ = lw > 0 && lh > 0 && (sx_ != 1 || sy_ != 1);
    if (!scaled_) return;
    // The viewport is kept in window pixels; only the scale of what is drawn changes.
    SDL_RenderSetScale(d_.renderer_, 1, 1);
    SDL_Rect vp;
    SDL_RenderGetViewport(d_.renderer_, &vp);
    d_.pixelTarget_ = {static_cast<float>(vp.w), static_cast<float>(vp.h)};
}

SdlDrawer::PixelTarget::~PixelTarget() {
    if (!scaled_) return;
    SDL_RenderSetScale(d_.renderer_, sx_, sy_);
    d_.pixelTarget_ = {};
}

bool SdlDrawer::fontAvailable() const {
    return ttfReady_ && std::filesystem::exists(CORVANTIS_FONT);
}

TTF_Font* SdlDrawer::font(int px, bool bold) {
    if (!ttfReady_ || fontFailed_) return nullptr;
    px = std::clamp(px, 1, kMaxFontPx);
    const int key = px * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (bold) {
        const std::string boldPath = boldFontPath();
        if (!boldPath.empty()) f = TTF_OpenFont(boldPath.c_str(), px);
    }
    bool fakeBold = false;
    if (!f) {
        f = TTF_OpenFont(CORVANTIS_FONT, px);
        fakeBold = bold;
    }
    if (!f) {
        Console::error(std::string("draw: cannot open font " CORVANTIS_FONT ": ") + TTF_GetError());
        fontFailed_ = true;
        return nullptr;
    }
    if (fakeBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts_[key] = f;
    return f;
}

SdlDrawer::Cached* SdlDrawer::textTexture(const std::string& text, int px, bool bold, int wrapPx,
                                          int align, Color color, Color outline) {
    color.a = 1;  // alpha is applied when drawing
    std::string key = "t" + std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrapPx) + "," +
                      std::to_string(align) + colorKey(color) +
                      (outline.a > 0 ? "o" + colorKey(outline) : std::string()) + "|" + text;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Cached c;
        c.transient = true;
        if (TTF_Font* f = font(px, bold)) {
            TTF_SetFontWrappedAlign(f, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_CENTER);
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
                f, text.c_str(), toSdl(color), static_cast<Uint32>(std::max(wrapPx, 0)));
            if (s && outline.a > 0)
                s = shapes::outlined(s, std::max(1, static_cast<int>(std::lround(px / 12.0f))),
                                     toSdl(outline));
            if (s) fillFromSurface(c, s);
        }
        it = cache_.emplace(std::move(key), c).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void SdlDrawer::fillFromSurface(Cached& c, SDL_Surface* s) {
    c.w = s->w;
    c.h = s->h;
    if (!software_) {
        c.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
    } else {
        // In the target's channel order, which the renderer's fast blits need; the pixels are
        // kept to prepare stretched and tinted copies from.
        SDL_Surface* kept = SDL_ConvertSurfaceFormat(s, preparedFormat_, 0);
        SDL_FreeSurface(s);
        if (!kept) return;
        c.texture = SDL_CreateTexture(renderer_, preparedFormat_, SDL_TEXTUREACCESS_STATIC, kept->w,
                                      kept->h);
        if (c.texture && SDL_UpdateTexture(c.texture, nullptr, kept->pixels, kept->pitch) == 0) {
            SDL_SetSurfaceBlendMode(kept, SDL_BLENDMODE_NONE);
            sources_[c.texture] = {kept, 0};
        } else {
            if (c.texture) SDL_DestroyTexture(c.texture);
            c.texture = nullptr;
            SDL_FreeSurface(kept);
        }
    }
    if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
}

void SdlDrawer::destroyTexture(SDL_Texture* t) {
    if (auto it = sources_.find(t); it != sources_.end()) {
        SDL_FreeSurface(it->second.surface);
        const int copies = it->second.prepared;
        sources_.erase(it);
        for (auto p = prepared_.begin(); copies > 0 && p != prepared_.end();) {
            if (p->first.source == t) {
                if (p->second.texture) SDL_DestroyTexture(p->second.texture);
                preparedPixels_ -= p->second.pixels;
                p = prepared_.erase(p);
            } else {
                ++p;
            }
        }
    }
    SDL_DestroyTexture(t);
}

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

SDL_Texture* SdlDrawer::prepared(const PreparedKey& key, SDL_Surface* source) {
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
    // Copies of pieces no longer drawn go after a while; all but this frame's when they grow
    // past the budget (a piece fading every frame makes a new copy each frame).
    constexpr std::int64_t kFrames = 180, kBudgetPixels = 8 << 20;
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
bool SdlDrawer::drawSoftware(const Piece& p, SDL_Rect src, const SDL_FRect& dst, int flip) {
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
    SDL_Texture* t = prepared(key, source);
    if (!t) return false;
    SDL_RenderCopy(renderer_, t, nullptr, &at);
    return true;
}

SDL_Surface* SdlDrawer::makeBadge(const Sprite& sprite) {
    const int w = std::clamp(sprite.width, 1, kMaxBadgePx),
              h = std::clamp(sprite.height, 1, kMaxBadgePx);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const SDL_Color fill = toSdl(sprite.color);
    const SDL_Color edge{static_cast<Uint8>(fill.r * 0.65f), static_cast<Uint8>(fill.g * 0.65f),
                         static_cast<Uint8>(fill.b * 0.65f), fill.a};
    const float radius = std::min(w, h) * 0.22f;
    const float border = std::max(2.0f, std::min(w, h) / 22.0f);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            // Signed distance from the rounded rectangle's edge (negative inside).
            const float px = x + 0.5f, py = y + 0.5f;
            const float qx = std::max(std::abs(px - w / 2.0f) - (w / 2.0f - radius), 0.0f);
            const float qy = std::max(std::abs(py - h / 2.0f) - (h / 2.0f - radius), 0.0f);
            const float inner = std::min(std::max(std::abs(px - w / 2.0f) - (w / 2.0f - radius),
                                                  std::abs(py - h / 2.0f) - (h / 2.0f - radius)),
                                         0.0f);
            const float dist = std::sqrt(qx * qx + qy * qy) + inner - radius;
            const float cover = std::clamp(0.5f - dist, 0.0f, 1.0f);
            const bool onEdge = dist > -border;
            const SDL_Color& c = onEdge ? edge : fill;
            Uint8* p = row + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = static_cast<Uint8>(c.a * cover);
        }
    }
    SDL_UnlockSurface(s);
    if (sprite.label.empty()) return s;
    // The label, as large as fits, with a soft shadow.
    int px = static_cast<int>(h * 0.42f);
    TTF_Font* f = nullptr;
    int tw = 0, th = 0;
    while (px >= 6) {
        f = font(px, true);
        if (!f) break;
        if (TTF_SizeUTF8(f, sprite.label.c_str(), &tw, &th) == 0 && tw <= w * 0.84f) break;
        px = px * 5 / 6;
    }
    if (!f) return s;
    for (int pass = 0; pass < 2; ++pass) {
        const SDL_Color c = pass == 0 ? SDL_Color{0, 0, 0, 90} : SDL_Color{255, 255, 255, 255};
        SDL_Surface* t = TTF_RenderUTF8_Blended(f, sprite.label.c_str(), c);
        if (!t) break;
        const int off = pass == 0 ? std::max(1, px / 14) : 0;
        SDL_Rect dst{(w - t->w) / 2 + off, (h - t->h) / 2 + off, t->w, t->h};
        SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(t, nullptr, s, &dst);
        SDL_FreeSurface(t);
    }
    return s;
}

SDL_Texture* SdlDrawer::spriteTexture(const Sprite& sprite, int* w, int* h) {
    if (sprite.pixels) return pictureTexture(sprite, w, h);
    std::string key = "s" + sprite.name + "|" + sprite.label + "|" + colorKey(sprite.color) + "|" +
                      std::to_string(sprite.width) + "x" + std::to_string(sprite.height);
    if (!sprite.glyph.empty())
        key += "|g" + sprite.glyph + "|" + colorKey(sprite.backdrop) + "|" + sprite.badge;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Cached c;
        SDL_Surface* s = nullptr;
        if (!sprite.glyph.empty()) {
            s = paintGlyph(sprite);
        } else {
            auto file = Platform::findResource(sprite.name);
            if (!file && !sprite.name.empty()) file = Platform::findResource(sprite.name + ".png");
            if (file) {
                s = IMG_Load(file->c_str());
                if (!s)
                    Console::error("draw: cannot load " + file->string() + ": " + IMG_GetError());
            }
        }
        if (!s) s = makeBadge(sprite);
        if (s) fillFromSurface(c, s);
        it = cache_.emplace(std::move(key), c).first;
    }
    it->second.lastUsed = frame_;
    if (w) *w = it->second.w;
    if (h) *h = it->second.h;
    return it->second.texture;
}

SDL_Texture* SdlDrawer::pictureTexture(const Sprite& sprite, int* w, int* h) {
    std::string key = "p" + std::to_string(sprite.pictureId);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Cached c;
        const auto expected =
            static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4;
        SDL_Surface* s = nullptr;
        if (sprite.width > 0 && sprite.height > 0 && sprite.pixels->size() == expected)
            s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(sprite.pixels->data()),
                                                   sprite.width, sprite.height, 32,
                                                   sprite.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            fillFromSurface(c, s);
        } else if ((s = makeBadge(sprite))) {
            fillFromSurface(c, s);
        }
        it = cache_.emplace(std::move(key), c).first;
    }
    it->second.lastUsed = frame_;
    if (w) *w = it->second.w;
    if (h) *h = it->second.h;
    return it->second.texture;
}

void SdlDrawer::applyLook(Piece& p) const {
    if (look_.held) {
        const float k = shapes::kHeldScale;
        p.rect = {look_.centre.x + (p.rect.x - look_.centre.x) * k,
                  look_.centre.y + (p.rect.y - look_.centre.y) * k, p.rect.width * k,
                  p.rect.height * k};
        p.color.r = static_cast<Uint8>(p.color.r * shapes::kHeldShade);
        p.color.g = static_cast<Uint8>(p.color.g * shapes::kHeldShade);
        p.color.b = static_cast<Uint8>(p.color.b * shapes::kHeldShade);
    }
    if (look_.disabled) {
        // Greyed and faded, keeping a little of its colour.
        const int grey = (p.color.r * 3 + p.color.g * 6 + p.color.b) / 10;
        p.color.r = static_cast<Uint8>((grey * 3 + p.color.r) / 4);
        p.color.g = static_cast<Uint8>((grey * 3 + p.color.g) / 4);
        p.color.b = static_cast<Uint8>((grey * 3 + p.color.b) / 4);
        p.color.a = static_cast<Uint8>(p.color.a * 0.7f);
    }
}

void SdlDrawer::drawPiece(const Piece& p) {
    if (look_.plain()) return drawPieceAsIs(p);
    Piece q = p;
    applyLook(q);
    drawPieceAsIs(q);
}

void SdlDrawer::drawPieceAsIs(const Piece& p) {
    if (!finiteRect(p.rect) || p.color.a == 0) return;
    ++drawn_;
    hash_ = kSignatureSeed;
    mixPiece(p);
    record(p, -1, p.texture != nullptr && !clipSafe(p));
}

SdlDrawer::Placement SdlDrawer::place(const Piece& p) const {
    Placement at;
    const Vec2 tl = canvasToTarget({p.rect.x, p.rect.y + p.rect.height}, target_, canvas_);
    const Vec2 br = canvasToTarget({p.rect.x + p.rect.width, p.rect.y}, target_, canvas_);
    at.dst = {tl.x, tl.y, br.x - tl.x, br.y - tl.y};
    if (p.wholePixels)
        at.dst = {std::round(tl.x), std::round(tl.y), std::round(br.x) - std::round(tl.x),
                  std::round(br.y) - std::round(tl.y)};
    at.src = {static_cast<int>(std::lround(p.u0 * p.texW)),
              static_cast<int>(std::lround(p.v0 * p.texH)),
              std::max(1, static_cast<int>(std::lround((p.u1 - p.u0) * p.texW))),
              std::max(1, static_cast<int>(std::lround((p.v1 - p.v0) * p.texH)))};
    return at;
}

// A scaled copy cut by a clip lands a pixel apart from an uncut one, so a region touching it
// takes it in whole. A plain copy on whole pixels, each axis either 1:1 or stretched from a
// single texel, comes out the same however it is cut: the parts of rounded shapes, painted
// pictures and texts need not drag a whole panel into every redraw. So does every copy the
// software renderer draws from a prepared one.
bool SdlDrawer::clipSafe(const Piece& p) const {
    if (p.turns && !p.turns->empty()) return false;
    const Placement at = place(p);
    if (software_ && p.texture && sources_.count(p.texture) && preparable(at.dst)) return true;
    if (!p.wholePixels || p.flipX || p.flipY) return false;
    auto axisSafe = [](int texels, float px) {
        return texels == 1 || std::fabs(texels - px) < 0.01f;
    };
    return axisSafe(at.src.w, at.dst.w) && axisSafe(at.src.h, at.dst.h);
}

void SdlDrawer::record(const Piece& p, float amount, bool whole) {
    const SDL_Rect bounds = pieceBounds(p);
    SDL_Rect shown = bounds;
    if (recordClipped_) {
        mix(&recordClip_, sizeof recordClip_);
        if (!SDL_IntersectRect(&bounds, &recordClip_, &shown)) shown = {0, 0, 0, 0};
    }
    std::uint64_t key = mixSignature(kSignatureSeed, &drawing_, sizeof drawing_);
    key = mixSignature(key, &pieceIndex_, sizeof pieceIndex_);
    ++pieceIndex_;
    damage_.add(key, hash_, shown, whole);
    Op& op = ops_.emplace_back();
    op.piece = p;
    op.piece.turns = nullptr;
    op.amount = amount;
    op.clipped = recordClipped_;
    op.clip = recordClip_;
    op.bounds = bounds;
    op.turnsAt = static_cast<std::uint32_t>(opTurns_.size());
    if (p.turns)
        for (const Turn& t : *p.turns)
            opTurns_.insert(opTurns_.end(), {t.pivot.x, t.pivot.y, t.radians});
    op.turnsCount = static_cast<std::uint32_t>((opTurns_.size() - op.turnsAt) / 3);
}

void SdlDrawer::execute(const Op& op) {
    Piece p = op.piece;
    std::vector<Turn> turns;
    for (std::uint32_t i = 0; i < op.turnsCount; ++i) {
        const float* t = &opTurns_[op.turnsAt + 3 * i];
        turns.push_back({{t[0], t[1]}, t[2]});
    }
    if (!turns.empty()) p.turns = &turns;
    if (op.amount >= 0) return radialNow(p, op.amount);
    pieceNow(p);
}

void SdlDrawer::pieceNow(const Piece& p) {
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
        if (software_ && sources_.count(p.texture) && drawSoftware(p, src, dst, flip)) return;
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
void SdlDrawer::drawRadial(const Piece& in, float amount) {
    Piece p = in;
    applyLook(p);
    if (!finiteRect(p.rect) || p.color.a == 0 || amount <= 0) return;
    ++drawn_;
    hash_ = kSignatureSeed;
    mixPiece(p);
    mix(&amount, sizeof amount);
    record(p, amount, p.texture != nullptr);
}

void SdlDrawer::radialNow(const Piece& p, float amount) {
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

bool SdlDrawer::applyClip(const Object& o) {
    const auto clip = clipRect(o);
    if (!clip) {
        clearClip();
        return true;
    }
    if (!(clip->width > 0 && clip->height > 0)) return false;
    const Vec2 tl = canvasToTarget({clip->x, clip->y + clip->height}, target_, canvas_);
    const Vec2 br = canvasToTarget({clip->x + clip->width, clip->y}, target_, canvas_);
    const SDL_Rect r{static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)),
                     static_cast<int>(std::ceil(br.x) - std::floor(tl.x)),
                     static_cast<int>(std::ceil(br.y) - std::floor(tl.y))};
    if (r.w <= 0 || r.h <= 0) return false;
    recordClipped_ = true;
    recordClip_ = r;
    return true;
}

void SdlDrawer::drawImage(const Image& img, float alpha) {
    const Object& o = *img.object();
    Piece p;
    p.rect = worldRect(o);
    p.color = toSdl(img.color, alpha);
    if (img.sprite) p.texture = spriteTexture(*img.sprite, &p.texW, &p.texH);
    p.mirrorBy(o);
    const auto turns = turnsOf(o);
    p.turns = &turns;
    if (img.preserveAspect && p.texture && p.texW > 0 && p.texH > 0 && finiteRect(p.rect)) {
        const float aspect = static_cast<float>(p.texW) / static_cast<float>(p.texH);
        const Vec2 c = p.rect.center();
        if (p.rect.width / p.rect.height > aspect)
            p.rect.width = p.rect.height * aspect;
        else
            p.rect.height = p.rect.width / aspect;
        p.rect.x = c.x - p.rect.width / 2;
        p.rect.y = c.y - p.rect.height / 2;
    }
    if (img.type == Image::Type::Filled) {
        const float f = img.fillAmount();
        if (f <= 0) return;
        switch (img.fillMethod) {
            case Image::FillMethod::Horizontal:  // grows from the left edge (right when mirrored)
                if (p.flipX) p.rect.x += p.rect.width * (1 - f);
                p.rect.width *= f;
                p.u1 = f;
                break;
            case Image::FillMethod::Vertical:  // grows from the bottom edge (top when mirrored)
                if (p.flipY) p.rect.y += p.rect.height * (1 - f);
                p.rect.height *= f;
                p.v0 = 1 - f;
                break;
            case Image::FillMethod::Radial:
                if (f < 1) return drawRadial(p, f);
                break;
        }
    }
    if (!img.sprite && (img.cornerRadius > 0 || img.shadow > 0))
        return drawRounded(p, img.cornerRadius, img.shadow);
    drawPiece(p);
}

SdlDrawer::Cached* SdlDrawer::cornerTexture(int radius, int blur) {
    std::string key = "c" + std::to_string(radius) + "," + std::to_string(blur);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Cached c;
        if (SDL_Surface* s = shapes::roundedCorners(radius, blur)) fillFromSurface(c, s);
        // Filtering would blend each piece with the texels beyond its cut.
        if (c.texture) SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeNearest);
        it = cache_.emplace(std::move(key), c).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void SdlDrawer::drawRounded(const Piece& base, float radius, float shadow) {
    if (!finiteRect(base.rect)) return;
    const float toPx = target_.y / canvas_.y;
    auto nine = [&](Piece p, int radiusPx, int blurPx) {
        Cached* c = cornerTexture(radiusPx, blurPx);
        if (!c || !c->texture) return drawPiece(p);
        p.texture = c->texture;
        p.texW = c->w;
        p.texH = c->h;
        const Rect r = p.rect;
        // Each corner keeps its size in pixels unless the rectangle is too small for it.
        const float corner = std::min({(radiusPx + blurPx) / toPx, r.width / 2, r.height / 2});
        // Cuts on whole target pixels, so neighbouring pieces neither gap nor overlap.
        const float sx = target_.x / canvas_.x, sy = target_.y / canvas_.y;
        auto snapX = [&](float x) { return std::round(x * sx) / sx; };
        auto snapY = [&](float y) { return std::round(y * sy) / sy; };
        const float xs[4] = {snapX(r.x), snapX(r.x + corner), snapX(r.x + r.width - corner),
                             snapX(r.x + r.width)};
        const float ys[4] = {snapY(r.y + r.height), snapY(r.y + r.height - corner),
                             snapY(r.y + corner), snapY(r.y)};
        const float side = static_cast<float>(c->w);
        const float us[4] = {0, (radiusPx + blurPx) / side, (radiusPx + blurPx + 1) / side, 1};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                Piece q = p;
                q.rect = {xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]};
                if (!(q.rect.width > 0 && q.rect.height > 0)) continue;
                q.u0 = us[col], q.u1 = us[col + 1], q.v0 = us[row], q.v1 = us[row + 1];
                q.wholePixels = true;
                drawPiece(q);
            }
    };
    const int radiusPx = std::clamp(static_cast<int>(std::lround(radius * toPx)), 0, 128);
    if (shadow > 0) {
        // A soft dark copy, a little larger and lower, fading like the panel.
        const int blurPx = std::clamp(static_cast<int>(std::lround(shadow * toPx)), 1, 64);
        Piece s = base;
        const float grow = shadow * 0.5f;
        s.rect = {base.rect.x - grow, base.rect.y - shadow - grow, base.rect.width + 2 * grow,
                  base.rect.height + 2 * grow};
        s.color = {0, 0, 0, static_cast<Uint8>(base.color.a * 0.35f)};
        nine(s, radiusPx, blurPx);
    }
    nine(base, radiusPx, 1);
}

void SdlDrawer::drawRawImage(const TextureImage& img, float alpha) {
    Piece p;
    p.rect = worldRect(*img.object());
    p.color = toSdl(img.color, alpha);
    if (img.texture) p.texture = spriteTexture(*img.texture, &p.texW, &p.texH);
    p.mirrorBy(*img.object());
    const auto turns = turnsOf(*img.object());
    p.turns = &turns;
    drawPiece(p);
}

void SdlDrawer::drawText(const Text& text, float alpha) {
    if (text.text.empty()) return;
    const Object& o = *text.object();
    const Rect r = worldRect(o);
    if (!finiteRect(r)) return;
    const Vec2 signedScale = lossyScale(o);
    const Vec2 scale{std::abs(signedScale.x), std::abs(signedScale.y)};
    if (!(scale.x > 0 && scale.y > 0) || !std::isfinite(scale.x) || !std::isfinite(scale.y)) return;
    // Rendered at the unscaled size, so a pulsing label reuses one texture.
    const float px = target_.y / canvas_.y;
    auto toPx = [&](float size) {
        return static_cast<int>(std::lround(std::clamp(size * px, 1.0f, float(kMaxFontPx))));
    };
    const int fontPx = toPx(static_cast<float>(text.fontSize));
    const float pad = std::isfinite(text.padding) ? std::max(text.padding, 0.0f) : 0;
    const int boxW =
        std::max(1, static_cast<int>((r.width / scale.x - 2 * pad) * target_.x / canvas_.x));
    const int boxH = std::max(1, static_cast<int>((r.height / scale.y - 2 * pad) * px));
    const int minPx = text.minFontSize > 0
                          ? std::min(toPx(static_cast<float>(text.minFontSize)), fontPx)
                          : fontPx;
    const TextFit& fit = layouter_.fit(text.text, text.bold, fontPx, minPx, boxW, boxH, frame_);
    // The lines come broken already; the renderer only breaks at their ends.
    Cached* c = textTexture(fit.lines, fit.px, text.bold, 0, static_cast<int>(text.align),
                            text.color, text.outline);
    if (!c || !c->texture) return;
    Piece p;
    p.texture = c->texture;
    p.texW = c->w;
    p.texH = c->h;
    p.color = {255, 255, 255, toByte(text.color.a * alpha)};
    p.mirrorBy(o);
    // Texture size back in canvas units, scaled like the object.
    const float w = c->w * canvas_.x / target_.x * scale.x,
                h = c->h * canvas_.y / target_.y * scale.y;
    const float inset = pad * scale.x;
    float x = r.x + (r.width - w) / 2;
    if (text.align == Text::Align::Left) x = r.x + inset;
    if (text.align == Text::Align::Right) x = r.x + r.width - inset - w;
    p.rect = {x, r.y + (r.height - h) / 2, w, h};
    const auto turns = turnsOf(o);
    p.turns = &turns;
    drawPiece(p);
}

void SdlDrawer::drawGuiButton(const GuiButton& b) {
    clearClip();
    Piece edge;
    edge.rect = b.rect;
    edge.color = {20, 22, 28, 230};
    drawPiece(edge);
    Piece face;
    face.rect = {b.rect.x + 2, b.rect.y + 2, b.rect.width - 4, b.rect.height - 4};
    face.color = {70, 78, 96, 235};
    drawPiece(face);
    if (b.label.empty() || !finiteRect(b.rect)) return;
    const float px = target_.y / canvas_.y;
    const int fontPx = static_cast<int>(std::lround(
        std::clamp(std::min(24.0f, b.rect.height * 0.5f) * px, 1.0f, float(kMaxFontPx))));
    Cached* c = textTexture(b.label, fontPx, false,
                            std::max(1, static_cast<int>(b.rect.width * px)), 1, {1, 1, 1, 1});
    if (!c || !c->texture) return;
    Piece t;
    t.texture = c->texture;
    t.texW = c->w;
    t.texH = c->h;
    const float w = c->w * canvas_.x / target_.x, h = c->h * canvas_.y / target_.y;
    t.rect = {b.rect.x + (b.rect.width - w) / 2, b.rect.y + (b.rect.height - h) / 2, w, h};
    drawPiece(t);
}

void SdlDrawer::drawSprite(const SpriteView& sr, float alpha) {
    Piece p;
    p.rect = worldRect(*sr.object());
    p.color = toSdl(sr.color, alpha);
    if (sr.sprite) p.texture = spriteTexture(*sr.sprite, &p.texW, &p.texH);
    p.flipX = sr.flipX;
    p.mirrorBy(*sr.object());
    const auto turns = turnsOf(*sr.object());
    p.turns = &turns;
    drawPiece(p);
}

// A burst's particles as soft dots (or the burst's own picture), with its glow under them.
void SdlDrawer::drawParticleMarker(const ParticleEffect& fx, float alpha) {
    std::array<BurstParticle, ParticleEffect::kMaxParticles + 1> parts;
    const int n = fx.particlesNow(parts);
    if (n == 0) return;
    Piece dot, own;
    dot.texture = spriteTexture(*softDotSprite(), &dot.texW, &dot.texH);
    own = dot;
    if (fx.particleSprite) own.texture = spriteTexture(*fx.particleSprite, &own.texW, &own.texH);
    for (int i = 0; i < n; ++i) {
        const BurstParticle& b = parts[static_cast<size_t>(i)];
        Piece& p = b.glow ? dot : own;
        p.rect = {b.center.x - b.size / 2, b.center.y - b.size / 2, b.size, b.size};
        p.color = toSdl(b.color, alpha);
        drawPiece(p);
    }
}

namespace {
// The drawn canvas a graphic belongs to: its topmost ancestor with a canvas.
const Object* rootCanvasOf(const Object& o) {
    const Object* found = nullptr;
    for (const Object* at = &o; at; at = at->parent())
        if (at->getComponent<Canvas>()) found = at;
    return found;
}
}  // namespace

// Sprite renderers take their places in the draw order sorted by their own sorting order, among
// the sprites of the same canvas; other graphics keep theirs.
void SdlDrawer::sortSprites(std::vector<Drawable*>& order) {
    size_t begin = 0;
    while (begin < order.size()) {
        const Object* canvas = rootCanvasOf(*order[begin]->object());
        size_t end = begin + 1;
        while (end < order.size() && rootCanvasOf(*order[end]->object()) == canvas) ++end;
        std::vector<size_t> slots;
        std::vector<SpriteView*> sprites;
        for (size_t i = begin; i < end; ++i)
            if (auto* sr = dynamic_cast<SpriteView*>(order[i])) {
                slots.push_back(i);
                sprites.push_back(sr);
            }
        if (sprites.size() > 1) {
            std::stable_sort(sprites.begin(), sprites.end(),
                             [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
            for (size_t k = 0; k < slots.size(); ++k) order[slots[k]] = sprites[k];
        }
        begin = end;
    }
}

void SdlDrawer::evictStale() {
    layouter_.evict(frame_, textCacheFrames);
    evictPrepared();
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.transient && frame_ - it->second.lastUsed > textCacheFrames) {
            if (it->second.texture) destroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlDrawer::draw(World& world) {
    ++frame_;
    PixelTarget pixels(*this);
    damage_.begin();
    walk(world);
    replay(nullptr);
    damage_.reset();
    evictStale();
}

bool SdlDrawer::drawIfChanged(World& world) {
    ++frame_;
    PixelTarget pixels(*this);
    // One walk records what the frame draws; only what differs from the last frame is drawn
    // again, which spares the renderer filling every pixel of a mostly still screen.
    damage_.begin();
    walk(world);
    if (frameHash_ != frameSignature_) {
        frameSignature_ = frameHash_;
        damage_.reset();
    }
    const SDL_Rect whole{0, 0, static_cast<int>(std::lround(target_.x)),
                         static_cast<int>(std::lround(target_.y))};
    const std::vector<SDL_Rect>& regions = damage_.finish(whole);
    if (!regions.empty() && !keepsPixels_) replay(nullptr);
    if (!regions.empty() && keepsPixels_)
        for (const SDL_Rect& r : regions) replay(&r);
    evictStale();
    return !regions.empty();
}

SDL_Rect SdlDrawer::pieceBounds(const Piece& p) const {
    const Rect& r = p.rect;
    const Vec2 corners[4] = {
        {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec2& c : corners) {
        const Vec2 t =
            canvasToTarget(p.turns && !p.turns->empty() ? turn(c, *p.turns) : c, target_, canvas_);
        x0 = std::min(x0, t.x), y0 = std::min(y0, t.y);
        x1 = std::max(x1, t.x), y1 = std::max(y1, t.y);
    }
    // Far outside any target: kept within int range.
    static constexpr float kFar = 1e6f;
    auto px = [](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    const int left = px(std::floor(x0)), top = px(std::floor(y0));
    return {left, top, px(std::ceil(x1)) - left, px(std::ceil(y1)) - top};
}

void SdlDrawer::clearClip() {
    recordClipped_ = false;
}

void SdlDrawer::replay(const SDL_Rect* region) {
    region_ = region;
    const SDL_Color bg = toSdl(background);
    if (region) {
        SDL_RenderSetClipRect(renderer_, region);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        // Larger than the clip: a scaled fill and a scaled clip round their edges apart, and a
        // pixel left unfilled would take the pieces over it blended twice.
        const SDL_Rect over{region->x - 4, region->y - 4, region->w + 8, region->h + 8};
        SDL_RenderFillRect(renderer_, &over);
    } else {
        // Black bars outside the canvas, the background inside it.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        const SDL_FRect all{0, 0, target_.x, target_.y};
        SDL_RenderFillRectF(renderer_, &all);
    }
    // The clip last set, so runs of pieces under one clip set it once.
    bool clipped = region != nullptr;
    SDL_Rect clipNow = region ? *region : SDL_Rect{};
    for (const Op& op : ops_) {
        if (region && !SDL_HasIntersection(&op.bounds, region)) continue;
        SDL_Rect clip{};
        const bool clip1 = op.clipped || region;
        if (op.clipped && region) {
            if (!SDL_IntersectRect(&op.clip, region, &clip)) continue;
        } else if (op.clipped) {
            clip = op.clip;
        } else if (region) {
            clip = *region;
        }
        if (clip1 != clipped || (clip1 && !SDL_RectEquals(&clip, &clipNow))) {
            SDL_RenderSetClipRect(renderer_, clip1 ? &clip : nullptr);
            clipped = clip1;
            clipNow = clip;
        }
        execute(op);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    region_ = nullptr;
}

void SdlDrawer::walk(World& world) {
    drawn_ = 0;
    ops_.clear();
    opTurns_.clear();
    target_ = pixelTarget_.x > 0 && pixelTarget_.y > 0 ? pixelTarget_ : targetSize();
    canvas_ = canvasSize();
    if (!(canvas_.x > 0 && canvas_.y > 0)) canvas_ = target_;
    const SDL_Color bg = toSdl(background);
    // What the whole frame is drawn over; a change redraws everything.
    hash_ = kSignatureSeed;
    const float sizes[] = {target_.x, target_.y, canvas_.x, canvas_.y};
    mix(sizes, sizeof sizes);
    mix(&bg, sizeof bg);
    frameHash_ = hash_;
    recordClipped_ = false;

    World* outer = World::currentOrNull();
    world.makeCurrent();
    std::vector<Drawable*> order = world.service<PointerInput>().drawOrder();
    if (std::count_if(order.begin(), order.end(),
                      [](Drawable* g) { return dynamic_cast<SpriteView*>(g); }) > 1)
        sortSprites(order);
    for (Drawable* g : order) {
        if (!g || !g->isActiveAndEnabled()) continue;
        drawing_ = g;
        pieceIndex_ = 0;
        const Object& o = *g->object();
        const float alpha = groupAlpha(o);
        if (!(alpha > 0) || !(g->color.a > 0)) continue;
        if (!applyClip(o)) continue;
        look_ = shapes::buttonLookOf(o);
        if (auto* img = dynamic_cast<const Image*>(g))
            drawImage(*img, alpha);
        else if (auto* raw = dynamic_cast<const TextureImage*>(g))
            drawRawImage(*raw, alpha);
        else if (auto* text = dynamic_cast<const Text*>(g))
            drawText(*text, alpha);
        else if (auto* sprite = dynamic_cast<const SpriteView*>(g))
            drawSprite(*sprite, alpha);
        else if (auto* fx = dynamic_cast<const ParticleEffect*>(g))
            drawParticleMarker(*fx, alpha);
    }
    look_ = {};
    clearClip();
    drawing_ = &Gui::frameButtons();
    pieceIndex_ = 0;
    for (const GuiButton& b : Gui::frameButtons()) drawGuiButton(b);
    if (outer) outer->makeCurrent();
}

}  // namespace engine
