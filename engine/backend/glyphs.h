#pragma once
// Pictures painted from the colour picture font: the glyph at the font's bitmap size, fitted
// into the sprite's box keeping its aspect, over an optional rounded backdrop, with an optional
// corner badge. The drawer caches what this paints; nothing here runs per frame.
#include <SDL.h>

#include <string>

#include "engine/ui.h"

typedef struct _TTF_Font TTF_Font;

#ifndef CORVANTIS_PICTURE_FONT
#define CORVANTIS_PICTURE_FONT "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
#endif

namespace engine {

class GlyphPainter {
  public:
    // The one size the font's colour bitmaps come in; other sizes are scaled from it.
    static constexpr int kBitmapSize = 109;

    explicit GlyphPainter(std::string fontPath = CORVANTIS_PICTURE_FONT);
    ~GlyphPainter();
    GlyphPainter(const GlyphPainter&) = delete;
    GlyphPainter& operator=(const GlyphPainter&) = delete;

    const std::string& fontPath() const { return path_; }
    // Opens the font on first use. False when it cannot, with one warning line for the
    // painter's whole life (pictures then fall back to badges).
    bool ready();
    // Whether the font has a glyph for the code point (false when the font is missing).
    bool provides(char32_t codePoint);
    // The sprite's picture at its width x height (RGBA), or null when the font is missing or
    // lacks the glyph. `badgeFont` draws the badge's text (no badge when null).
    SDL_Surface* paint(const Sprite& sprite, TTF_Font* badgeFont);

  private:
    std::string path_;
    TTF_Font* font_ = nullptr;
    bool tried_ = false;
    bool ttf_ = false;
};

// Area-averaged resize of an RGBA32 surface into `dst` (RGBA32) at the rectangle `at`, blended
// over what is there. Averaging with alpha weights keeps edges free of dark fringes.
void blendScaled(SDL_Surface* src, SDL_Surface* dst, SDL_Rect at);

}  // namespace engine
