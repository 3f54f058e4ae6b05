#pragma once
// Pictures for effects, made once by our own code: a soft round dot for particles and glows, a
// four-pointed sparkle, and a star of soft rays to turn slowly behind a reward. White with
// alpha, so the graphic's colour tints them; the window scales them smoothly.
#include "engine/ui.h"

namespace engine {

SpriteRef softDotSprite();
SpriteRef sparkleSprite();
SpriteRef softRaysSprite();

}  // namespace engine
