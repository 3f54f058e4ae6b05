// The board's grid layout and the elements sized by it.
#include <gtest/gtest.h>

#include "engine/layout.h"
#include "engine/ui.h"
#include "game/board/ResetStoreGridPosition.h"
#include "game/board/ResizeAccordingToGrid.h"
#include "game/support/game_fixture.h"

using namespace Corvantis;
using engine::Vec2;

namespace {

// Here valid is the largest number of children the row serves. Item size and axis have defaults
// because most tests check the cells alone.
LayoutClass row(int valid, Constraint constraint, int count, Vec2 cell, Vec2 item = {50, 50},
                Axis axis = Axis::Horizontal) {
    LayoutClass r;
    r.validChildCount = valid;
    r.constraint = constraint;
    r.constraintCount = count;
    r.cellSize = cell;
    r.itemSize = item;
    r.axis = axis;
    return r;
}

// A grid of n children on a 600x600 rectangle in the middle of the canvas.
struct GridFixture {
    // The scene in tw owns the grid and the children, so the pointers below hold as long as the
    // fixture does.
    TestWorld tw;
    CustomGridLayout* grid = nullptr;
    std::vector<engine::Object*> children;

    explicit GridFixture(int n, std::vector<LayoutClass> rows,
                         std::function<void(CustomGridLayout&)> setup = {}) {
        tw.load([&](engine::Scene& s) {
            engine::Object* canvas = s.createObject("Canvas");
            canvas->addComponent<engine::Canvas>();
            engine::Object* board = s.createObject("Grid", canvas);
            board->rect().sizeOffset = {600, 600};
            grid = board->addComponent<CustomGridLayout>();
            grid->layoutClass = std::move(rows);
            // Setup runs after the rows are in place and before any child exists, so the first
            // layout already sees its changes.
            if (setup) setup(*grid);
            for (int i = 0; i < n; ++i)
                children.push_back(s.createObject("C" + std::to_string(i), board));
        });
        settle();
    }
    void settle() {
        auto& system = tw.world().service<engine::LayoutSystem>();
        // The condition does the work: passes repeat until one has nothing left to lay out. The
        // limit of five keeps a layout that marks itself dirty again from looping forever.
        for (int i = 0; i < 5 && system.runPass() > 0; ++i) {
        }
    }
    // Column and row of a child from its placement.
    std::pair<int, int> cell(int i) const {
        // Takes the child's left and top edges, measures them from the origin and divides by one
        // step. With cells of 100 and no spacing, a left edge 300 from the origin is column 3.
        // Positions grow upwards, hence the minus sign for the top, and rounding absorbs float
        // error. A step of zero cannot be used here, so tests with such cells compare positions
        // directly.
        const auto& r = children[i]->rect();
        const Vec2 size = grid->cellSize();
        const Vec2 step{size.x + grid->spacing().x, size.y + grid->spacing().y};
        const float left = r.anchoredPosition.x - size.x * r.pivot.x;
        const float top = -r.anchoredPosition.y - size.y * (1 - r.pivot.y);
        return {static_cast<int>(std::lround((left - origin().x) / step.x)),
                static_cast<int>(std::lround((top - origin().y) / step.y))};
    }
    // The corner of the block of children, found as their smallest left and top edges. Cells are
    // therefore counted from the occupied area, and how that block is aligned in the rectangle has
    // no effect.
    Vec2 origin() const {
        Vec2 o{1e9f, 1e9f};
        for (auto* c : children) {
            const auto& r = c->rect();
            o.x = std::min(o.x, r.anchoredPosition.x - grid->cellSize().x * r.pivot.x);
            o.y = std::min(o.y, -r.anchoredPosition.y - grid->cellSize().y * (1 - r.pivot.y));
        }
        return o;
    }
};

// The limits rise from row to row, and the first one large enough for the number of children
// applies. The first row has cells and items that are not square, so that tests can tell a width
// from a height.
const std::vector<LayoutClass> kThreeRows = {
    row(9, Constraint::FixedColumnCount, 3, {150, 120}, {90, 80}),
    row(16, Constraint::FixedColumnCount, 4, {120, 120}, {80, 80}),
    row(40, Constraint::FixedColumnCount, 6, {90, 90}, {60, 60}),
};

}  // namespace

TEST(GridLayout, BreakpointRowsFollowTheNumberOfChildren) {
    struct Case {
        int children;
        size_t row;
    };
    // The counts sit on both sides of each limit: 9 still uses the first row and 10 the second, 16
    // the second and 17 the third.
    for (Case c : {Case{6, 0}, Case{9, 0}, Case{10, 1}, Case{16, 1}, Case{17, 2}, Case{40, 2}}) {
        SCOPED_TRACE(c.children);
        GridFixture f(c.children, kThreeRows);
        ASSERT_NE(f.grid->currentLayoutClass(), nullptr);
        // The address must be that of the grid's own row, since the table was moved into the grid.
        EXPECT_EQ(f.grid->currentLayoutClass(), &f.grid->layoutClass[c.row]);
        EXPECT_EQ(f.grid->cellSize(), kThreeRows[c.row].cellSize);
        EXPECT_EQ(f.grid->constraintCount(), kThreeRows[c.row].constraintCount);
        EXPECT_EQ(engine::rectSize(*f.children[0]), kThreeRows[c.row].cellSize);
        const float w = kThreeRows[c.row].cellSize.x;
        EXPECT_EQ(f.grid->GetBoxSize(c.children), (Vec2{w, w}));
    }
}

