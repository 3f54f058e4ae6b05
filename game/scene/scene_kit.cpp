/*
 * Creates, places and styles the UI objects that scene builders ask for. The style is loaded once,
 * and the graphic helpers take colours, text sizes, corners and padding from it. Placement helpers
 * write an object's rect, and rounded pictures and texts then measure that rect, so an object has
 * to be placed before it is given either. Buttons and windows are put together from these smaller
 * helpers. Their parts are found again by child name, so "Text_Label" and "Image_Icon" must stay
 * the same wherever they are used.
 */
#include "game/scene/scene_kit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets.h"
#include "engine/pictures.h"
#include "game/screens/GUIManager.h"
#include "game/screens/Screen.h"

namespace Corvantis::kit {

// ---- style -------------------------------------------------------------------------------------

namespace {

// Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour. The size check has to come first,
// since parts has room for four values.
Color readColor(const engine::AssetReader& r) {
    if (!r.node().is_array() || (r.size() != 3 && r.size() != 4))
        r.fail("", "expected [r, g, b] or [r, g, b, a]");
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < r.size(); ++i) {
        const auto& v = r.node()[i];
        if (!v.is_number() || !std::isfinite(v.get<float>())) r.at(i).fail("", "expected a number");
        parts[i] = v.get<float>();
        if (parts[i] < 0 || parts[i] > 1) r.at(i).fail("", "colour parts lie from 0 to 1");
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

float nonNegative(const engine::AssetReader& r, const std::string& key) {
    const float v = r.number(key);
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(v >= 0) || !std::isfinite(v)) r.fail(key, "must be 0 or more");
    return v;
}

}  // namespace

Style Style::parse(const nlohmann::json& doc) {
    const engine::AssetReader root(std::string("content/") + kFile, doc);
    Style out;
    const engine::AssetReader palette = root.child("palette");
    if (!palette.node().is_object()) palette.fail("", "expected an object of colours by role");
    // Unknown names are looked for before the roles are read, so a misspelt role is reported as it
    // stands in the file.
    for (auto it = palette.node().begin(); it != palette.node().end(); ++it)
        if (std::find_if(kToneNames.begin(), kToneNames.end(),
                         [&](const char* n) { return it.key() == n; }) == kToneNames.end())
            palette.fail(it.key(), "is no colour role of the game");
    // Position i in kToneNames must match the Tone of value i, because the palette is later
    // indexed by the enum. A role added to one list needs the same place in the other.
    for (size_t i = 0; i < kToneNames.size(); ++i)
        out.palette[i] = readColor(palette.child(kToneNames[i]));

    const engine::AssetReader type = root.child("type");
    out.title = type.integer("title");
    out.body = type.integer("body");
    out.small = type.integer("small");
    // Together these checks keep small < body < title; 8, 9 and 10 is the tightest scale that
    // passes.
    if (out.small < 8) type.fail("small", "must be 8 or more to stay readable");
    if (out.body <= out.small) type.fail("body", "must be larger than small");
    if (out.title <= out.body) type.fail("title", "must be larger than body");
    out.cornerRadius = nonNegative(root, "cornerRadius");
    out.shadow = nonNegative(root, "shadow");
    out.padding = nonNegative(root, "padding");
    return out;
}

const Style& style() {
    // A refused file throws here and is read again on the next call.
    static const Style loaded = Style::parse(engine::loadContentJson(Style::kFile));
    return loaded;
}

void place(Object* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    place(o, anchor, kCenter, pos, size);
}

// With both anchors on one point, sizeOffset is the box's full size instead of a difference from
// the parent's. The pivot is the point of the box that lands on pos: kTopLeft for anchor and pivot
// with pos {10, -10} sets the box 10 in from the left and 10 down.
void place(Object* o, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto& r = o->rect();
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeOffset = size;
}

void stretch(Object* o) {
    auto& r = o->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = kCenter;
    r.anchoredPosition = {0, 0};
    r.sizeOffset = {0, 0};
}

// The centred pivot shares the loss between both sides: an inset of 12 makes the box 24 narrower
// and leaves 12 at each edge.
void stretch(Object* o, float inset) {
    stretch(o);
    o->rect().sizeOffset = {-2 * inset, -2 * inset};
}

// The pivot's height equals the edge, so the band grows into the parent: up from edge 0, down from
// edge 1.
void band(Object* o, float edge, float height) {
    auto& r = o->rect();
    r.anchorMin = {0, edge};
    r.anchorMax = {1, edge};
    r.pivot = {0.5f, edge};
    r.anchoredPosition = {0, 0};
    r.sizeOffset = {0, height};
}

Object* placedChild(Object* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Object* o = parent->createChild(std::move(name));
    place(o, anchor, pos, size);
    return o;
}

Object* stretchedChild(Object* parent, std::string name) {
    Object* o = parent->createChild(std::move(name));
    stretch(o);
    return o;
}

engine::Image* addImage(Object* o, Paint color, bool pointerTarget) {
    auto* image = o->addComponent<engine::Image>();
    image->color = color.color();
    image->pointerTarget = pointerTarget;
    return image;
}

namespace {

// Round corners that suit the box: the style's radius, or a third of a small box's side.
float radiusFor(const Object* o) {
    // A box of 30 by 90 gets a radius of 10 at most, a third of its shorter side.
    const Vec2 size = engine::rectSize(*o);
    const float side = std::min(std::abs(size.x), std::abs(size.y));
    return std::min(style().cornerRadius, side / 3);
}

// Padding that leaves a small box room for its text.
float paddingFor(const Object* o) {
    const Vec2 size = engine::rectSize(*o);
    return std::min(style().padding, std::min(std::abs(size.x), std::abs(size.y)) / 8);
}

}  // namespace

// The radius is worked out from the size at this moment; resizing the object later does not change
// it.
engine::Image* addRoundedImage(Object* o, Paint color, bool pointerTarget, bool shadow) {
    engine::Image* image = addImage(o, color, pointerTarget);
    image->cornerRadius = radiusFor(o);
    if (shadow) image->shadow = style().shadow;
    return image;
}

engine::Text* addTextTo(Object* o, std::string text, TextSize size, Paint color) {
    auto* t = o->addComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = size.value();
    // A text asked for below the small size keeps its own size as the minimum, so the minimum
    // never exceeds the font size.
    t->minFontSize = std::min(t->fontSize, style().small);
    t->padding = paddingFor(o);
    t->color = color.color();
    return t;
}

engine::Text* addText(Object* parent, std::string name, std::string text, Vec2 anchor, Vec2 pos,
                      Vec2 size, TextSize fontSize, Paint color, engine::Text::Align align) {
    auto* t = addTextTo(placedChild(parent, std::move(name), anchor, pos, size), std::move(text),
                        fontSize, color);
    t->align = align;
    return t;
}

engine::Text* addFillText(Object* parent, std::string name, std::string text, TextSize fontSize,
                          Paint color) {
    return addTextTo(stretchedChild(parent, std::move(name)), std::move(text), fontSize, color);
}

void outline(engine::Text* text) {
    text->bold = true;
    text->outline = style()[Tone::Outline];
}

engine::Button* addButton(Object* parent, std::string name, std::string label, Vec2 anchor,
                          Vec2 pos, Vec2 size, Paint color, TextSize fontSize, std::string icon) {
    Object* o = placedChild(parent, std::move(name), anchor, pos, size);
    engine::Image* face = addRoundedImage(o, color);
    // Buttons get a flatter shadow than panels: with a style depth of 8, a button 30 high gets 3,
    // and one 60 high gets 4.
    face->shadow = std::min(style().shadow / 2, size.y / 10);
    auto* button = o->addComponent<engine::Button>();
    addFillText(o, "Text_Label", std::move(label), fontSize, kLightText)->bold = true;
    // The icon comes last because setIcon rearranges the label, which must exist by then.
    if (!icon.empty()) setIcon(button, icon);
    return button;
}

engine::Text* labelOf(engine::Button* button) {
    Object* label = button ? button->object()->findChild("Text_Label") : nullptr;
    return label ? label->getComponent<engine::Text>() : nullptr;
}

// A name listed in the picture table uses that picture; any other name goes to makeSprite as it
// is.
engine::SpriteRef iconSprite(const std::string& icon) {
    if (engine::PictureTable::content().find(icon)) return engine::pictureSprite(icon);
    return engine::makeSprite(icon);
}

// For a button of 300 by 100 the child becomes 218 wide and moves 35 to the right, which leaves 76
// free on the icon's side and 6 on the other. The pivot is not set here; the sums hold for a
// centred one, as stretchedChild gives.
void besideIcon(Object* child, Vec2 buttonSize) {
    const float side = buttonSize.y * 0.7f;
    auto& r = child->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.anchoredPosition = {side * 0.5f, 0};
    r.sizeOffset = {-side - buttonSize.y * 0.12f, 0};
}

// Calling this again swaps the sprite on the existing child and lays the button out anew from its
// current size.
void setIcon(engine::Button* button, const std::string& icon) {
    Object* o = button->object();
    Object* pic = o->findChild("Image_Icon");
    if (!pic) {
        pic = o->createChild("Image_Icon");
        // Under the label, and behind any badge or marker the button has.
        for (size_t i = 0; i < o->childCount(); ++i)
            if (o->child(i)->name() == "Text_Label") {
                // Taking the label's own index puts the picture directly before it. The loop must
                // stop here, as the child order has just changed.
                pic->setSiblingIndex(static_cast<int>(i));
                break;
            }
        addImage(pic, {1, 1, 1, 1}, false)->preserveAspect = true;
    }
    pic->getComponent<engine::Image>()->sprite = iconSprite(icon);
    Object* label = o->findChild("Text_Label");
    engine::Text* text = label ? label->getComponent<engine::Text>() : nullptr;
    const Vec2 size = engine::rectSize(*o);
    // A button of 200 by 100 counts as wide, one of 150 by 100 does not.
    const bool wide = size.x >= 1.6f * size.y;
    if (wide) {
        // The icon at the left, the label in the rest.
        const float side = size.y * 0.7f;
        // At a height of 100 the icon is 70 wide and centred 47 from the left edge, so it starts
        // 12 in.
        place(pic, kLeft, {size.y * 0.12f + side / 2, 0}, {side, side});
        if (label) besideIcon(label, size);
    } else {
        // The icon above, the label in a strip below.
        const float strip = text && !text->text.empty() ? size.y * 0.34f : 0;
        // A 100 by 100 button with a label keeps a strip of 34, leaving an icon of about 49
        // centred 33 below the top. With an empty label the strip is 0 and the icon grows to 74 in
        // the middle.
        const float side = std::min(size.x, size.y - strip) * 0.74f;
        place(pic, kTop, {0, -(size.y - strip) / 2}, {side, side});
        if (label) {
            band(label, 0, strip);
            // This has to follow band, which resets the position to zero.
            label->rect().anchoredPosition = {0, size.y * 0.04f};
        }
        if (text) {
            // Sizes are only lowered here, so larger text from before does not come back if the
            // button is later laid out wide. The minimum of 10 or less lets the label shrink
            // further than the style's small size to fit the strip.
            text->fontSize = std::min(text->fontSize, style().small);
            text->minFontSize = std::min(text->minFontSize, 10);
            text->padding = 2;
        }
    }
    if (text) outline(text);
}

Object* addWindow(Object* parent, Vec2 size, std::string title) {
    Object* window = placedChild(parent, "Window", kCenter, {0, 0}, size);
    addRoundedImage(window, kWindow, true, true);
    // The band hangs from the top, inset, behind the title.
    Object* band = window->createChild("Image_TitleBand");
    auto& r = band->rect();
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, -12};
    r.sizeOffset = {-24, 60};
    // The rect is filled in first because the corner radius is measured from it. The band reaches
    // from 12 to 72 below the window's top, so its middle lies at 42, where the title is centred;
    // moving one means moving the other.
    addRoundedImage(band, Tone::Band, false);
    engine::Text* text = addText(window, "Text_Title", std::move(title), kTop, {0, -42},
                                 {size.x - 110, 52}, Type::Title, kLightText);
    outline(text);
    return window;
}

