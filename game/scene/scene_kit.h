#pragma once
// Building blocks shared by the scene builders: the common palette, anchor points and helpers
// that place objects and give them pictures, texts and buttons. Each builder keeps its own
// colours and sizes; only what is the same everywhere lives here.
#include <string>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace Corvantis::kit {

using engine::Color;
using engine::Object;
using engine::Vec2;

// ---- palette -----------------------------------------------------------------------------------

inline constexpr Color kLightText{1, 1, 1, 1};
inline constexpr Color kDarkText{0.15f, 0.12f, 0.1f, 1};
inline constexpr Color kWindow{0.95f, 0.92f, 0.85f, 1};  // pop-up windows and message boxes
inline constexpr Color kBackdrop{0, 0, 0, 0.6f};         // dims what lies under a pop-up
inline constexpr Color kConfirm{0.3f, 0.68f, 0.35f, 1};  // buttons that say yes, OK or take
inline constexpr Color kClose{0.85f, 0.3f, 0.3f, 1};
inline constexpr Color kMenuButton{0.25f, 0.45f, 0.8f, 1};
inline constexpr Color kRays{1, 0.9f, 0.4f, 0.35f};
inline constexpr Color kHandColor{1, 0.85f, 0.6f, 1};

// ---- anchor points -----------------------------------------------------------------------------

inline constexpr Vec2 kCenter{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1};
inline constexpr Vec2 kBottom{0.5f, 0};
inline constexpr Vec2 kLeft{0, 0.5f};
inline constexpr Vec2 kRight{1, 0.5f};
inline constexpr Vec2 kTopLeft{0, 1};
inline constexpr Vec2 kTopRight{1, 1};
inline constexpr Vec2 kBottomRight{1, 0};

// ---- placement ---------------------------------------------------------------------------------

// Size `size` at `pos` from a single anchor point, centred on it.
void place(Object* o, Vec2 anchor, Vec2 pos, Vec2 size);
// The same with its own pivot.
void place(Object* o, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size);
// Covers the whole parent.
void stretch(Object* o);
// Covers the parent but `inset` from each edge.
void stretch(Object* o, float inset);
// Spans the parent's width along its bottom (edge 0) or top (edge 1), `height` tall.
void band(Object* o, float edge, float height);

Object* placedChild(Object* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size);
Object* stretchedChild(Object* parent, std::string name);

// ---- graphics ----------------------------------------------------------------------------------

engine::Image* addImage(Object* o, Color color, bool pointerTarget = true);
// A text on the object itself.
engine::Text* addTextTo(Object* o, std::string text, int fontSize, Color color);
// A text on a new child placed like `place`.
engine::Text* addText(Object* parent, std::string name, std::string text, Vec2 anchor, Vec2 pos,
                      Vec2 size, int fontSize, Color color,
                      engine::Text::Align align = engine::Text::Align::Center);
// A text on a new child that covers the parent.
engine::Text* addFillText(Object* parent, std::string name, std::string text, int fontSize,
                          Color color);

// A coloured button that takes the pointer, with its label on the child "Text_Label".
engine::Button* addButton(Object* parent, std::string name, std::string label, Vec2 anchor,
                          Vec2 pos, Vec2 size, Color color, int fontSize = 26);

// The pointing hand of hints and of the crate button.
engine::SpriteRef tapHandSprite();

// ---- animation ---------------------------------------------------------------------------------

// Grows to `scale` and back, over and over.
engine::ScaleTween* addPingPong(Object* o, float scale, float seconds);

// A tween that plays only when code asks for it.
template <class T>
T* addTween(Object* o, float duration, engine::Ease easing, float delay = 0) {
    auto* t = o->addComponent<T>();
    t->duration = duration;
    t->delay = delay;
    t->easing = easing;
    t->playOnEnable = false;
    return t;
}

// ---- screens -----------------------------------------------------------------------------------

// Back to the screen before, when there is a screen manager.
void goBack();
void bindBack(engine::Button* button);
// Opens the panel on a click while both the panel and the screen manager exist.
void bindOpen(engine::Button* button, Object* panel);
// Moves `o` in front of the canvas's first screen panel, so every screen draws over it (nothing
// moves when the canvas has no panel).
void putUnderPanels(Object* canvas, Object* o);

}  // namespace Corvantis::kit
