/*
 * Arranges child objects in a grid whose cell size, axis and constraint come from the table row
 * matching the number of children, and tells the cell or item size for a given slot count. The
 * horizontal methods belong before the vertical ones: the horizontal step sizes the children, and
 * the vertical step places them on both axes. The pass methods pick the row again before using it,
 * as the child count may have changed. The static getters go through the shared instance and give
 * zero without one.
 */
#include "game/board/CustomGridLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"

namespace Corvantis {

namespace {

constexpr int kUnbounded = std::numeric_limits<int>::max();

// A count from a float, clamped into int so that huge or odd sizes cannot overflow.
int toCount(double v) {
    // Casting NaN or an out-of-range double to int is undefined, so these cases are settled before
    // the cast.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(kUnbounded)) return kUnbounded;
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// ceiling(n / d - 0.001), at least 1 so it can serve as a divisor.
int ceilCount(int n, int d) {
    // The 0.001 stops a quotient rounded just above a whole number from adding a line: 6 / 3 stays
    // 2, while 7 / 3 still becomes 3.
    return std::max(1, toCount(std::ceil(static_cast<float>(n) / static_cast<float>(d) - 0.001f)));
}

// ceiling(n / d), at least 1.
int ceilDiv(int n, int d) {
    return std::max(1, toCount(std::ceil(static_cast<float>(n) / static_cast<float>(d))));
}

}  // namespace

void CustomGridLayout::onCreate() {
    engine::LayoutBase::onCreate();
    instance = this;
}

void CustomGridLayout::onDestroy() {
    engine::releaseInstance(instance, this);
    engine::LayoutBase::onDestroy();
}

const LayoutClass* CustomGridLayout::currentLayoutClass() const {
    // An index outside the table means no row applies, and the grid keeps its present settings.
    if (currentLayoutClass_ < 0 || static_cast<size_t>(currentLayoutClass_) >= layoutClass.size())
        return nullptr;
    return &layoutClass[static_cast<size_t>(currentLayoutClass_)];
}

void CustomGridLayout::setConstraintCount(int v) {
    // The count later serves as a divisor and a modulus, so a row's 0 is raised to 1.
    setProperty(m_ConstraintCount, std::max(1, v));
}

// Takes the first row large enough, so rows must go up: with rows for 6 and 12, 7 children take
// the second. If none is large enough, the index stays and the earlier row remains in force.
void CustomGridLayout::CheckLayoutClass() {
    const size_t n = rectChildren().size();
    for (size_t i = 0; i < layoutClass.size(); ++i)
        if (layoutClass[i].validChildCount >= 0 &&
            static_cast<size_t>(layoutClass[i].validChildCount) >= n) {
            currentLayoutClass_ = static_cast<int>(i);
            break;
        }
    if (const LayoutClass* row = currentLayoutClass()) {
        setConstraintCount(row->constraintCount);
        setConstraint(row->constraint);
        setCellSize(row->cellSize);
        setStartAxis(row->axis);
    }
}

// Cells that fit along a size; a cell plus spacing of 0 or less fits without bound.
int CustomGridLayout::cellsFitting(float size, int padding, float spacing, float cell) const {
    const float step = cell + spacing;
    if (step <= 0) return kUnbounded;
    // The added spacing stands for the gap the last cell lacks: (520 + 10) / 130 gives 4 cells of
    // 120 with spacing 10. At least one cell is reported even when none fits.
    return std::max(
        1, toCount(std::floor((size - static_cast<float>(padding) + spacing + 0.001f) / step)));
}

void CustomGridLayout::CalculateLayoutInputHorizontal() {
    CheckLayoutClass();  // still counts the children of the previous pass
    engine::LayoutBase::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(rectChildren().size());
    if (n == 0) return;
    const int c = m_ConstraintCount;
    int minColumns = 0, preferredColumns = 0;
    switch (m_Constraint) {
        case Constraint::FixedColumnCount:
            minColumns = preferredColumns = c;
            break;
        case Constraint::FixedRowCount:
            minColumns = preferredColumns = ceilCount(n, c);
            break;
        case Constraint::Flexible:
            minColumns = 1;
            // Aims for a roughly square grid: 7 children prefer 3 columns.
            preferredColumns = toCount(std::ceil(std::sqrt(static_cast<double>(n))));
            break;
    }
    const float step = m_CellSize.x + m_Spacing.x;
    const float pad = static_cast<float>(padding().horizontal());
    // Each step includes a spacing, so the one after the last column is taken off again.
    SetLayoutInputForAxis(pad + step * static_cast<float>(minColumns) - m_Spacing.x,
                          pad + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1, 0);
}

void CustomGridLayout::CalculateLayoutInputVertical() {
    // The horizontal pass chose its row from the earlier child count; picking again makes the
    // height follow the present one.
    CheckLayoutClass();
    const int n = static_cast<int>(rectChildren().size());
    if (n == 0) return;
    const int c = m_ConstraintCount;
    int rows = 0;
    switch (m_Constraint) {
        case Constraint::FixedColumnCount:
            rows = ceilCount(n, c);
            break;
        case Constraint::FixedRowCount:
            rows = c;
            break;
        case Constraint::Flexible: {
            // Depends on the current width, so the width must be settled before the height is
            // asked for.
            const int fit =
                cellsFitting(width(), padding().horizontal(), m_Spacing.x, m_CellSize.x);
            rows = toCount(std::ceil(static_cast<float>(n) / static_cast<float>(fit)));
            break;
        }
    }
    const float size = static_cast<float>(padding().vertical()) +
                       (m_CellSize.y + m_Spacing.y) * static_cast<float>(rows) - m_Spacing.y;
    SetLayoutInputForAxis(size, size, -1, 1);
}

void CustomGridLayout::SetLayoutHorizontal() {
    CheckLayoutClass();
    SetCellsAlongAxis(0);
}

void CustomGridLayout::SetLayoutVertical() {
    CheckLayoutClass();
    SetCellsAlongAxis(1);
}

void CustomGridLayout::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;