TEST(GridLayout, SizesComeFromTheTableForTheSlotsInUse) {
    // The grid has no children, so the sizes can come from nothing but the count passed in.
    GridFixture f(0, kThreeRows);
    EXPECT_EQ(f.grid->GetBoxSize(9), (Vec2{150, 150})) << "a square of the cell width";
    EXPECT_EQ(f.grid->GetElementSize(9), (Vec2{90, 90}));
    EXPECT_EQ(f.grid->GetBoxSize(12), (Vec2{120, 120}));
    // The last row ends at 40, so 41 finds no row and gives zero instead of the nearest size.
    EXPECT_EQ(f.grid->GetBoxSize(41), (Vec2{0, 0}));
    EXPECT_EQ(f.grid->GetElementSize(41), (Vec2{0, 0}));
}

TEST(GridLayout, FixedColumnsFromEachStartCorner) {
    const std::vector<LayoutClass> rows = {row(40, Constraint::FixedColumnCount, 4, {100, 100})};
    {
        GridFixture f(10, rows);
        EXPECT_EQ(f.cell(0), (std::pair{0, 0}));
        EXPECT_EQ(f.cell(3), (std::pair{3, 0}));
        EXPECT_EQ(f.cell(4), (std::pair{0, 1}));
        EXPECT_EQ(f.cell(8), (std::pair{0, 2})) << "the last row holds two cells at its left";
        EXPECT_EQ(f.cell(9), (std::pair{1, 2}));
        // Ten children in four columns make rows of 4, 4 and 2, so three rows of 100 high.
        EXPECT_FLOAT_EQ(f.grid->preferredSize(1), 300);
    }
    GridFixture f(10, rows, [](CustomGridLayout& g) { g.m_StartCorner = Corner::LowerRight; });
    EXPECT_EQ(f.cell(0), (std::pair{3, 2})) << "last column of the bottom row";
    // Child 9 would be column 1, row 2 from the upper left. Counted from the lower right that
    // becomes column 3 - 1 = 2 and row 2 - 2 = 0.
    EXPECT_EQ(f.cell(9), (std::pair{2, 0}));
}

TEST(GridLayout, VerticalStartAxisFillsColumnsFirst) {
    GridFixture f(6, {row(40, Constraint::FixedRowCount, 2, {100, 100}, {50, 50}, Axis::Vertical)});
    EXPECT_EQ(f.cell(0), (std::pair{0, 0}));
    EXPECT_EQ(f.cell(1), (std::pair{0, 1}));
    EXPECT_EQ(f.cell(2), (std::pair{1, 0}));
    // With two rows to a column, child 5 is in column 5 / 2 = 2 and row 5 % 2 = 1.
    EXPECT_EQ(f.cell(5), (std::pair{2, 1}));
}

TEST(GridLayout, ConstraintCountBelowOneAppliesAsOne) {
    // A count of 0 would otherwise be a divisor in the placement; taken as one column, it puts
    // child 2 in row 2.
    GridFixture f(3, {row(40, Constraint::FixedColumnCount, 0, {100, 100})});
    EXPECT_EQ(f.grid->constraintCount(), 1);
    EXPECT_EQ(f.cell(2), (std::pair{0, 2}));
}

TEST(GridLayout, FlexibleNineChildrenPreferThreeColumns) {
    GridFixture f(9, {row(40, Constraint::Flexible, 1, {100, 100})}, [](CustomGridLayout& g) {
        g.m_Spacing = {10, 10};
    });
    // The preferred width takes the square root of the child count, 3 columns for 9 children:
    // three steps of 110 less the last gap, 320. The minimum is a single column.
    EXPECT_FLOAT_EQ(f.grid->preferredSize(0), 3 * 110 - 10);
    EXPECT_FLOAT_EQ(f.grid->minSize(0), 100);
    // A 600 wide rectangle takes five columns of 110.
    EXPECT_EQ(f.cell(4), (std::pair{4, 0}));
    // (600 + 10) / 110 gives 5 whole columns, so child 5 starts the second row. The preferred
    // height follows these two rows and not the 3 by 3 square.
    EXPECT_EQ(f.cell(5), (std::pair{0, 1}));
    EXPECT_FLOAT_EQ(f.grid->preferredSize(1), 2 * 110 - 10);
}

