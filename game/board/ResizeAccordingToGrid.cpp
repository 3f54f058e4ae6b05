/*
 * Centres pivot and anchor first, so the zero anchored position means the parent's middle; the
 * size is read afresh at each enabling.
 */
#include "game/board/ResizeAccordingToGrid.h"

#include "engine/ui.h"
#include "game/board/AnchorUtility.h"
#include "game/board/CustomGridLayout.h"

namespace Corvantis {

void ResizeAccordingToGrid::onEnable() {
    engine::Object& o = *object();
    AnchorUtility::SetPivot(o.rect(), PivotPreset::MiddleCenter);
    AnchorUtility::SetAnchor(o.rect(), AnchorPreset::MiddleCenter, 0, 0);
    engine::setRectSize(o, CustomGridLayout::CURRENT_ELEMENTSIZE());
    o.rect().anchoredPosition = {0, 0};
}

}  // namespace Corvantis
