#pragma once
// Soft shapes of the window's look: rounded panels and their shadows, outlined text and the
// pressed or disabled look of a button. Pixels only; the drawer decides where they go.
#include <SDL.h>

#include "engine/object.h"

namespace engine::shapes {

// A white square of 2 * (radius + blur) + 1 pixels whose corners are rounded by radius + blur,
// its edge fading out over `blur` pixels (1 or less: a plain anti-aliased edge). Cut in nine, it
// draws a rounded rectangle of any size from one texture. Null when SDL is out of memory.
SDL_Surface* roundedCorners(int radius, int blur);

// The glyphs over an edge `px` wide in `edge` colour; takes ownership of `glyphs` and returns a
// new surface `2 * px` larger each way (the input itself when px < 1 or on failure).
SDL_Surface* outlined(SDL_Surface* glyphs, int px, SDL_Color edge);

// How a graphic inside a button draws: smaller and darker while held, greyed when the button
// is switched off.
struct ButtonLook {
    bool held = false;
    bool disabled = false;
    Vec2 centre{0, 0};  // the button's centre in canvas space
    bool plain() const { return !held && !disabled; }
};
// The look from the nearest button on the object or above it.
ButtonLook buttonLookOf(const Object& o);

inline constexpr float kHeldScale = 0.94f;
inline constexpr float kHeldShade = 0.78f;

}  // namespace engine::shapes
