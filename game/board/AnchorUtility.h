#pragma once
// Anchor and pivot presets for UI rectangles, used to centre pictures and elements in their cells.
#include <cstdint>

#include "engine/rect_placement.h"

namespace Corvantis {

enum class AnchorPreset : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottonCenter = 7,
    BottomRight = 8,
    BottomStretch = 9,  // no anchors of its own: only the position is set
    VertStretchLeft = 10,
    VertStretchRight = 11,
    VertStretchCenter = 12,
    HorStretchTop = 13,
    HorStretchMiddle = 14,
    HorStretchBottom = 15,
    StretchAll = 16,
};

enum class PivotPreset : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

class AnchorUtility {
  public:
    // Puts the rectangle at (offsetX, offsetY) from its anchors, then sets the preset's anchors;
    // a value outside the presets leaves the anchors alone.
    static void SetAnchor(engine::RectPlacement& source, AnchorPreset allign, int offsetX,
                          int offsetY);
    // A value outside the presets leaves the pivot alone.
    static void SetPivot(engine::RectPlacement& source, PivotPreset preset);
};

}  // namespace Corvantis
