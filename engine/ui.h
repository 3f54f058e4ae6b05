#pragma once
// The 2D UI model: canvases, canvas groups, images, texts, buttons, toggles, a scroll view and
// the placement math of rect transforms. Canvas space has its origin at the lower left, y up,
// in canvas units (the reference size of the root canvas, 540x960 for the portrait game).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/rect_placement.h"

namespace engine {

// ---- placement ---------------------------------------------------------------------------------

// The rectangle of an object in canvas space, from anchors, pivot, anchored position and size
// inside its parent's rectangle (a root object's parent rectangle is the canvas size).
// Scale and rotation of ancestors are applied around each pivot; rotation affects only drawing.
// The object's own scale applies too, about its own pivot (so a pulsing button draws and hits
// larger). A root object with a Canvas component covers the whole canvas: its anchors, position
// and size are ignored (its scale still applies), as the canvas drives its rectangle.
// Each call walks up the parents; nothing is cached.
Rect worldRect(const Object& o);
// The pivot point in canvas space.
Vec2 worldPosition(const Object& o);
// Moves the object so its pivot lands on the point (changes anchoredPosition).
void setWorldPosition(Object& o, Vec2 p);
// Position of the pivot relative to the parent's pivot, in the parent's units (before the
// parent's scale). For a root object the reference is the canvas origin, so it equals
// worldPosition.
Vec2 localPosition(const Object& o);
void setLocalPosition(Object& o, Vec2 p);
// Product of the scales of the object and its ancestors.
Vec2 lossyScale(const Object& o);
// Size of the object's own rectangle (before scale).
Vec2 rectSize(const Object& o);
// Sets the size keeping the anchors (changes sizeOffset).
void setRectSize(Object& o, Vec2 size);
// Size of a canvas when its object has no parent; the window and tests set it.
// Process-wide (default 540x960); tests that change it put it back.
Vec2 canvasSize();
void setCanvasSize(Vec2 size);

// ---- helpers for drawing and hit testing --------------------------------------------------------

// Product of the alphas of the enabled canvas groups on the object and its ancestors.
float groupAlpha(const Object& o);
// False when an enabled canvas group on the object or an ancestor has interactable false.
bool groupsInteractable(const Object& o);
// False when an enabled canvas group on the object or an ancestor has blocksPointer false.
bool groupsBlockPointer(const Object& o);
// The viewport rectangle that clips the object: the intersection of the world rectangles of the
// scroll views above it (not its own), and of its own when its text is clipped to its box.
// Empty when nothing clips it.
std::optional<Rect> clipRect(const Object& o);

// ---- components --------------------------------------------------------------------------------

// Objects with an enabled Canvas and no Canvas above them are the drawn canvases (see
// PointerInput::drawOrder in engine/input.h); graphics outside every canvas are not drawn.
class Canvas : public ComponentOf<Canvas> {
  public:
    Canvas() { setWantsUpdate(false); }
    int sortingOrder = 0;  // higher draws later (on top)
};

// Alpha multiplies into everything below; blocksPointer false makes the subtree unhittable.
class FadeGroup : public ComponentOf<FadeGroup> {
  public:
    FadeGroup() { setWantsUpdate(false); }
    float alpha = 1;
    bool blocksPointer = true;
    bool interactable = true;
};

// A picture: a file in content/ or, when no file exists, a generated badge with a label.
struct Sprite {
    std::string name;   // path below content/ or a generated name
    std::string label;  // text drawn on a generated badge
    Color color{0.6f, 0.6f, 0.6f, 1};
    int width = 128, height = 128;
    // A picture decoded at run time (see engine/picture.h): width x height RGBA rows, top row
    // first, and an id unique to this picture; null for file and badge sprites.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    std::uint64_t pictureId = 0;
    // A glyph of the colour picture font (UTF-8; see engine/pictures.h), drawn over `backdrop`
    // (none when its alpha is 0) with `badge` in a small corner tag. Without the font the sprite
    // is drawn as the generated badge of `label` and `color`.
    std::string glyph;
    Color backdrop{0, 0, 0, 0};
    std::string badge;
};
using SpriteRef = std::shared_ptr<const Sprite>;
SpriteRef makeSprite(std::string name, std::string label = {}, Color color = {0.6f, 0.6f, 0.6f, 1});

class Drawable : public Component {
  public:
    Drawable() { setWantsUpdate(false); }
    Color color{1, 1, 1, 1};
    bool pointerTarget = true;
};

class Image : public ComponentOf<Image, Drawable> {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial };
    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;
    // The window's look of a plain image (no sprite, or a filled bar): corners rounded by this
    // radius and a soft shadow this deep below it, in canvas units. Hit tests ignore both.
    float cornerRadius = 0;
    float shadow = 0;
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);  // clamped to [0, 1]; not-a-number reads as 0

  private:
    float fillAmount_ = 1;
};

