#pragma once
// The board's grid: equal cells for the slot children, with a designer table of breakpoint rows
// that changes the grid's shape and cell size as the board grows. The same table sizes every
// crate and unit piece and the unit pictures inside them.
#include <vector>

#include "engine/layout.h"
#include "engine/rect_placement.h"

namespace Corvantis {

enum class Corner : int { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class Axis : int { Horizontal = 0, Vertical = 1 };
enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

// One breakpoint row: applies to boards of up to validChildCount slots.
struct LayoutClass {
    int validChildCount = 0;
    Axis axis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 1;
    engine::Vec2 cellSize{100, 100};  // its width is also the size of crates and unit pieces
    engine::Vec2 itemSize{100, 100};  // its width is the size of a unit's picture
};

class CustomGridLayout : public engine::ComponentOf<CustomGridLayout, engine::LayoutBase> {
  public:
    static inline engine::Handle<CustomGridLayout> instance;

    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    engine::Vec2 m_CellSize{100, 100};
    engine::Vec2 m_Spacing{0, 0};
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
    std::vector<LayoutClass> layoutClass;

    // The row in force, or null until a row has matched.
    const LayoutClass* currentLayoutClass() const;

    // Each setter stores the value and asks for a new layout only when it changed.
    Corner startCorner() const { return m_StartCorner; }
    void setStartCorner(Corner v) { setProperty(m_StartCorner, v); }
    Axis startAxis() const { return m_StartAxis; }
    void setStartAxis(Axis v) { setProperty(m_StartAxis, v); }
    engine::Vec2 cellSize() const { return m_CellSize; }
    void setCellSize(engine::Vec2 v) { setProperty(m_CellSize, v); }
    engine::Vec2 spacing() const { return m_Spacing; }
    void setSpacing(engine::Vec2 v) { setProperty(m_Spacing, v); }
    Constraint constraint() const { return m_Constraint; }
    void setConstraint(Constraint v) { setProperty(m_Constraint, v); }
    int constraintCount() const { return m_ConstraintCount; }
    void setConstraintCount(int v);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // Chooses and applies the row in force for the current number of layout children.
    void CheckLayoutClass();
    // Axis 0 sizes the children, axis 1 places them.
    void SetCellsAlongAxis(int axis);

    // Square sizes from the first row that covers the number of slots in use; (0, 0) when none
    // does.
    engine::Vec2 GetBoxSize() const;
    engine::Vec2 GetElementSize() const;
    engine::Vec2 GetBoxSize(int slotCount) const;
    engine::Vec2 GetElementSize(int slotCount) const;
    // The sizes of the running board layout, or (0, 0) without one.
    static engine::Vec2 CURRENT_BOXSIZE();
    static engine::Vec2 CURRENT_ELEMENTSIZE();

    void onCreate() override;
    void onDestroy() override;

  private:
    const LayoutClass* rowFor(int slotCount) const;
    int cellsFitting(float size, int padding, float spacing, float cell) const;
    int currentLayoutClass_ = -1;  // index into layoutClass
};

}  // namespace Corvantis
