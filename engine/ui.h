#pragma once
// The 2D UI model: canvases, canvas groups, images, texts, buttons, toggles, a scroll view and
// the placement math of rect transforms. Canvas space has its origin at the lower left, y up,
// in canvas units (the reference size of the root canvas, 540x960 for the portrait game).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"

namespace engine {

// ---- placement ---------------------------------------------------------------------------------

// The rectangle of an object in canvas space, from anchors, pivot, anchored position and size
// inside its parent's rectangle (a root object's parent rectangle is the canvas size).
// Scale and rotation of ancestors are applied around each pivot; rotation affects only drawing.
Rect worldRect(const Object& o);
// The pivot point in canvas space.
Vec2 worldPosition(const Object& o);
// Moves the object so its pivot lands on the point (changes anchoredPosition).
void setWorldPosition(Object& o, Vec2 p);
// Position of the pivot relative to the parent's pivot, in the parent's units.
Vec2 localPosition(const Object& o);
void setLocalPosition(Object& o, Vec2 p);
// Product of the scales of the object and its ancestors.
Vec2 lossyScale(const Object& o);
// Size of the object's own rectangle (before scale).
Vec2 rectSize(const Object& o);
// Sets the size keeping the anchors (changes sizeDelta).
void setRectSize(Object& o, Vec2 size);
// Size of a canvas when its object has no parent; the window and tests set it.
Vec2 canvasSize();
void setCanvasSize(Vec2 size);

// ---- components --------------------------------------------------------------------------------

class Canvas : public ComponentOf<Canvas> {
public:
    int sortingOrder = 0;  // higher draws later (on top)
};

// Alpha multiplies into everything below; blocksRaycasts false makes the subtree unhittable.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};

// A picture: a file in content/ or, when no file exists, a generated badge with a label.
struct Sprite {
    std::string name;   // path below content/ or a generated name
    std::string label;  // text drawn on a generated badge
    Color color{0.6f, 0.6f, 0.6f, 1};
    int width = 128, height = 128;
};
using SpriteRef = std::shared_ptr<const Sprite>;
SpriteRef makeSprite(std::string name, std::string label = {}, Color color = {0.6f, 0.6f, 0.6f, 1});

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
};

class Image : public ComponentOf<Image, Graphic> {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial };
    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);  // clamped to [0, 1]; not-a-number reads as 0

private:
    float fillAmount_ = 1;
};

class RawImage : public ComponentOf<RawImage, Graphic> {
public:
    SpriteRef texture;
};

class Text : public ComponentOf<Text, Graphic> {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    int fontSize = 28;
    Align align = Align::Center;
    bool bold = false;
    Text() { raycastTarget = false; }
};

// Listeners called in the order added. Bind targets through handles so a listener whose
// target is gone does nothing.
class ClickEvent {
public:
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void invoke() const;
    // A method of a component with a bound argument, called only while the target exists.
    template <class T, class Arg>
    void addListener(T* target, void (T::*method)(Arg), std::decay_t<Arg> arg) {
        Handle<T> h(target);
        addListener([h, method, arg] {
            if (T* t = h.get()) (t->*method)(arg);
        });
    }
    template <class T>
    void addListener(T* target, void (T::*method)()) {
        Handle<T> h(target);
        addListener([h, method] {
            if (T* t = h.get()) (t->*method)();
        });
    }

private:
    std::vector<std::function<void()>> listeners_;
};

struct PointerEvent;

// Components that take pointer and drag events implement the ones they need.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool handlesPointer() const { return true; }
    virtual void onPointerDown(PointerEvent&) {}
    virtual void onPointerUp(PointerEvent&) {}
    virtual void onPointerClick(PointerEvent&) {}
    virtual bool handlesDrag() const { return false; }
    virtual void onBeginDrag(PointerEvent&) {}
    virtual void onDrag(PointerEvent&) {}
    virtual void onEndDrag(PointerEvent&) {}
};

class Button : public ComponentOf<Button>, public PointerHandler {
public:
    ClickEvent onClick;
    bool interactable = true;
    void onPointerClick(PointerEvent&) override;
    // Presses the button as a click would (tests, scripted play).
    void click();
};

class Toggle : public ComponentOf<Toggle>, public PointerHandler {
public:
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);  // calls the listeners on a change
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    bool interactable = true;
    Handle<Object> checkmark;  // shown while on
    std::vector<std::function<void(bool)>> onValueChanged;
    void onPointerClick(PointerEvent&) override;
    void remapReferences(const CloneMap& m) override { m.remap(checkmark); }

private:
    bool isOn_ = false;
};

// A viewport with a content object that can grow beyond it; enough for a scrolling log.
class ScrollView : public ComponentOf<ScrollView>, public PointerHandler {
public:
    Handle<Object> content;
    float verticalPosition = 1;  // 1 top, 0 bottom
    bool handlesDrag() const override { return true; }
    void onDrag(PointerEvent& e) override;
    void remapReferences(const CloneMap& m) override { m.remap(content); }
};

// Immediate-mode GUI: a button drawn this frame; returns true on the frame it was clicked.
class Gui {
public:
    static bool button(Rect screenRect, const std::string& label);
};

}  // namespace engine
