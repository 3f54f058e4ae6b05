/*
 * Sets each child's x and width in the horizontal pass, then centres it within the padded height
 * in the vertical one.
 */
#include "engine/row_layout.h"

#include <algorithm>

#include "engine/ui.h"

namespace engine {

void RowLayout::SetLayoutHorizontal() {
    const auto& children = rectChildren();
    if (children.empty()) return;
    const Padding pad = padding();
    const float inner = std::max(0.0f, width() - static_cast<float>(pad.horizontal()));
    const float cell = inner / static_cast<float>(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        Object& c = *children[i];
        // With 400 inside the padding, 4 children and spacing 8, a cell is 100 and a child at most
        // 92; a 60-wide child at index 1 starts 120 past the left padding.
        const float w = std::clamp(rectSize(c).x, 0.0f, std::max(0.0f, cell - spacing));
        const float x =
            static_cast<float>(pad.left) + cell * static_cast<float>(i) + (cell - w) / 2;
        SetChildAlongAxis(c, 0, x, w);
    }
}

void RowLayout::SetLayoutVertical() {
    const Padding pad = padding();
    const float inner = std::max(0.0f, height() - static_cast<float>(pad.vertical()));
    for (Object* c : rectChildren()) {
        const float h = std::min(rectSize(*c).y, inner);
        SetChildAlongAxis(*c, 1, static_cast<float>(pad.top) + (inner - h) / 2, h);
    }
}

}  // namespace engine
