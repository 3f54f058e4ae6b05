#include "game/scene/unit_template.h"

#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/CoinPopUp.h"
#include "game/board/DragableUnit.h"
#include "game/scene/board_scene.h"

namespace Corvantis {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

constexpr Color kPieceBaseColor{0, 0, 0, 0.2f};
constexpr Color kShineColor{1, 0.95f, 0.6f, 0.7f};
constexpr Color kCoinTextColor{1, 0.85f, 0.2f, 1};

void centre(Object* o, Vec2 size) {
    auto& r = o->rect();
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeOffset = size;
}

void fill(Object* o) {
    auto& r = o->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeOffset = {0, 0};
}

engine::Image* addImage(Object* o, Color color, bool raycast) {
    auto* image = o->addComponent<engine::Image>();
    image->color = color;
    image->pointerTarget = raycast;
    return image;
}

// A tween the game plays from code: it waits, disabled, until asked.
template <class T>
T* addTween(Object* o, float seconds, engine::Ease easing) {
    auto* tween = o->addComponent<T>();
    tween->duration = seconds;
    tween->easing = easing;
    tween->playOnEnable = false;
    tween->setEnabled(false);
    return tween;
}

void hideWhenFinished(engine::UiTween* tween) {
    tween->addOnFinished([](Object* o) {
        if (o) o->setActive(false);
    });
}

}  // namespace

Object* buildUnitTemplate(engine::Scene& scene, Object* holder, Vec2 size, Vec2 pictureSize) {
    Object* piece = scene.createObject(kUnitTemplateName, holder);
    centre(piece, size);
    piece->addComponent<engine::FadeGroup>();
    auto* pulse = addTween<engine::ScaleTween>(piece, 0.25f, engine::Ease::OutQuad);
    pulse->from = {1.12f, 1.12f, 1};
    pulse->to = {1, 1, 1};

    Object* base = scene.createObject(kUnitBaseName, piece);
    fill(base);
    addImage(base, kPieceBaseColor, true);

    Object* picture = scene.createObject(kUnitPictureName, piece);
    centre(picture, pictureSize);
    addImage(picture, {1, 1, 1, 1}, false);
    auto* popIn = addTween<engine::ScaleTween>(picture, 0.3f, engine::Ease::OutBack);
    popIn->from = {0.6f, 0.6f, 1};
    popIn->to = {1, 1, 1};

    Object* shine = scene.createObject(kMergeShineName, piece);
    fill(shine);
    addImage(shine, kShineColor, false);
    auto* spin = addTween<engine::RotationTween>(shine, 0.8f, engine::Ease::Linear);
    spin->from = 0;
    spin->to = 180;
    auto* grow = addTween<engine::ScaleTween>(shine, 0.8f, engine::Ease::OutQuad);
    grow->from = {0.6f, 0.6f, 1};
    grow->to = {1.5f, 1.5f, 1};
    hideWhenFinished(grow);
    shine->setActive(false);

    Object* popUp = scene.createObject(kCoinPopUpName, piece);
    centre(popUp, {size.x, 30});
    auto* text = popUp->addComponent<engine::Text>();
    text->fontSize = 22;
    text->bold = true;
    text->color = kCoinTextColor;
    auto* rise = addTween<engine::PositionTween>(popUp, 0.8f, engine::Ease::OutQuad);
    rise->from = {-30, -20, 0};
    rise->to = {-30, 60, 0};
    auto* fade = addTween<engine::AlphaTween>(popUp, 0.8f, engine::Ease::InQuad);
    fade->from = 1;
    fade->to = 0;
    hideWhenFinished(fade);
    auto* coinPopUp = popUp->addComponent<CoinPopUp>();
    popUp->setActive(false);

    auto* dragable = piece->addComponent<DragableUnit>();
    dragable->coinPopUp = coinPopUp;
    dragable->unitUpdatedTween = popIn;
    return piece;
}

}  // namespace Corvantis
