#pragma once
// Layout groups place their children's rect transforms. The layout pass runs each dirty group's
// horizontal input, horizontal placement, vertical input and vertical placement, in that order.
// Dirtiness raised during a pass is handled in the next pass.
#include <vector>

#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/world.h"

namespace engine {

enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const Padding&) const = default;
};

class LayoutBase : public Component {
  public:
    LayoutBase();
    LayoutBase(const LayoutBase& other);
    ~LayoutBase() override;

    Padding padding() const { return padding_; }
    void setPadding(Padding p) { setProperty(padding_, p); }
    ChildAlignment childAlignment() const { return childAlignment_; }
    void setChildAlignment(ChildAlignment a) { setProperty(childAlignment_, a); }

    // The four steps of the pass, overridden by concrete groups. The base's horizontal input
    // step collects the layout children afresh.
    virtual void CalculateLayoutInputHorizontal();
    virtual void CalculateLayoutInputVertical() {}
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}

    // Active children in child order, as collected by the last horizontal input step. Children
    // destroyed since then are left out.
    const std::vector<Object*>& rectChildren() const;
    // Own rectangle's size.
    float width() const;
    float height() const;

    // Recorded sizes per axis (0 horizontal, 1 vertical); 0 for any other axis.
    float minSize(int axis) const { return validAxis(axis) ? min_[axis] : 0; }
    float preferredSize(int axis) const { return validAxis(axis) ? preferred_[axis] : 0; }
    float flexibleSize(int axis) const { return validAxis(axis) ? flexible_[axis] : 0; }

    void setDirty();
    bool dirty() const { return dirty_; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  protected:
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Places the child along the axis at an inset from the left (axis 0) or top (axis 1) edge of
    // this rectangle with the given size; the child's anchors on that axis go to the upper-left
    // corner, the other axis is left alone.
    void SetChildAlongAxis(Object& child, int axis, float pos, float size);
    // Start of the content along the axis for content of the given size, from padding and
    // alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Stores the value and marks the group dirty only when it changed.
    template <class T>
    void setProperty(T& field, const T& value) {
        if (field == value) return;
        field = value;
        setDirty();
    }

  private:
    friend class LayoutSystem;
    static bool validAxis(int axis) { return axis == 0 || axis == 1; }
    Padding padding_;
    ChildAlignment childAlignment_ = ChildAlignment::UpperLeft;
    // Handles alongside the pointers, so a child destroyed after collection drops out.
    mutable std::vector<Object*> rectChildren_;
    std::vector<Handle<Object>> rectChildHandles_;
    float min_[2] = {0, 0}, preferred_[2] = {0, 0}, flexible_[2] = {-1, -1};
    bool dirty_ = true;
    std::vector<std::uint32_t> childSignature_;  // active children last seen, to notice changes
};

// Runs the layout pass in the Layout phase of each frame; tests can force one.
class LayoutSystem {
  public:
    explicit LayoutSystem(World& world);
    ~LayoutSystem();
    void registerGroup(LayoutBase* g);
    void unregisterGroup(LayoutBase* g);
    // Runs every dirty group once; returns how many ran.
    int runPass();
    size_t groupCount() const { return groups_.size(); }

  private:
    World& world_;
    std::vector<Handle<LayoutBase>> groups_;
    int hook_ = 0;
};

}  // namespace engine
