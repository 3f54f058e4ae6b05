#pragma once
// Draws the UI model into any SDL renderer: the window's, or a software renderer over an
// offscreen surface (tests, headless screenshots). Canvas space has y up; the target has y down.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/damage.h"
#include "engine/backend/shapes.h"
#include "engine/backend/text_layout.h"
#include "engine/rect_placement.h"
#include "engine/ui.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class World;
class SpriteView;
class ParticleEffect;
class GlyphPainter;

// Canvas point <-> target pixel (the renderer's logical size), y flipped.
Vec2 canvasToTarget(Vec2 canvasPoint, Vec2 targetSize, Vec2 canvas);
Vec2 targetToCanvas(Vec2 targetPoint, Vec2 targetSize, Vec2 canvas);

class SdlDrawer {
  public:
    // The renderer is not owned and must outlive the drawer (the textures belong to it).
    explicit SdlDrawer(SDL_Renderer* renderer);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Clears the target and draws every graphic of the world in draw order, then markers of
    // playing particle bursts and the immediate-mode buttons on top. Does not present.
    void draw(World& world);
    // Draws only what differs from the last frame drawn by this call; true when it drew. On a
    // target that keeps its pixels between frames (`keepsPixels`) only the changed regions are
    // drawn again; otherwise a changed frame is drawn whole.
    bool drawIfChanged(World& world);
    // The next drawIfChanged draws whatever it finds (the window was exposed or resized).
    void invalidate() { damage_.reset(); }
    // True for the software renderer, whose target is plain memory left as drawn.
    bool keepsPixels() const { return keepsPixels_; }
    void setKeepsPixels(bool keeps) { keepsPixels_ = keeps; }
    // The regions the last drawIfChanged drew (target pixels; empty when it drew nothing).
    const std::vector<SDL_Rect>& lastRegions() const { return damage_.regions(); }

    Color background{0.11f, 0.12f, 0.15f, 1};
    // Text textures unused for this many frames are freed (counters change every frame).
    int textCacheFrames = 120;

    // The size the canvas maps onto: the logical size when set, else the output size.
    Vec2 targetSize() const;
    bool fontAvailable() const;
    // What the last draw did, for tests and benchmarks.
    int lastDrawnCount() const { return drawn_; }
    size_t cachedTextures() const { return cache_.size(); }

    // The texture of a sprite: its PNG under content/ or a generated badge. Cached.
    SDL_Texture* spriteTexture(const Sprite& sprite, int* w = nullptr, int* h = nullptr);
    // A decoded picture's pixels, cached under its picture id.
    SDL_Texture* pictureTexture(const Sprite& sprite, int* w, int* h);
    // The pixel format of the software renderer's target, so textures and prepared copies share
    // its channel order (the renderer's fast blits need it). Read from the window when there is
    // one.
    void setTargetFormat(Uint32 format);
    size_t preparedCopies() const { return prepared_.size(); }
    // What paints glyph sprites; another font file drops the pictures painted so far.
    GlyphPainter& glyphs() { return *glyphs_; }
    void setPictureFont(const std::string& path);

  private:
    // Draws on window pixels for the life of a frame (see the .cpp).
    class PixelTarget {
      public:
        explicit PixelTarget(SdlDrawer& d);
        ~PixelTarget();
        PixelTarget(const PixelTarget&) = delete;
        PixelTarget& operator=(const PixelTarget&) = delete;

