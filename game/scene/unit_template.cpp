#include "game/scene/unit_template.h"

#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/CoinPopUp.h"
#include "game/board/DragableUnit.h"
#include "game/scene/board_scene.h"
#include "game/scene/scene_kit.h"

namespace Corvantis {

namespace {

using namespace kit;

constexpr Tone kPieceBaseColor = Tone::PieceBase;
constexpr Tone kShineColor = Tone::Shine;
constexpr Tone kCoinTextColor = Tone::Gold;
constexpr Tone kCoinPillColor = Tone::Pill;

// A tween the game plays from code: it waits, disabled, until asked.
template <class T>
T* addDisabledTween(Object* o, float seconds, engine::Ease easing) {
    auto* tween = addTween<T>(o, seconds, easing);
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
    place(piece, kCenter, {0, 0}, size);
    piece->addComponent<engine::FadeGroup>();
    auto* pulse = addDisabledTween<engine::ScaleTween>(piece, 0.25f, engine::Ease::OutQuad);
    pulse->from = {1.12f, 1.12f, 1};
    pulse->to = {1, 1, 1};

    addImage(stretchedChild(piece, kUnitBaseName), kPieceBaseColor, true);

    Object* picture = placedChild(piece, kUnitPictureName, kCenter, {0, 0}, pictureSize);
    addImage(picture, {1, 1, 1, 1}, false);
    auto* popIn = addDisabledTween<engine::ScaleTween>(picture, 0.3f, engine::Ease::OutBack);
    popIn->from = {0.6f, 0.6f, 1};
    popIn->to = {1, 1, 1};

    Object* shine = stretchedChild(piece, kMergeShineName);
    addImage(shine, kShineColor, false);
    auto* spin = addDisabledTween<engine::RotationTween>(shine, 0.8f, engine::Ease::Linear);
    spin->from = 0;
    spin->to = 180;
    auto* grow = addDisabledTween<engine::ScaleTween>(shine, 0.8f, engine::Ease::OutQuad);
    grow->from = {0.6f, 0.6f, 1};
    grow->to = {1.5f, 1.5f, 1};
    hideWhenFinished(grow);
    shine->setActive(false);

    // A dark pill under the amount keeps it readable over units of every colour; the fade
    // group lets the alpha tween fade both.
    Object* popUp = placedChild(piece, kCoinPopUpName, kCenter, {0, 0}, {100, 32});
    popUp->addComponent<engine::FadeGroup>()->blocksPointer = false;
    addImage(popUp, kCoinPillColor, false)->sprite =
        engine::makeSprite("CoinPill", "", style()[kCoinPillColor]);
    auto* text = stretchedChild(popUp, "Text_Coins")->addComponent<engine::Text>();
    text->fontSize = 24;
    text->bold = true;
    text->color = style()[kCoinTextColor];
    auto* rise = addDisabledTween<engine::PositionTween>(popUp, 0.8f, engine::Ease::OutQuad);
    rise->from = {0, -50, 0};
    rise->to = {0, 20, 0};
    // Fully shown for the first half of the rise, then fading out.
    auto* fade = addDisabledTween<engine::AlphaTween>(popUp, 0.4f, engine::Ease::InQuad);
    fade->delay = 0.4f;
    fade->from = 1;
    fade->to = 0;
    hideWhenFinished(fade);
    auto* coinPopUp = popUp->addComponent<CoinPopUp>();
    coinPopUp->alphaTween = fade;
    coinPopUp->positionTween = rise;
    coinPopUp->coinText = text;
    // Centred and no higher than the middle of the piece: the unit's level tag sits in the top
    // left corner of its picture.
    coinPopUp->_from = {0, -50, 0};
    coinPopUp->_to = {0, 20, 0};
    popUp->setActive(false);

    auto* dragable = piece->addComponent<DragableUnit>();
    dragable->coinPopUp = coinPopUp;
    dragable->unitUpdatedTween = popIn;
    return piece;
}

}  // namespace Corvantis