    // Positions wait for the vertical step, because a flexible grid needs both the width and the
    // height to count its cells.
    if (axis == 0) {
        for (engine::Object* child : children) {
            auto& r = child->rect();
            r.anchorMin = r.anchorMax = {0, 1};
            r.sizeOffset = m_CellSize;
        }
        return;
    }

    int cellsX = 1, cellsY = 1;
    switch (m_Constraint) {
        case Constraint::FixedColumnCount:
            cellsX = m_ConstraintCount;
            cellsY = ceilCount(n, cellsX);
            break;
        case Constraint::FixedRowCount:
            cellsY = m_ConstraintCount;
            cellsX = ceilCount(n, cellsY);
            break;
        case Constraint::Flexible:
            cellsX = cellsFitting(width(), padding().horizontal(), m_Spacing.x, m_CellSize.x);
            cellsY = cellsFitting(height(), padding().vertical(), m_Spacing.y, m_CellSize.y);
            break;
    }

    const bool horizontal = m_StartAxis == Axis::Horizontal;
    const int cellsPerMainAxis = horizontal ? cellsX : cellsY;
    int columnsUsed, rowsUsed;
    if (horizontal) {
        // The block shrinks to the cells really used, so that alignment works on them: room for 5
        // columns but 3 children gives 3 columns and 1 row.
        columnsUsed = std::clamp(cellsX, 1, n);
        rowsUsed = std::clamp(cellsY, 1, ceilDiv(n, cellsX));
    } else {
        rowsUsed = std::clamp(cellsY, 1, n);
        // The same with the axes swapped: columns fill top to bottom, and their number follows
        // from the children per column.
        columnsUsed = std::clamp(cellsX, 1, ceilDiv(n, cellsY));
    }

    const float requiredX = static_cast<float>(columnsUsed) * m_CellSize.x +
                            static_cast<float>(columnsUsed - 1) * m_Spacing.x;
    const float requiredY = static_cast<float>(rowsUsed) * m_CellSize.y +
                            static_cast<float>(rowsUsed - 1) * m_Spacing.y;
    const float startX = GetStartOffset(0, requiredX);
    const float startY = GetStartOffset(1, requiredY);

    const bool flipColumns =
        m_StartCorner == Corner::UpperRight || m_StartCorner == Corner::LowerRight;
    const bool flipRows = m_StartCorner == Corner::LowerLeft || m_StartCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int column, row;
        if (horizontal) {
            // With 4 cells per line, child 6 lands in column 2, row 1; on the vertical axis it is
            // column 1, row 2.
            column = i % cellsPerMainAxis;
            row = i / cellsPerMainAxis;
        } else {
            column = i / cellsPerMainAxis;
            row = i % cellsPerMainAxis;
        }
        // Mirrors within the used block, not the whole rectangle: of 4 columns, column 0 becomes
        // 3.
        if (flipColumns) column = columnsUsed - 1 - column;
        if (flipRows) row = rowsUsed - 1 - row;
        engine::Object& child = *children[static_cast<size_t>(i)];
        SetChildAlongAxis(child, 0,
                          startX + (m_CellSize.x + m_Spacing.x) * static_cast<float>(column),
                          m_CellSize.x);
        SetChildAlongAxis(child, 1, startY + (m_CellSize.y + m_Spacing.y) * static_cast<float>(row),
                          m_CellSize.y);
    }
}

// Unlike CheckLayoutClass, this keeps no earlier row: a count beyond the last row gives null, and
// the size getters then return zero.
const LayoutClass* CustomGridLayout::rowFor(int slotCount) const {
    for (const LayoutClass& row : layoutClass)
        if (row.validChildCount >= slotCount) return &row;
    return nullptr;
}

engine::Vec2 CustomGridLayout::GetBoxSize(int slotCount) const {
    const LayoutClass* row = rowFor(slotCount);
    // The square is built from the width alone: a cell of 120 by 150 gives 120 by 120.
    return row ? engine::Vec2{row->cellSize.x, row->cellSize.x} : engine::Vec2{0, 0};
}

engine::Vec2 CustomGridLayout::GetElementSize(int slotCount) const {
    const LayoutClass* row = rowFor(slotCount);
    return row ? engine::Vec2{row->itemSize.x, row->itemSize.x} : engine::Vec2{0, 0};
}

namespace {
int slotsInUse() {
    GameData* data = DataProvider::data();
    // Without game data the count is 0, which matches the first row with a non-negative count.
    return data ? data->maxGridSlots() : 0;
}
}  // namespace

engine::Vec2 CustomGridLayout::GetBoxSize() const {
    return GetBoxSize(slotsInUse());
}
engine::Vec2 CustomGridLayout::GetElementSize() const {
    return GetElementSize(slotsInUse());
}

engine::Vec2 CustomGridLayout::CURRENT_BOXSIZE() {
    CustomGridLayout* layout = instance.get();
    // Callers must cope with a zero size when no layout exists; CoinPopUp scales its rise by this
    // width.
    return layout ? layout->GetBoxSize() : engine::Vec2{0, 0};
}

engine::Vec2 CustomGridLayout::CURRENT_ELEMENTSIZE() {
    CustomGridLayout* layout = instance.get();
    return layout ? layout->GetElementSize() : engine::Vec2{0, 0};
}

}  // namespace Corvantis