      private:
        SdlDrawer& d_;
        float sx_ = 1, sy_ = 1;
        bool scaled_ = false;
    };
    Vec2 pixelTarget_{};
    struct Cached {
        SDL_Texture* texture = nullptr;  // null: making it failed, do not retry
        int w = 0, h = 0;
        std::int64_t lastUsed = 0;
        bool transient = false;  // text: evicted when unused
    };
    struct Piece;
    // Uploads the surface into the entry and frees it (on the software renderer it is kept as
    // the source of prepared copies).
    void fillFromSurface(Cached& c, SDL_Surface* s);
    void destroyTexture(SDL_Texture* t);
    // Software renderer: a copy drawn stretched, tinted, faded or mirrored is prepared once at
    // its drawn size and look, so every blit of it is a plain one.
    struct PreparedKey {
        SDL_Texture* source;
        int x, y, w, h, toW, toH, flip;
        Uint32 tint;
        bool operator==(const PreparedKey&) const = default;
    };
    struct PreparedHash {
        size_t operator()(const PreparedKey& k) const;
    };
    struct Prepared {
        SDL_Texture* texture = nullptr;
        std::int64_t lastUsed = 0;
        std::int64_t pixels = 0;
    };
    static bool preparable(const SDL_FRect& dst);
    // Recording (draw_record.cpp): the walk turns each graphic into pieces and records them.
    // Nothing reaches the target here.
    struct Op;
    void recordFrame(World& world);
    static void sortSprites(std::vector<Drawable*>& order);
    bool applyClip(const Object& o);
    void clearClip();
    void recordImage(const Image& img, float alpha);
    void recordTextureImage(const TextureImage& img, float alpha);
    void recordText(const Text& text, float alpha);
    void recordGuiButton(const GuiButton& b);
    void recordSprite(const SpriteView& sprite, float alpha);
    void recordParticles(const ParticleEffect& fx, float alpha);
    // A rounded rectangle (and its shadow) cut from one corner texture in nine pieces.
    void recordRounded(const Piece& p, float radius, float shadow);
    void recordRadial(const Piece& p, float amount);
    // With the button look of the graphic being recorded, then as it is.
    void recordPiece(const Piece& p);
    void recordPieceAsIs(const Piece& p);
    void applyLook(Piece& p) const;
    void record(const Piece& p, float amount, bool whole);
    SDL_Rect pieceBounds(const Piece& p) const;
    void mix(const void* data, size_t n);
    void mixPiece(const Piece& p);
    // Regions (draw_regions.cpp): where a piece lands, whether a clip may cut it, and painting
    // the recorded frame whole (null) or inside one damaged region.
    struct Placement {
        SDL_FRect dst;
        SDL_Rect src;
    };
    Placement place(const Piece& p) const;
    bool clipSafe(const Piece& p) const;
    void paintRecorded(const SDL_Rect* region);
    // Blending (draw_blend.cpp): painting one recorded operation onto the target.
    void paintOp(const Op& op);
    void paintPiece(const Piece& p);
    void paintRadial(const Piece& p, float amount);
    // A copy through a prepared one on the software renderer; false: left to the renderer's own.
    bool paintPrepared(const Piece& p, SDL_Rect src, const SDL_FRect& dst, int flip);
    SDL_Texture* preparedCopy(const PreparedKey& key, SDL_Surface* source);
    void evictPrepared();
    // Textures (sdl_draw.cpp).
    Cached* cornerTexture(int radius, int blur);
    Cached* textTexture(const std::string& text, int px, bool bold, int wrapPx, int align,
                        Color color, Color outline = {0, 0, 0, 0});
    SDL_Surface* makeBadge(const Sprite& sprite);
    SDL_Surface* paintGlyph(const Sprite& sprite);
    TTF_Font* font(int px, bool bold);
    void evictStale();

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Cached> cache_;
    struct Source {
        SDL_Surface* surface;
        int prepared;  // copies prepared from it
    };
    std::unordered_map<SDL_Texture*, Source> sources_;
    std::unordered_map<PreparedKey, Prepared, PreparedHash> prepared_;
    std::int64_t preparedPixels_ = 0;
    Uint32 preparedFormat_ = SDL_PIXELFORMAT_ARGB8888;
    std::unordered_map<int, TTF_Font*> fonts_;  // px * 2 + bold
    std::unique_ptr<GlyphPainter> glyphs_;
    std::int64_t frame_ = 0;
    std::uint64_t hash_ = 0;
    // Damage tracking: who is drawing (the key of its pieces), the clip its pieces are recorded
    // under, the region being drawn again and the frame's size and background.
    DamageTracker damage_;
    const void* drawing_ = nullptr;
    std::uint64_t pieceIndex_ = 0;
    bool recordClipped_ = false;
    SDL_Rect recordClip_{};
    const SDL_Rect* region_ = nullptr;  // being painted
    std::vector<Op> ops_;
    std::vector<float> opTurns_;  // pivot x, pivot y, radians of each op's turns
    std::uint64_t frameHash_ = 0, frameSignature_ = 0;
    bool keepsPixels_ = false;
    bool software_ = false;  // the software renderer: prepared copies and kept sources
    int drawn_ = 0;
    bool ttfReady_ = false;
    bool fontFailed_ = false;
    Vec2 target_, canvas_;
    TextLayouter layouter_;
    shapes::ButtonLook look_;  // of the graphic being drawn
};

}  // namespace engine
