#include "game/scene/effect_looks.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/effect_art.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/Box.h"
#include "game/board/CoinPopUp.h"
#include "game/board/DragableUnit.h"
#include "game/economy/GiftboxPanel.h"
#include "game/economy/PlayerCoinsDisplay.h"
#include "game/scene/scene_kit.h"
#include "game/scene/unit_template.h"
#include "game/screens/CoinFlight.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/Rotate.h"

namespace Corvantis {

namespace {

using namespace kit;

constexpr float kPi = std::numbers::pi_v<float>;

constexpr Color kRaysInnerColor{1, 1, 0.9f, 0.45f};
constexpr float kRaysSpeed = 22;        // degrees per second
constexpr float kRaysInnerSpeed = -50;  // against the outer star, so the two shimmer
constexpr Color kCoinFallback{1, 0.8f, 0.2f, 1};
constexpr int kFlyingCoins = 8;
constexpr Vec2 kFlyingCoinSize{44, 44};

// Out and back within one play, so whatever it moves comes to rest where it started.
float punch(float t) {
    return std::sin(3 * kPi * t) * (1 - t);
}
float squash(float t) {
    return std::sin(2 * kPi * t) * (1 - t) * (1 - t);
}

// A star of soft rays turning slowly, with a smaller one turning the other way inside it.
void dressRays(Object* rays, float side) {
    if (!rays) return;
    const Color raysColor = style()[kRays];
    if (side > 0) rays->rect().sizeOffset = {side, side};
    auto* image = rays->getComponent<engine::Image>();
    if (!image) image = addImage(rays, raysColor, false);
    image->sprite = engine::softRaysSprite();
    image->color = raysColor;
    image->pointerTarget = false;
    rays->addComponent<Rotate>()->speed = kRaysSpeed;
    Object* inner = stretchedChild(rays, kRaysInnerName);
    inner->rect().localScale = {0.7f, 0.7f, 1};
    addImage(inner, kRaysInnerColor, false)->sprite = engine::softRaysSprite();
    inner->addComponent<Rotate>()->speed = kRaysInnerSpeed - kRaysSpeed;
}

// The merge: the flat square becomes a flash of rays that spins, grows and fades as it goes,
// and the new unit's picture gets a punch instead of a plain pop-in.
void dressUnit(DragableUnit* piece) {
    Object* o = piece->object();
    // The merge looks the same while the tutorial holds the game's time still.
    auto realTime = [](Object* at) {
        for (const auto& c : at->components())
            if (auto* tween = dynamic_cast<engine::UiTween*>(c.get()))
                tween->ignoreTimeScale = true;
    };
    if (Object* shine = o->findChild(kMergeShineName)) {
        const Color shineColor = style()[Tone::Shine];
        if (auto* image = shine->getComponent<engine::Image>()) {
            image->sprite = engine::softRaysSprite();
            image->color = shineColor;
        }
        if (!shine->getComponent<engine::AlphaTween>()) {
            auto* fade = shine->addComponent<engine::AlphaTween>();
            fade->from = shineColor.a;
            fade->to = 0;
            fade->duration = 0.8f;
            fade->easing = engine::Ease::InQuad;
        }
        realTime(shine);
    }
    if (engine::ScaleTween* pop = piece->unitUpdatedTween.get()) {
        pop->from = {1, 1, 1};
        pop->to = {1.22f, 1.22f, 1};
        pop->duration = 0.45f;
        pop->curve = punch;
        pop->ignoreTimeScale = true;
    }
}

// A small squash and stretch as the crate lands; it plays each time a crate appears.
void dressCrate(Box* box) {
    Object* o = box->object();
    auto* bounce = o->addComponent<engine::ScaleTween>();
    bounce->from = {1, 1, 1};
    bounce->to = {1.18f, 0.84f, 1};
    bounce->duration = 0.45f;
    bounce->curve = squash;
    // A crate that drops while the tutorial holds the time still lands all the same.
    bounce->ignoreTimeScale = true;
}

// The coin pop-up shows a coin before the amount.
void dressCoinPopUp(CoinPopUp* popUp, engine::SpriteRef coin) {
    Object* o = popUp->object();
    const Vec2 size = o->rect().sizeOffset;
    o->rect().sizeOffset = {size.x + 24, size.y};
    Object* icon = placedChild(o, "Image_Coin", kLeft, {16, 0}, {size.y - 4, size.y - 4});
    addImage(icon, {1, 1, 1, 1}, false)->sprite = std::move(coin);
    if (engine::Text* text = popUp->coinText.get()) {
        // An edge around the amount keeps it readable over the pill on any unit.
        text->outline = style()[Tone::Outline];
        auto& r = text->object()->rect();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeOffset = {-(size.y + 2), 0};
        r.anchoredPosition = {(size.y + 2) / 2, 0};
    }
}

PlayerCoinsDisplay* coinTotal(engine::Scene& scene) {
    for (PlayerCoinsDisplay* d : scene.findComponents<PlayerCoinsDisplay>(true))
        if (d->display == CoinsDisplayMode::totalCoins) return d;
    return nullptr;
}

// The coin picture of the coin total, so every coin of the game looks the same.
engine::SpriteRef coinSprite(PlayerCoinsDisplay* total) {
    Object* box = total ? total->object()->parent() : nullptr;
    Object* icon = box ? box->findChild("Image_Coin") : nullptr;
    auto* image = icon ? icon->getComponent<engine::Image>() : nullptr;
    if (image && image->sprite) return image->sprite;
    return engine::makeSprite("Coin", "$", kCoinFallback);
}

void buildCoinFlight(engine::Scene& scene, Object* canvas, PlayerCoinsDisplay* total,
                     engine::SpriteRef coin) {
    auto* flight = scene.createObject(kCoinFlightName)->addComponent<CoinFlight>();
    if (total) flight->target = total->object();
    Object* pool = canvas ? canvas->createChild(kCoinPoolName) : scene.createObject(kCoinPoolName);
    stretch(pool);
    pool->addComponent<engine::FadeGroup>()->blocksPointer = false;
    for (int i = 0; i < kFlyingCoins; ++i) {
        Object* c = placedChild(pool, "Coin" + std::to_string(i), kCenter, {0, 0}, kFlyingCoinSize);
        addImage(c, {1, 1, 1, 0}, false)->sprite = coin;
    }
    pool->setActive(false);
    flight->pool = pool;
}

}  // namespace

void dressEffects(engine::Scene& scene, Object* canvas) {
    for (MessagePanel* m : scene.findComponents<MessagePanel>(true)) dressRays(m->rays.get(), 760);
    for (GiftboxPanel* g : scene.findComponents<GiftboxPanel>(true)) dressRays(g->rays.get(), 0);
    for (DragableUnit* piece : scene.findComponents<DragableUnit>(true)) dressUnit(piece);
    for (Box* box : scene.findComponents<Box>(true)) dressCrate(box);
    PlayerCoinsDisplay* total = coinTotal(scene);
    engine::SpriteRef coin = coinSprite(total);
    for (CoinPopUp* popUp : scene.findComponents<CoinPopUp>(true)) dressCoinPopUp(popUp, coin);
    buildCoinFlight(scene, canvas, total, coin);
}

}  // namespace Corvantis
