#pragma once
// Building blocks shared by the scene builders: the style (palette and type scale of
// content/style.json), anchor points and helpers that place objects and give them pictures,
// texts, panels and buttons in that style. Builders name colours and text sizes by their role.
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace Corvantis::kit {

using engine::Color;
using engine::Object;
using engine::Vec2;

// ---- style -------------------------------------------------------------------------------------

// The palette's roles, in the order of kToneNames.
enum class Tone {
    LightText,
    DarkText,
    MutedText,
    Outline,
    Screen,
    Window,
    Band,
    Backdrop,
    Shade,
    Confirm,
    Close,
    Cancel,
    Menu,
    Video,
    Offer,
    Upgrade,
    Badge,
    Gold,
    Accent,
    BarBack,
    BarFill,
    LevelFill,
    TopBar,
    BottomBar,
    Card,
    CrateButton,
    Land,
    Rays,
    Hand,
    Board,
    Slot,
    Destination,
    Highlight,
    Info,
    Clear,
    PieceBase,
    Shine,
    Pill,
    ShopCard,
    ActiveCard,
    Caption,
    PictureBack,
    Locked,
    Count
};
inline constexpr std::array<const char*, static_cast<size_t>(Tone::Count)> kToneNames{
    "lightText", "darkText", "mutedText", "outline",     "screen",      "window",  "band",
    "backdrop",  "shade",    "confirm",   "close",       "cancel",      "menu",    "video",
    "offer",     "upgrade",  "badge",     "gold",        "accent",      "barBack", "barFill",
    "levelFill", "topBar",   "bottomBar", "card",        "crateButton", "land",    "rays",
    "hand",      "board",    "slot",      "destination", "highlight",   "info",    "clear",
    "pieceBase", "shine",    "pill",      "shopCard",    "activeCard",  "caption", "pictureBack",
    "locked"};

// The type scale.
enum class Type { Title, Body, Small };

struct Style {
    static constexpr const char* kFile = "style.json";
    std::array<Color, static_cast<size_t>(Tone::Count)> palette{};
    int title = 34, body = 24, small = 16;
    float cornerRadius = 16;  // of panels; buttons and badges round less when small
    float shadow = 8;         // depth of the soft shadow under panels
    float padding = 8;        // kept between a text and its box's edges

    Color operator[](Tone t) const { return palette[static_cast<size_t>(t)]; }
    int size(Type t) const { return t == Type::Title ? title : t == Type::Body ? body : small; }
    // Checks every role and size; throws engine::AssetError naming the file and field.
    static Style parse(const nlohmann::json& doc);
};
// content/style.json, read once for the run.
const Style& style();

// A colour given by its role (or, for a one-off, as it stands).
struct Paint {
    Paint(Tone t) : tone(t), isTone(true) {}
    Paint(Color c) : raw(c) {}
    Paint(float r, float g, float b, float a) : raw{r, g, b, a} {}
    Color color() const { return isTone ? style()[tone] : raw; }
    Tone tone = Tone::LightText;
    Color raw{};
    bool isTone = false;
};

// A text size given by its step of the type scale (or in canvas units).
struct TextSize {
    TextSize(Type t) : type(t), isType(true) {}
    TextSize(int units) : units(units) {}
    int value() const { return isType ? style().size(type) : units; }
    Type type = Type::Body;
    int units = 0;
    bool isType = false;
};

// Short names for the roles builders use most.
inline constexpr Tone kLightText = Tone::LightText;
inline constexpr Tone kDarkText = Tone::DarkText;
inline constexpr Tone kWindow = Tone::Window;
inline constexpr Tone kBackdrop = Tone::Backdrop;
inline constexpr Tone kConfirm = Tone::Confirm;
inline constexpr Tone kClose = Tone::Close;
inline constexpr Tone kMenuButton = Tone::Menu;
inline constexpr Tone kRays = Tone::Rays;
inline constexpr Tone kHandColor = Tone::Hand;
// Pictures draw in their own colours.
inline constexpr Color kPlain{1, 1, 1, 1};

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

engine::Image* addImage(Object* o, Paint color, bool pointerTarget = true);
// The same with rounded corners (the style's radius, or less for small boxes) and, when `shadow`,
// the style's soft shadow.
engine::Image* addRoundedImage(Object* o, Paint color, bool pointerTarget = true,
                               bool shadow = false);
// A text on the object itself: it breaks at spaces, keeps the style's padding and shrinks down
// to the small size to fit its box.
engine::Text* addTextTo(Object* o, std::string text, TextSize size, Paint color);
// A text on a new child placed like `place`.
engine::Text* addText(Object* parent, std::string name, std::string text, Vec2 anchor, Vec2 pos,
                      Vec2 size, TextSize fontSize, Paint color,
                      engine::Text::Align align = engine::Text::Align::Center);
// A text on a new child that covers the parent.
engine::Text* addFillText(Object* parent, std::string name, std::string text, TextSize fontSize,
                          Paint color);
// Text over a picture or a busy background: bold with a dark outline.
void outline(engine::Text* text);

// A rounded coloured button that takes the pointer, with its label on the child "Text_Label"
// and, when `icon` names a picture, the picture on the child "Image_Icon" (beside the label on a
// wide button, above it on a square one). Held, it draws darker and smaller; switched off, grey.
engine::Button* addButton(Object* parent, std::string name, std::string label, Vec2 anchor,
                          Vec2 pos, Vec2 size, Paint color, TextSize fontSize = Type::Body,
                          std::string icon = {});
// The label text of a button made by addButton (null when it has none).
engine::Text* labelOf(engine::Button* button);
// Gives an existing button (made by addButton) its icon, moving the label aside.
void setIcon(engine::Button* button, const std::string& icon);
// Stretches a child of a wide button over the part its icon leaves free.
void besideIcon(Object* child, Vec2 buttonSize);

// A pop-up window "Window" on `parent`: rounded, with a soft shadow and a title band holding
// "Text_Title".
Object* addWindow(Object* parent, Vec2 size, std::string title);
// A small round marker (counts, "!") at a corner of its parent.
Object* addBadge(Object* parent, std::string name, Vec2 anchor, Vec2 pos, float diameter,
                 Paint color);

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
