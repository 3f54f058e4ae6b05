/*
 * Turns queued pointer samples into callbacks on scene components. The public feeders only append
 * to queue_; the hook set up in the constructor drains it in the Input phase, recording
 * immediate-mode clicks first and then driving the press, drag and release state. Targets come
 * from hit testing, which reads the draw order backwards and so agrees with what is painted on
 * top. Handlers are held as handles and checked again before a callback, because an earlier
 * callback may have destroyed or disabled them.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The first live component from the object upward that takes pointer (or drag) events.
Component* findHandler(Object* hit, bool drag) {
    // A null hit gives null, so a missed raycast can be passed straight in. Press and drag are
    // searched separately, so a child may take the press while an ancestor takes the drag.
    for (Object* o = hit; o; o = o->parent())
        for (auto& c : o->components()) {
            if (c->destroyed() || !c->isActiveAndEnabled()) continue;
            auto* ph = dynamic_cast<PointerHandler*>(c.get());
            if (ph && (drag ? ph->handlesDrag() : ph->handlesPointer())) return c.get();
        }
    return nullptr;
}

// Testing activeSelf is enough because the walks start at the roots and stop at the first inactive
// ancestor. A disabled Canvas hides everything below it.
bool drawsSubtree(const Object& o) {
    if (!o.activeSelf() || o.destroyed()) return false;
    auto* c = o.getComponent<Canvas>();
    return !c || c->enabled();
}

void findCanvases(Object& o, std::vector<Object*>& out) {
    if (!drawsSubtree(o)) return;
    if (o.getComponent<Canvas>()) {
        out.push_back(&o);
        // Nested canvases are left to collectGraphics; listing them here as well would draw their
        // graphics twice.
        return;
    }
    for (size_t i = 0; i < o.childCount(); ++i) findCanvases(*o.child(i), out);
}

void collectGraphics(Object& o, std::vector<Drawable*>& out) {
    if (!drawsSubtree(o)) return;
    // An object's own graphics go in before its children's, which puts children on top of their
    // parent.
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Drawable*>(c.get()))
            if (g->isActiveAndEnabled()) out.push_back(g);
    for (size_t i = 0; i < o.childCount(); ++i) collectGraphics(*o.child(i), out);
}

}  // namespace

PointerInput::PointerInput(World& world) : world_(world) {
    hook_ = world_.addPhaseHook(FramePhase::Input, [this] { dispatch(); });
}

PointerInput::~PointerInput() {
    // The hook captures this, so it must not outlive the object.
    world_.removePhaseHook(hook_);
}

PointerInput& PointerInput::current() {
    return World::current().service<PointerInput>();
}

void PointerInput::pointerDown(Vec2 p) {
    queue_.push_back({Kind::Down, p});
}
void PointerInput::pointerMove(Vec2 p) {
    queue_.push_back({Kind::Move, p});
}
void PointerInput::pointerUp(Vec2 p) {
    queue_.push_back({Kind::Up, p});
}
void PointerInput::wheel(Vec2 p, float notches) {
    queue_.push_back({Kind::Wheel, p, notches});
}

std::vector<Drawable*> PointerInput::drawOrder() const {
    std::vector<Object*> canvases;
    // Scene roots come before kept roots, so on equal sortingOrder a kept canvas ends up on top.
    // Scene canvases of order 0 and 5 with a kept one of 0 draw as scene 0, kept 0, scene 5.
    for (auto* list : {&world_.scene().roots(), &world_.scene().keptRoots()})
        for (auto& r : *list) findCanvases(*r, canvases);
    std::stable_sort(canvases.begin(), canvases.end(), [](Object* a, Object* b) {
        return a->getComponent<Canvas>()->sortingOrder < b->getComponent<Canvas>()->sortingOrder;
    });
    std::vector<Drawable*> out;
    for (Object* c : canvases) collectGraphics(*c, out);
    return out;
}

std::vector<Object*> PointerInput::hitAll(Vec2 p) const {
    std::vector<Object*> hits;
    auto order = drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Drawable* g = *it;
        if (!g->pointerTarget) continue;
        Object& o = *g->object();
        if (!worldRect(o).contains(p) || !groupsBlockPointer(o)) continue;
        if (auto clip = clipRect(o); clip && !clip->contains(p)) continue;
        // An object with several graphics under the point turns up more than once; the first find
        // is its topmost place.
        if (std::find(hits.begin(), hits.end(), &o) == hits.end()) hits.push_back(&o);
    }
    return hits;
}

Object* PointerInput::raycast(Vec2 p) const {
    auto hits = hitAll(p);
    return hits.empty() ? nullptr : hits.front();
}

bool PointerInput::guiClicked(Rect rect) const {
    // Both ends must lie in the rectangle, so sliding off before the release cancels the click.
    // The list lasts only until the next dispatch clears it.
    for (auto& c : guiClicks_)
        if (rect.contains(c.press) && rect.contains(c.release)) return true;
    return false;
}

// ---- dispatch ----------------------------------------------------------------------------------

PointerHandler* PointerInput::live(const Handle<Component>& h) const {
    Component* c = h.get();
    if (!c || c->destroyed() || !c->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<PointerHandler*>(c);
}

PointerEvent PointerInput::makeEvent(Vec2 p, Vec2 delta, Object* hit) const {
    PointerEvent e;
    e.position = p;
    e.pressPosition = pressPos_;
    e.delta = delta;
    // Read without the live() check: a handler that is merely disabled is still named here.
    if (Component* c = pressHandler_.get()) e.pressTarget = c->object();
    // Before a drag begins dragHandler_ is only a candidate, so move() must set dragging_ before
    // it builds the begin event.
    if (dragging_)
        if (Component* c = dragHandler_.get()) e.dragTarget = c->object();
    e.underPointer = hit;
    e.dragging = dragging_;
    return e;
}

void PointerInput::dispatch() {
    guiButtons_.clear();
    guiClicks_.clear();
    // Taking the queue first means input fed by a callback waits for the next dispatch and cannot
    // disturb the loop below.
    auto events = std::move(queue_);
    queue_.clear();
    if (!enabled && pressed_) cancelGesture();
    for (auto& ev : events) {
        // Immediate-mode tracking sits ahead of the enabled check, so these clicks are recorded
        // even while enabled is false.
        if (ev.kind == Kind::Down) {
            guiPressed_ = true;
            guiPressPos_ = ev.pos;
        } else if (ev.kind == Kind::Up && guiPressed_) {
            guiPressed_ = false;
            guiClicks_.push_back({guiPressPos_, ev.pos});
        }
        // Read again for each event: a handler that clears enabled stops the rest of the batch,
        // and the open gesture is ended at the next dispatch.
        if (!enabled) continue;
        switch (ev.kind) {
            case Kind::Down:
                down(ev.pos);
                break;
            case Kind::Move:
                move(ev.pos);
                break;
            case Kind::Up:
                up(ev.pos);
                break;
            case Kind::Wheel:
                scroll(ev.pos, ev.notches);
                break;
        }
    }
}

void PointerInput::scroll(Vec2 p, float notches) {
    if (!std::isfinite(notches) || notches == 0) return;
    // The first enabled view takes the wheel and the walk ends there, so an outer view gets
    // nothing. With wheelStep 60, two notches call scrollBy(-120).
    for (Object* o = raycast(p); o; o = o->parent())
        if (auto* view = o->getComponent<ScrollView>(); view && view->isActiveAndEnabled()) {
            // Towards the start moves the content down.
            view->scrollBy(-notches * wheelStep);
            return;
        }
}

void PointerInput::down(Vec2 p) {
    // Must run before the fields below are overwritten, since it reports the old gesture from
    // them.
    if (pressed_) cancelGesture();  // a release went missing
    pressed_ = true;
    dragging_ = false;
    pressPos_ = lastPos_ = p;
    Handle<Object> hit(raycast(p));
    pressHandler_ = findHandler(hit.get(), false);
    dragHandler_ = findHandler(hit.get(), true);
    if (auto* h = live(pressHandler_)) {
        PointerEvent e = makeEvent(p, {}, hit.get());
        h->onPointerDown(e);
    }
}

void PointerInput::move(Vec2 p) {
    Vec2 delta = p - lastPos_;
    if (!pressed_ || delta == Vec2{}) {
        lastPos_ = p;
        return;
    }
    lastPos_ = p;
    if (!dragging_) {
        // Exactly dragThreshold is not yet a drag. lastPos_ has already advanced, so the small
        // moves skipped here are made up for when the drag begins.
        if (!live(dragHandler_) || (p - pressPos_).length() <= dragThreshold) return;
        dragging_ = true;
        // Press at x 0, then moves to 6, 12 and 15 with threshold 10: 6 delivers nothing, 12
        // delivers 12, 15 delivers 3, 15 in total. Begin and the first onDrag both carry the 12,
        // so a handler should add up only one of them.
        delta = p - pressPos_;  // drag deltas add up to the whole way from the press
        if (auto* h = live(dragHandler_)) {
            PointerEvent e = makeEvent(p, delta, raycast(p));
            h->onBeginDrag(e);
        }
    }
    if (auto* h = live(dragHandler_)) {
        PointerEvent e = makeEvent(p, delta, raycast(p));
        h->onDrag(e);
    }
}

void PointerInput::up(Vec2 p) {
    if (!pressed_) {
        lastPos_ = p;
        return;
    }
    // This can start a drag by itself: a press at 0 and a release at 30 with no move between gives
    // begin, drag and end, and no click.
    move(p);  // the pointer reached p before it was released
    // Cast after move(), whose callbacks may have changed the scene, and kept as a handle because
    // onPointerUp may destroy the object.
    Handle<Object> hit(raycast(p));
    Handle<Component> press = pressHandler_, drag = dragHandler_;
    bool wasDragging = dragging_;
    PointerEvent e = makeEvent(p, {}, hit.get());
    if (auto* h = live(press)) h->onPointerUp(e);
    // The comparison is between handlers, not hit objects, so releasing over another child of the
    // same button still clicks.
    if (!wasDragging)
        if (auto* h = live(press))
            if (findHandler(hit.get(), false) == press.get()) {
                PointerEvent c = makeEvent(p, {}, hit.get());
                h->onPointerClick(c);
            }
    if (wasDragging)
        if (auto* h = live(drag)) {
            PointerEvent d = makeEvent(p, {}, hit.get());
            h->onEndDrag(d);
        }
    // Cleared last, so the callbacks above still see isPressed() as true and events that name
    // their targets.
    pressed_ = dragging_ = false;
    pressHandler_.reset();
    dragHandler_.reset();
}

void PointerInput::cancelGesture() {
    Handle<Component> press = pressHandler_, drag = dragHandler_;
    bool wasDragging = dragging_;
    PointerEvent e = makeEvent(lastPos_, {}, raycast(lastPos_));
    if (auto* h = live(press)) h->onPointerUp(e);
    if (wasDragging)
        if (auto* h = live(drag)) {
            // Reuses the object found for pointer-up; the handle reads empty if that callback
            // destroyed it.
            PointerEvent d = makeEvent(lastPos_, {}, e.underPointer.get());
            h->onEndDrag(d);
        }
    pressed_ = dragging_ = false;
    pressHandler_.reset();
    dragHandler_.reset();
}

}  // namespace engine
