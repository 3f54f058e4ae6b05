/*
 * Resolves anchored placement into canvas-space rectangles by walking from an object up to its
 * root and composing Space and Frame values on the way back down. Each query recomputes from the
 * objects' RectPlacement and the shared canvas size, so an edit shows in the next call. The
 * setters solve the same equations backwards and write only anchoredPosition or sizeOffset.
 * Clipping and scrolling work on the resulting rectangles, while buttons and toggles consult the
 * fade groups up the tree before they react.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/world.h"

namespace engine {

// ---- placement ---------------------------------------------------------------------------------

namespace {

Vec2 g_canvasSize{540, 960};

Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vec2 scaleOf(const RectPlacement& r) {
    return {r.localScale.x, r.localScale.y};
}

// The space an object is placed in: its parent's lower-left corner in canvas space, the
// parent's accumulated scale and the parent's unscaled size.
struct Space {
    Vec2 origin;
    Vec2 scale{1, 1};
    Vec2 size;
};

// An object's placement: pivot in canvas space, accumulated scale (its own included), own
// unscaled size, and where its pivot lies in the space it is placed in.
struct Frame {
    Vec2 pivotWorld;
    Vec2 scale;
    Vec2 size;
    Vec2 pivotInParent;
};

bool isRootCanvas(const Object& o) {
    return !o.parent() && o.getComponent<Canvas>();
}

// spaceOf and frameOf call each other, one step up the tree at a time, until an object without a
// parent ends the recursion.
Frame frameOf(const Object& o);

// Steps from the parent's pivot back to its lower-left corner. With the pivot at x 200, scale 2,
// width 100 and pivot 0.5, the origin is 200 - 2 * 100 * 0.5 = 100.
Space spaceOf(const Object* parent) {
    if (!parent) return {{0, 0}, {1, 1}, g_canvasSize};
    Frame f = frameOf(*parent);
    Vec2 pivotN = parent->rect().pivot;
    return {f.pivotWorld - mul(f.scale, mul(f.size, pivotN)), f.scale, f.size};
}

// Places an object in a given space. For a parent 540 wide, anchors 0 to 1, sizeOffset -20, pivot
// 0.5 and no anchoredPosition, the width is 520 and the pivot lies at 270.
Frame frameIn(const Object& o, const Space& s) {
    const RectPlacement& r = o.rect();
    Frame f;
    if (isRootCanvas(o)) {
        f.size = s.size;
        f.pivotInParent = mul(s.size, r.pivot);
    } else {
        Vec2 aMin = mul(r.anchorMin, s.size), aMax = mul(r.anchorMax, s.size);
        Vec2 span = aMax - aMin;
        // Where both anchors coincide the span is zero and sizeOffset is the whole size; otherwise
        // it is the difference from the stretched span.
        f.size = span + r.sizeOffset;
        f.pivotInParent = aMin + mul(span, r.pivot) + r.anchoredPosition;
    }
    // Only the parent's scale moves the pivot. The object's own scale joins afterwards, so it
    // grows around its pivot instead of shifting.
    f.pivotWorld = s.origin + mul(s.scale, f.pivotInParent);
    f.scale = mul(s.scale, scaleOf(r));
    return f;
}

Frame frameOf(const Object& o) {
    return frameIn(o, spaceOf(o.parent()));
}

// An object's unscaled size with the arithmetic of frameIn (so positions come out the same),
// leaving out its ancestors' positions and scales.
Vec2 frameSize(const Object& o) {
    const Vec2 parentSize = o.parent() ? frameSize(*o.parent()) : g_canvasSize;
    if (isRootCanvas(o)) return parentSize;
    const RectPlacement& r = o.rect();
    Vec2 aMin = mul(r.anchorMin, parentSize), aMax = mul(r.anchorMax, parentSize);
    return (aMax - aMin) + r.sizeOffset;
}

// Under a parent scaled to zero no offset can move the child, so a zero divisor yields no change
// instead of an infinite one.
float safeDiv(float a, float b) {
    return b != 0 ? a / b : 0;
}

}  // namespace

Rect worldRect(const Object& o) {
    Frame f = frameOf(o);
    Vec2 pivotN = o.rect().pivot;
    float w = f.size.x * f.scale.x, h = f.size.y * f.scale.y;
    Rect r{f.pivotWorld.x - w * pivotN.x, f.pivotWorld.y - h * pivotN.y, w, h};
    // A negative scale mirrors the rectangle. Callers get non-negative sizes: x 10 with width -4
    // becomes x 6 with width 4.
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
}

Vec2 worldPosition(const Object& o) {
    return frameOf(o).pivotWorld;
}

// Adds the missing distance, converted from canvas units to the parent's. Under an accumulated
// parent scale of 2, a move by 10 changes anchoredPosition by 5.
void setWorldPosition(Object& o, Vec2 p) {
    Space s = spaceOf(o.parent());
    Frame f = frameIn(o, s);
    Vec2 d = p - f.pivotWorld;
    o.rect().anchoredPosition.x += safeDiv(d.x, s.scale.x);
    o.rect().anchoredPosition.y += safeDiv(d.y, s.scale.y);
}

Vec2 localPosition(const Object& o) {
    // Where the pivot lies in the parent depends on the parent's size only; tweens ask every frame.
    const Object* parent = o.parent();
    const Vec2 size = parent ? frameSize(*parent) : g_canvasSize;
    // A neutral origin and scale will do, because pivotInParent depends on neither.
    Frame f = frameIn(o, {{0, 0}, {1, 1}, size});
    if (!parent) return f.pivotInParent;
    return f.pivotInParent - mul(size, parent->rect().pivot);
}

// The pivot follows anchoredPosition one to one in the parent's units, so the difference can be
// added without dividing by a scale.
void setLocalPosition(Object& o, Vec2 p) {
    Vec2 now = localPosition(o);
    o.rect().anchoredPosition = o.rect().anchoredPosition + (p - now);
}

Vec2 lossyScale(const Object& o) {
    Vec2 s{1, 1};
    for (const Object* at = &o; at; at = at->parent()) s = mul(s, scaleOf(at->rect()));
    return s;
}

Vec2 rectSize(const Object& o) {
    if (isRootCanvas(o)) return g_canvasSize;
    Vec2 parentSize = o.parent() ? rectSize(*o.parent()) : g_canvasSize;
    const RectPlacement& r = o.rect();
    return mul(r.anchorMax - r.anchorMin, parentSize) + r.sizeOffset;
}

// Inverts rectSize: in a parent 540 wide with anchors 0 to 1, a width of 500 needs a sizeOffset of
// -40.
void setRectSize(Object& o, Vec2 size) {
    Vec2 parentSize = o.parent() ? rectSize(*o.parent()) : g_canvasSize;
    RectPlacement& r = o.rect();
    r.sizeOffset = size - mul(r.anchorMax - r.anchorMin, parentSize);
}

Vec2 canvasSize() {
    return g_canvasSize;
}
void setCanvasSize(Vec2 size) {
    g_canvasSize = size;
}

// ---- helpers for drawing and hit testing --------------------------------------------------------

float groupAlpha(const Object& o) {
    float a = 1;
    for (const Object* at = &o; at; at = at->parent())
        for (auto* g : at->getComponents<FadeGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

bool groupsInteractable(const Object& o) {
    for (const Object* at = &o; at; at = at->parent())
        for (auto* g : at->getComponents<FadeGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

bool groupsBlockPointer(const Object& o) {
    for (const Object* at = &o; at; at = at->parent())
        for (auto* g : at->getComponents<FadeGroup>())
            if (g->enabled() && !g->blocksPointer) return false;
    return true;
}

std::optional<Rect> clipRect(const Object& o) {
    std::optional<Rect> clip;
    if (auto* text = o.getComponent<Text>(); text && text->clipToBox) clip = worldRect(o);
    // Starts at the parent, so a scroll view does not clip its own graphic by its own viewport.
    for (const Object* at = o.parent(); at; at = at->parent()) {
        auto* sv = at->getComponent<ScrollView>();
        if (!sv || !sv->enabled()) continue;
        Rect v = worldRect(*at);
        if (!clip) {
            clip = v;
            continue;
        }
        float x0 = std::max(clip->x, v.x), y0 = std::max(clip->y, v.y);
        float x1 = std::min(clip->x + clip->width, v.x + v.width);
        float y1 = std::min(clip->y + clip->height, v.y + v.height);
        // Viewports that do not overlap give a zero-sized rectangle, which hides everything,
        // unlike the empty optional, which means no clipping.
        clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clip;
}

// ---- components --------------------------------------------------------------------------------

SpriteRef makeSprite(std::string name, std::string label, Color color) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->label = std::move(label);
    s->color = color;
    return s;
}

void Image::setFillAmount(float v) {
    // Clamping would let not-a-number through, since its comparisons are all false.
    if (std::isnan(v)) v = 0;
    fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}

void ClickEvent::invoke() const {
    // A copy: listeners may change the list or destroy the owner of this event.
    auto listeners = listeners_;
    for (auto& fn : listeners)
        if (fn) fn();
}

namespace {
bool componentInteractable(const Component& c, bool interactable) {
    return interactable && c.isActiveAndEnabled() && c.object() && groupsInteractable(*c.object());
}
}  // namespace

bool Button::isInteractable() const {
    return componentInteractable(*this, interactable);
}

void Button::onPointerClick(PointerEvent&) {
    click();
}

// A press on a button that cannot react leaves it unheld; release and onDisable both clear the
// flag.
void Button::onPointerDown(PointerEvent&) {
    held_ = isInteractable();
}

void Button::onPointerUp(PointerEvent&) {
    held_ = false;
}

void Button::click() {
    if (isInteractable()) onClick.invoke();
}

bool Toggle::isInteractable() const {
    return componentInteractable(*this, interactable);
}

// The state and checkmark change before the listeners run, so they can read isOn. Setting the
// current value again stops here, which ends loops between toggles that set each other.
void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    showCheckmark();
    auto listeners = onValueChanged;
    for (auto& fn : listeners)
        if (fn) fn(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showCheckmark();
}

void Toggle::showCheckmark() {
    if (Object* c = checkmark.get()) c->setActive(isOn_);
}

void Toggle::onPointerClick(PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

float ScrollView::overflow() const {
    Object* c = content.get();
    if (!c || !object()) return 0;
    return std::max(0.0f, worldRect(*c).height - worldRect(*object()).height);
}

// Aligns top edges. With a viewport from 100 to 500 and content 1000 high, 600 overflows; at
// verticalPosition 0.5 the content's top goes to 500 + 300 = 800.
void ScrollView::apply() {
    Object* c = content.get();
    if (!c || !object()) return;
    verticalPosition = std::isnan(verticalPosition) ? 1 : std::clamp(verticalPosition, 0.0f, 1.0f);
    Rect view = worldRect(*object()), cr = worldRect(*c);
    float over = std::max(0.0f, cr.height - view.height);
    float targetTop = view.y + view.height + (1 - verticalPosition) * over;
    float dy = targetTop - (cr.y + cr.height);
    if (dy != 0) setWorldPosition(*c, worldPosition(*c) + Vec2{0, dy});
}

void ScrollView::scrollBy(float dy) {
    Object* c = content.get();
    if (!c || !object()) return;
    float over = overflow();
    // Content that fits has no range to scroll; returning here also keeps the division by over
    // below from dividing by zero.
    if (over <= 0) {
        apply();
        return;
    }
    Rect view = worldRect(*object()), cr = worldRect(*c);
    // Measured from the content's actual place, not from verticalPosition, so content that grew
    // since the last placement scrolls on from what is on screen. With 600 overflowing, offset 150
    // and dy 30 give 180, hence verticalPosition 0.7.
    float offset = std::clamp(cr.y + cr.height - (view.y + view.height), 0.0f, over);
    offset = std::clamp(offset + dy, 0.0f, over);
    verticalPosition = 1 - offset / over;
    apply();
}

void ScrollView::scrollToShow(const Object& child) {
    if (!content.get() || !object()) return;
    // Settles the content first, so the rectangles below are measured where scrollBy will start
    // from.
    apply();
    const Rect view = worldRect(*object()), r = worldRect(child);
    const float viewTop = view.y + view.height, top = r.y + r.height;
    // Positive moves the content up, bringing what lies below the viewport into it.
    float dy = 0;
    if (top > viewTop || r.height > view.height)
        dy = viewTop - top;
    else if (r.y < view.y)
        dy = view.y - r.y;
    // With the viewport from 100 to 500, a child from 60 to 90 gives 40 and moves up; one whose
    // top is at 520 gives -20. scrollBy clamps at either end.
    if (dy != 0) scrollBy(dy);
}

void ScrollView::onDrag(PointerEvent& e) {
    scrollBy(e.delta.y);
}

bool Gui::button(Rect screenRect, const std::string& label) {
    auto& es = PointerInput::current();
    // Registering on each call is what gets the button drawn; the click is looked up by rectangle
    // alone, not by label.
    es.addGuiButton(screenRect, label);
    return es.guiClicked(screenRect);
}

const std::vector<GuiButton>& Gui::frameButtons() {
    return PointerInput::current().guiButtons();
}

}  // namespace engine