class TextureImage : public ComponentOf<TextureImage, Drawable> {
  public:
    SpriteRef texture;
};

class Text : public ComponentOf<Text, Drawable> {
  public:
    enum class Align { Left, Center, Right };
    std::string text;
    int fontSize = 28;
    Align align = Align::Center;
    bool bold = false;
    // Fit to the box: lines break at spaces to the box's width less the padding on each side,
    // and the size steps down to minFontSize (0: fontSize only) until the lines fit its height.
    int minFontSize = 0;
    float padding = 0;
    // A dark edge around the glyphs keeps the text readable on any picture (alpha 0: none).
    Color outline{0, 0, 0, 0};
    // Drawn only inside its own rectangle: for texts from outside, whose words may be too long
    // to fit at any size and would otherwise spill over their neighbours.
    bool clipToBox = false;
    Text() { pointerTarget = false; }
};

// Sets the text of a label that may be gone; an unchanged text is not written again.
inline void setText(const Handle<Text>& label, std::string_view text) {
    if (Text* t = label.get(); t && t->text != text) t->text = std::string(text);
}

// Listeners called in the order added. Bind targets through handles so a listener whose
// target is gone does nothing.
class ClickEvent {
  public:
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Calls the listeners present when the call began, in order; listeners may add or remove
    // listeners or destroy the owner meanwhile (changes take effect at the next invoke).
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
    Button() { setWantsUpdate(false); }
    ClickEvent onClick;
    bool interactable = true;
    // Interactable, enabled, on an object active in the hierarchy, and no canvas group above
    // with interactable false: only then does a click reach onClick.
    bool isInteractable() const;
    void onPointerClick(PointerEvent&) override;
    void onPointerDown(PointerEvent&) override;
    void onPointerUp(PointerEvent&) override;
    void onDisable() override { held_ = false; }
    // Presses the button as a click would (tests, scripted play).
    void click();
    // Held down by the pointer now (the window draws it pressed).
    bool held() const { return held_; }

  private:
    bool held_ = false;
};

class Toggle : public ComponentOf<Toggle>, public PointerHandler {
  public:
    Toggle() { setWantsUpdate(false); }
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);               // calls the listeners on a change
    void setIsOnWithoutNotify(bool on);  // shows or hides the checkmark, calls no listener
    bool interactable = true;
    Handle<Object> checkmark;  // shown while on
    std::vector<std::function<void(bool)>> onValueChanged;
    // Same conditions as Button::isInteractable.
    bool isInteractable() const;
    // A click flips isOn when interactable.
    void onPointerClick(PointerEvent&) override;
    void onCreate() override { showCheckmark(); }
    void remapReferences(const CloneMap& m) override { m.remap(checkmark); }

  private:
    void showCheckmark();
    bool isOn_ = false;
};

// A viewport (this object's rectangle) with a content object (usually a child) that can grow
// beyond it; enough for a scrolling log. At verticalPosition 1 the content's top edge sits on
// the viewport's top edge, at 0 its bottom edge on the viewport's bottom edge; content no taller
// than the viewport sits at the top. The content is placed on every update and every drag, so it
// may grow at any time. Graphics below the viewport are clipped to it (see clipRect).
class ScrollView : public ComponentOf<ScrollView>, public PointerHandler {
  public:
    Handle<Object> content;
    float verticalPosition = 1;  // 1 top, 0 bottom
    // How far the content reaches beyond the viewport (0 when it fits).
    float overflow() const;
    // Moves the content by canvas units (positive: content up, towards the bottom end).
    void scrollBy(float dy);
    // Places the content for verticalPosition (clamped to [0, 1]).
    void apply();
    // Scrolls the least that brings a descendant of the content wholly into the viewport, or its
    // top to the viewport's top when it is taller. Reads the placed rectangles as they stand.
    void scrollToShow(const Object& child);
    bool handlesDrag() const override { return true; }
    void onDrag(PointerEvent& e) override;
    void onUpdate() override { apply(); }
    void remapReferences(const CloneMap& m) override { m.remap(content); }
};

// A button of the immediate-mode GUI, as registered this frame.
struct GuiButton {
    Rect rect;
    std::string label;
};

// Immediate-mode GUI: a button drawn this frame; returns true on the frame it was clicked.
// Called from update hooks. The rectangle is in canvas space (lower-left origin, y up, like
// every Rect). A click is a press and a release both inside the rectangle, fed through the
// PointerInput of the current world; it is seen during the frame whose input phase dispatched the
// release. These clicks do not depend on PointerInput::enabled, nor on what the UI below hit.
class Gui {
  public:
    static bool button(Rect screenRect, const std::string& label);
    // The buttons registered since this frame's input phase, in call order (for the renderer,
    // which draws them above every canvas).
    static const std::vector<GuiButton>& frameButtons();
};

}  // namespace engine
