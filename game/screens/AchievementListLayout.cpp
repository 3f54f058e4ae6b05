#include "game/screens/AchievementListLayout.h"

#include "engine/ui.h"

namespace Corvantis {

void AchievementListLayout::SetLayoutHorizontal() {
    const engine::Padding pad = padding();
    const float w = width() - static_cast<float>(pad.horizontal());
    for (engine::Object* row : rectChildren())
        SetChildAlongAxis(*row, 0, static_cast<float>(pad.left), w > 0 ? w : 0);
}

void AchievementListLayout::SetLayoutVertical() {
    const engine::Padding pad = padding();
    float y = static_cast<float>(pad.top);
    bool first = true;
    for (engine::Object* row : rectChildren()) {
        if (!first) y += spacing;
        first = false;
        const float h = engine::rectSize(*row).y;
        SetChildAlongAxis(*row, 1, y, h);
        y += h;
    }
    // Only the height changes, and only a change of children marks the group dirty, so this
    // does not feed back into the next pass.
    object()->rect().sizeOffset.y = y + static_cast<float>(pad.bottom);
}

}  // namespace Corvantis