Object* addBadge(Object* parent, std::string name, Vec2 anchor, Vec2 pos, float diameter,
                 Paint color) {
    Object* badge = placedChild(parent, std::move(name), anchor, pos, {diameter, diameter});
    // Half the diameter makes a full circle, which addRoundedImage would not give, as it stops at
    // a third of the side.
    addImage(badge, color, false)->cornerRadius = diameter / 2;
    return badge;
}

engine::SpriteRef tapHandSprite() {
    return engine::pictureSprite("icon_tap");
}

engine::ScaleTween* addPingPong(Object* o, float scale, float seconds) {
    auto* pulse = o->addComponent<engine::ScaleTween>();
    pulse->from = {1, 1, 1};
    pulse->to = {scale, scale, 1};
    pulse->duration = seconds;
    pulse->style = engine::TweenStyle::PingPong;
    return pulse;
}

void goBack() {
    if (GUIManager* gui = GUIManager::Instance()) gui->Back();
}

// goBack looks up the screen manager at each click, so a button may be bound before the manager
// exists.
void bindBack(engine::Button* button) {
    button->onClick.addListener(goBack);
}

void bindOpen(engine::Button* button, Object* panel) {
    // The listener may outlive the panel, so it holds a handle and checks it at each click instead
    // of keeping the raw pointer.
    engine::Handle<Object> target(panel);
    button->onClick.addListener([target] {
        GUIManager* gui = GUIManager::Instance();
        Object* p = target.get();
        if (gui && p) gui->OpenScreen(p);
    });
}

void putUnderPanels(Object* canvas, Object* o) {
    for (size_t i = 0; i < canvas->childCount(); ++i) {
        Object* c = canvas->child(i);
        // A panel is recognised by its Screen component, not by its name, and only among the
        // canvas's direct children. The object being moved is passed over in case it carries a
        // Screen itself.
        if (c != o && c->getComponent<Screen>()) {
            o->setSiblingIndex(static_cast<int>(i));
            return;
        }
    }
}

}  // namespace Corvantis::kit
