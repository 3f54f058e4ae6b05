#pragma once
// A row of equal cells across the object's width, one per active child in child order: each
// child keeps its own size (narrowed to its cell less the spacing) and sits in its cell's middle,
// so hiding a child closes its gap.
#include "engine/layout.h"

namespace engine {

class RowLayout : public ComponentOf<RowLayout, LayoutBase> {
  public:
    float spacing = 8;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace engine
