#include "game/scene/scene_kit.h"

#include <utility>

#include "game/screens/GUIManager.h"
#include "game/screens/Screen.h"

namespace Corvantis::kit {

void place(Object* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    place(o, anchor, kCenter, pos, size);
}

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

void stretch(Object* o, float inset) {
    stretch(o);
    o->rect().sizeOffset = {-2 * inset, -2 * inset};
}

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

engine::Image* addImage(Object* o, Color color, bool pointerTarget) {
    auto* image = o->addComponent<engine::Image>();
    image->color = color;
    image->pointerTarget = pointerTarget;
    return image;
}

engine::Text* addTextTo(Object* o, std::string text, int fontSize, Color color) {
    auto* t = o->addComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

engine::Text* addText(Object* parent, std::string name, std::string text, Vec2 anchor, Vec2 pos,
                      Vec2 size, int fontSize, Color color, engine::Text::Align align) {
    auto* t = addTextTo(placedChild(parent, std::move(name), anchor, pos, size), std::move(text),
                        fontSize, color);
    t->align = align;
    return t;
}

engine::Text* addFillText(Object* parent, std::string name, std::string text, int fontSize,
                          Color color) {
    return addTextTo(stretchedChild(parent, std::move(name)), std::move(text), fontSize, color);
}

engine::Button* addButton(Object* parent, std::string name, std::string label, Vec2 anchor,
                          Vec2 pos, Vec2 size, Color color, int fontSize) {
    Object* o = placedChild(parent, std::move(name), anchor, pos, size);
    addImage(o, color);
    auto* button = o->addComponent<engine::Button>();
    addFillText(o, "Text_Label", std::move(label), fontSize, kLightText);
    return button;
}

engine::SpriteRef tapHandSprite() {
    return engine::makeSprite("crates/tap_hand.png", "TAP", kHandColor);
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

void bindBack(engine::Button* button) {
    button->onClick.addListener(goBack);
}

void bindOpen(engine::Button* button, Object* panel) {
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
        if (c != o && c->getComponent<Screen>()) {
            o->setSiblingIndex(static_cast<int>(i));
            return;
        }
    }
}

}  // namespace Corvantis::kit
