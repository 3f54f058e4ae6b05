#pragma once
// The event system: one pointer (mouse or finger) in canvas space, fed by tests and by the
// window through the same calls, dispatched at the start of each frame (FramePhase::Input).
//
// Draw order: the canvases (objects with an enabled Canvas and no Canvas above them) sorted by
// sortingOrder (stable, so ties keep tree order), each canvas's subtree in pre-order; later draws
// on top. Hit testing walks that order backwards: a graphic is hit when it is a raycast target,
// enabled, on an object active in the hierarchy, not under a canvas group with blocksPointer
// false, inside every scroll-view viewport above it, and its world rectangle holds the point.
// Alpha plays no part (an invisible graphic still catches the pointer).
//
// Routing: from the topmost hit object upward, the first live component implementing
// PointerHandler with handlesPointer() gets down, up and click; the first with handlesDrag() gets
// the drag. A drag begins once the pointer is more than dragThreshold from the press point (only
// when a drag handler was found at the press); begin, move and end go to that handler wherever
// the pointer goes. The wheel scrolls the first scroll view found from the topmost hit object
// upward, so a dialog's backdrop over a list keeps it still. The move that begins a drag delivers
// begin and then a first move. On release: pointer-up to the press handler, then a click when no
// drag happened and the release hits the same press handler, then drag-end. A handler destroyed (or
// deactivated) mid-gesture gets nothing further.
#include <vector>

#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

struct PointerEvent {
    Vec2 position;       // where the pointer is now
    Vec2 pressPosition;  // where it went down
    // Movement since the previous move of this gesture; on the move that begins a drag, since
    // the press, so the deltas of a drag add up to the way from the press point. Zero on down,
    // up, click and drag-end.
    Vec2 delta;
    Handle<Object> pressTarget;   // object of the handler that took the press (may be empty)
    Handle<Object> dragTarget;    // object of the drag handler while dragging
    Handle<Object> underPointer;  // topmost object under the pointer now (may be empty)
    bool dragging = false;
};

class PointerInput {
  public:
    explicit PointerInput(World& world);
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    // The current world's event system (made on first use).
    static PointerInput& current();

    // Input, in canvas points; queued and dispatched in the next frame's input phase, in order.
    void pointerDown(Vec2 canvasPoint);
    void pointerMove(Vec2 canvasPoint);
    void pointerUp(Vec2 canvasPoint);
    // The mouse wheel turned by `notches` (positive: away from the player, towards the list's
    // start) with the pointer at the point: the scroll view under it moves by wheelStep a notch.
    void wheel(Vec2 canvasPoint, float notches);

    // While false, queued events are dropped at dispatch; a gesture in progress is ended at once
    // (pointer-up and drag-end at the last position, no click).
    bool enabled = true;
    float dragThreshold = 10;
    float wheelStep = 60;

    bool isPressed() const { return pressed_; }
    bool isDragging() const { return dragging_; }
    Vec2 pointerPosition() const { return lastPos_; }

    // Objects whose graphics are hit at the point, topmost first, each once.
    std::vector<Object*> hitAll(Vec2 canvasPoint) const;
    Object* raycast(Vec2 canvasPoint) const;
    // Every graphic to draw (enabled, on objects active in the hierarchy), in draw order.
    // Pointers are valid until the scene changes.
    std::vector<Drawable*> drawOrder() const;

    // Immediate-mode GUI support (see Gui in engine/ui.h).
    void addGuiButton(Rect rect, const std::string& label) { guiButtons_.push_back({rect, label}); }
    bool guiClicked(Rect rect) const;
    const std::vector<GuiButton>& guiButtons() const { return guiButtons_; }

  private:
    enum class Kind { Down, Move, Up, Wheel };
    struct Queued {
        Kind kind;
        Vec2 pos;
        float notches = 0;
    };
    struct GuiClick {
        Vec2 press, release;
    };
    void dispatch();
    void down(Vec2 p);
    void move(Vec2 p);
    void up(Vec2 p);
    void scroll(Vec2 p, float notches);
    void cancelGesture();
    PointerEvent makeEvent(Vec2 p, Vec2 delta, Object* hit) const;
    PointerHandler* live(const Handle<Component>& h) const;

    World& world_;
    int hook_ = 0;
    std::vector<Queued> queue_;
    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressPos_, lastPos_;
    Handle<Component> pressHandler_;
    Handle<Component> dragHandler_;  // candidate from the press; the target once dragging
    std::vector<GuiButton> guiButtons_;
    std::vector<GuiClick> guiClicks_;
    bool guiPressed_ = false;
    Vec2 guiPressPos_;
};

}  // namespace engine
