/*
 * Turns sprites, text and rounded corners into cached textures, and runs the frame that records
 * and paints them. Each texture getter builds a string key, makes the texture on a miss and stamps
 * the entry with the current frame, which is what eviction measures age by. A first letter in the
 * key (s, p, t or c) keeps the kinds apart in the one cache. On the software renderer a converted
 * surface is kept beside each texture, and destroyTexture releases it along with the copies
 * prepared from it. A failed texture is cached as null, so it is not attempted again on each
 * frame.
 */
#include "engine/backend/sdl_draw.h"
#include "engine/backend/draw_parts.h"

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
using namespace draw_parts;
namespace {

// Eight hex digits in r, g, b, a order, so the part has a fixed length inside a key: opaque orange
// (255, 128, 0) gives "ff8000ff".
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

// Derives the bold file from the regular one, DejaVuSans.ttf becoming DejaVuSans-Bold.ttf. Empty
// when the path has no ".ttf" or the file does not exist; font() then thickens the regular face
// instead.
std::string boldFontPath() {
    std::string path = CORVANTIS_FONT;
    const auto dot = path.rfind(".ttf");
    if (dot == std::string::npos) return {};
    path.insert(dot, "-Bold");
    return std::filesystem::exists(path) ? path : std::string();
}

}  // namespace

// On a 540x960 canvas and a 1080x1920 target, (100, 60) scales by 2 and flips to (200, 1800). A
// canvas side of zero uses scale 1 rather than dividing by it.
Vec2 canvasToTarget(Vec2 p, Vec2 target, Vec2 canvas) {
    const float sx = canvas.x > 0 ? target.x / canvas.x : 1,
                sy = canvas.y > 0 ? target.y / canvas.y : 1;
    return {p.x * sx, (canvas.y - p.y) * sy};
}

// The inverse of canvasToTarget: y is scaled first and then flipped, so (200, 1800) in the same
// setup returns to (100, 60).
Vec2 targetToCanvas(Vec2 p, Vec2 target, Vec2 canvas) {
    const float sx = target.x > 0 ? canvas.x / target.x : 1,
                sy = target.y > 0 ? canvas.y / target.y : 1;
    return {p.x * sx, canvas.y - p.y * sy};
}
// The layouter gets its fonts through a callback into font(), so measuring and drawing share the
// same open fonts. Without a window the prepared format stays at its default until setTargetFormat
// is called.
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

// Cached textures go first, because destroyTexture also frees their kept surfaces and prepared
// copies. The fonts and the glyph painter, which holds a font of its own, must be gone before
// TTF_Quit.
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
        // Only sprite keys carry "|g" as a marker; the test for 's' spares text entries whose own
        // words happen to contain it.
        if (it->first.find("|g") != std::string::npos && it->first[0] == 's') {
            if (it->second.texture) destroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    glyphs_ = std::make_unique<GlyphPainter>(path);
    // The screen still shows the old pictures, so the next drawIfChanged must not skip the frame.
    invalidate();
}

SDL_Surface* SdlDrawer::paintGlyph(const Sprite& sprite) {
    const int side = std::min(sprite.width, sprite.height);
    TTF_Font* badgeFont =
        sprite.badge.empty() ? nullptr : font(std::max(8, static_cast<int>(side * 0.22f)), true);
    SDL_Surface* s = glyphs_->paint(sprite, badgeFont);
    // A null picture with a ready font means the glyph is lacking; a font that cannot open has its
    // own single warning in ready().
    if (!s && glyphs_->ready())
        Console::warning("draw: the picture font has no glyph for " + sprite.name +
                         ", drawn as a badge");
    return s;
}

Vec2 SdlDrawer::targetSize() const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    // SDL reports a logical size of 0x0 when none is set.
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
    // With no logical size, or a scale of exactly 1, there is nothing to set aside, and the
    // destructor then has nothing to restore.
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