// The steps here are 0, 0 and -15. No number of such cells fills the width, so dividing by the
// step gives no usable column count, and all children have to go in one row.
TEST(GridLayout, FlexibleCellsWithoutWidthFitWithoutBound) {
    for (auto [cell, spacing] :
         {std::pair{0.0f, 0.0f}, std::pair{10.0f, -10.0f}, std::pair{5.0f, -20.0f}}) {
        SCOPED_TRACE(::testing::Message() << cell << " + " << spacing);
        // The lambda copies spacing into s because C++17 does not let a structured binding be
        // captured by name.
        GridFixture f(5, {row(40, Constraint::Flexible, 1, {cell, cell})},
                      [s = spacing](CustomGridLayout& g) {
                          g.m_Spacing = {s, s};
                      });
        // One row: every child at the same height, each one step right of the last.
        for (int i = 1; i < 5; ++i) {
            const auto& a = f.children[i - 1]->rect();
            const auto& b = f.children[i]->rect();
            EXPECT_FLOAT_EQ(b.anchoredPosition.y, a.anchoredPosition.y) << i;
            EXPECT_FLOAT_EQ(b.anchoredPosition.x - a.anchoredPosition.x, cell + spacing) << i;
        }
        EXPECT_FLOAT_EQ(f.grid->preferredSize(1), cell) << "one row high";
    }
}

TEST(GridLayout, HugeConstraintCountsKeepOneCellAlongTheOtherAxis) {
    // Two children over a million rows still need one column, as the division is rounded up. That
    // single column sends child 1 to the next row.
    GridFixture f(2, {row(40, Constraint::FixedRowCount, 1000000, {100, 100})});
    EXPECT_EQ(f.cell(0), (std::pair{0, 0}));
    EXPECT_EQ(f.cell(1), (std::pair{0, 1}));
}

TEST(GridLayout, NoChildrenLeavesTheStepsEarly) {
    GridFixture f(0, {row(40, Constraint::Flexible, 1, {0, 0})});
    // The four steps run in the order of a layout pass, the horizontal axis before the vertical.
    // With no children and cells of zero size, none of them may divide by a count or a step.
    f.grid->CalculateLayoutInputHorizontal();
    f.grid->SetLayoutHorizontal();
    f.grid->CalculateLayoutInputVertical();
    f.grid->SetLayoutVertical();
    EXPECT_TRUE(f.grid->rectChildren().empty());
}

TEST(GridLayout, SettersAskForALayoutOnlyOnAChange) {
    GridFixture f(2, kThreeRows);
    // The fixture has settled, so a dirty flag seen later comes from the setters below.
    ASSERT_FALSE(f.grid->dirty());
    f.grid->setCellSize(f.grid->cellSize());
    f.grid->setStartCorner(Corner::UpperLeft);
    EXPECT_FALSE(f.grid->dirty());
    f.grid->setSpacing({3, 3});
    EXPECT_TRUE(f.grid->dirty());
}

TEST(BoardSizedElements, ResizeAccordingToGridCentresAtThePictureSize) {
    GameFixture g;
    g.gameData().setMaxGridSlots(12);
    // The element starts out stretched over its holder and 40 off on both axes, so that size,
    // anchors and position all have to change.
    g.extra = [](engine::Scene& s, engine::Object* canvas) {
        engine::Object* holder = s.createObject("Holder", canvas);
        engine::Object* e = s.createObject("Element", holder);
        e->rect().anchorMin = {0, 0};
        e->rect().anchorMax = {1, 1};
        e->rect().anchoredPosition = {40, 40};
        e->addComponent<ResizeAccordingToGrid>();
    };
    g.load();
    engine::Object* e = g.tw.scene().find("Element");
    // For 12 slots the picture measures 94, less than the 124 of the slot itself.
    EXPECT_EQ(engine::rectSize(*e), (Vec2{94, 94}));
    EXPECT_EQ(e->rect().anchorMin, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(e->rect().anchorMax, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(e->rect().anchoredPosition, (Vec2{0, 0}));
}

TEST(BoardSizedElements, ResetStoreGridPositionRewindsTheGridAndMovesThePointer) {
    TestWorld tw;
    engine::Object *grid = nullptr, *pointer = nullptr, *target = nullptr, *resetter = nullptr;
    tw.load([&](engine::Scene& s) {
        engine::Object* canvas = s.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        grid = s.createObject("StoreGrid", canvas);
        grid->rect().anchoredPosition = {0, 350};
        pointer = s.createObject("Hand", canvas);
        target = s.createObject("Target", canvas);
        target->rect().anchoredPosition = {-120, 80};
        resetter = s.createObject("Store", canvas);
        // The component acts when its object is switched on, so it is added while the object is
        // off and gets its three references before it runs.
        resetter->setActive(false);
        auto* r = resetter->addComponent<ResetStoreGridPosition>();
        r->storeGrid = grid;
        r->tutorialObject = pointer;
        r->targetObject = target;
    });
    resetter->setActive(true);
    // The grid was 350 away from its resting place, as if it had been scrolled.
    EXPECT_EQ(engine::localPosition(*grid), (Vec2{0, 0}));
    EXPECT_EQ(engine::worldPosition(*pointer), engine::worldPosition(*target));
}
