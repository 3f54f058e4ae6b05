#pragma once
// The container of the achievement rows: stacks its active children top to bottom in child
// order, each as wide as the container and as tall as it already is, and grows the container to
// their total height so a scroll view above it reaches every row.
#include "engine/layout.h"

namespace Corvantis {

class AchievementListLayout
    : public engine::ComponentOf<AchievementListLayout, engine::LayoutBase> {
  public:
    float spacing = 10;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace Corvantis