// The fonts stay owned by fonts_, so callers must not close them. One size that cannot be opened
// sets fontFailed_, which turns off text at every size and keeps the error to a single line.
TTF_Font* SdlDrawer::font(int px, bool bold) {
    if (!ttfReady_ || fontFailed_) return nullptr;
    px = std::clamp(px, 1, kMaxFontPx);
    // Regular and bold of one size get neighbouring keys: 20 px is 40 regular and 41 bold.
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

// The entry returned stays at its address when the map grows, but is gone once evicted, so it
// should not be held across frames.
SdlDrawer::Cached* SdlDrawer::textTexture(const std::string& text, int px, bool bold, int wrapPx,
                                          int align, Color color, Color outline) {
    // Leaving alpha out of the key also lets a fading text reuse one texture instead of making one
    // per step.
    color.a = 1;  // alpha is applied when drawing
    std::string key = "t" + std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrapPx) + "," +
                      std::to_string(align) + colorKey(color) +
                      (outline.a > 0 ? "o" + colorKey(outline) : std::string()) + "|" + text;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Cached c;
        c.transient = true;
        if (TTF_Font* f = font(px, bold)) {
            // Alignment is state on the shared font, so it is set before each rendering and not
            // just when the font is opened.
            TTF_SetFontWrappedAlign(f, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_CENTER);
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
                f, text.c_str(), toSdl(color), static_cast<Uint32>(std::max(wrapPx, 0)));
            // The outline is a twelfth of the font size, rounded, and at least 1 px: 24 px text
            // gets 2, 30 px text gets 3.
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

// Takes ownership of `s` on every path. The size is recorded even when no texture can be made, and
// the texture then stays null.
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
            // With blending off, a blit from the kept surface copies its pixels, alpha included,
            // instead of mixing them into the destination.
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

// Prepared copies are keyed by the source's pointer, and SDL may hand the same address to a later
// texture; copies left behind would then be taken for copies of the new one.
void SdlDrawer::destroyTexture(SDL_Texture* t) {
    if (auto it = sources_.find(t); it != sources_.end()) {
        SDL_FreeSurface(it->second.surface);
        // The count only decides whether prepared_ needs scanning at all; a texture with no copies
        // skips the walk.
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
// Paints a rounded rectangle with a darker border and a centred label. The caller owns the
// surface; a label that cannot be drawn still leaves the plain badge.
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
            // In a 100x100 badge the radius is 22. The left edge's middle pixel gives 21.5 - 22 =
            // -0.5, full cover; the corner pixel gives about 30.4 - 22 = 8.4, no cover; a centre
            // pixel gives -49.5.
            const float dist = std::sqrt(qx * qx + qy * qy) + inner - radius;
            // Cover falls from 1 to 0 across the one pixel around the edge, which smooths the
            // outline.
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
    // Sizes shrink by a sixth, rounding down (42, 35, 29, 24 and so on), until the label takes at
    // most 84% of the width. If none fits, the smallest size tried is used and the blit cuts the
    // rest. A badge under 15 px high starts below 6 and gets no label.
    while (px >= 6) {
        f = font(px, true);
        if (!f) break;
        if (TTF_SizeUTF8(f, sprite.label.c_str(), &tw, &th) == 0 && tw <= w * 0.84f) break;
        px = px * 5 / 6;
    }
    if (!f) return s;
    // The first pass is the translucent black shadow, shifted down and right; the white text must
    // come second to lie on top.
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

// A glyph is painted, other names are looked up as given and then with ".png", and whatever fails
// ends as a badge. The size returned is the texture's, which for a loaded file can differ from the
// sprite's.
SDL_Texture* SdlDrawer::spriteTexture(const Sprite& sprite, int* w, int* h) {
    if (sprite.pixels) return pictureTexture(sprite, w, h);
    // Size, colour and label are part of the key because a generated badge depends on them.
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

// The key is the picture id alone: changed pixels under an id already cached are not seen, so new
// content needs a new id.
SDL_Texture* SdlDrawer::pictureTexture(const Sprite& sprite, int* w, int* h) {
    std::string key = "p" + std::to_string(sprite.pictureId);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Cached c;
        const auto expected =
            static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4;
        SDL_Surface* s = nullptr;
        // The buffer must be exactly width * height * 4 bytes, 8192 for 64x32; otherwise SDL would
        // read past its end or show skewed rows, so a badge stands in.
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
// One texture serves every rectangle with this radius and blur, whatever its size, because the
// pieces are cut from it when recording.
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
void SdlDrawer::evictStale() {
    layouter_.evict(frame_, textCacheFrames);
    evictPrepared();
    for (auto it = cache_.begin(); it != cache_.end();) {
        // With a limit of 120, text last used in frame 10 survives frame 130 and is freed in frame
        // 131. Sprites, pictures and corners are not transient and stay.
        if (it->second.transient && frame_ - it->second.lastUsed > textCacheFrames) {
            if (it->second.texture) destroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlDrawer::draw(World& world) {
    // The counter moves first so that everything touched while recording is stamped with this
    // frame.
    ++frame_;
    PixelTarget pixels(*this);
    damage_.begin();
    recordFrame(world);
    paintRecorded(nullptr);
    // Forgets this frame for comparison, so a later drawIfChanged draws whatever it finds.
    damage_.reset();
    evictStale();
}
}  // namespace engine
