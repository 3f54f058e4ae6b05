#pragma once
// The on-screen log window that GameLog writes to.
#include "engine/object.h"

namespace Corvantis {

// Adds the "TKLogScrollView" window under the canvas: a dark panel over the lower third of the
// screen whose content (child 0) holds the log text (child 0 of the content). Inactive unless
// asked for; call it after the other panels so it draws over them.
void buildLogWindow(engine::Object* canvas, bool active);

}  // namespace Corvantis
