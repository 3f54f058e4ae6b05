#include "game/scene/screen_bands.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/ads/TKUtilities.h"

namespace Corvantis {

namespace {

using engine::Object;
using engine::Rect;

bool isPromoCanvas(const Object& o) {
    return o.name() == "TKCrossPromoBannerCanvas" || o.name() == "TKCrossPromoVideoCanvas";
}

// How far a shown place reaches in from its canvas's top or bottom edge, with the padding.
void reach(const Object& place, ScreenBands::Bands& b) {
    if (!place.activeInHierarchy() || !place.parent()) return;
    const Rect c = engine::worldRect(*place.parent());
    const Rect r = engine::worldRect(place);
    if (place.rect().anchorMin.y > 0.5f)
        b.promoTop = std::max(b.promoTop, c.y + c.height - r.y + kPromoBandPadding);
    else
        b.promoBottom = std::max(b.promoBottom, r.y + r.height - c.y + kPromoBandPadding);
}

// Scales the canvas about a pivot chosen so that it covers exactly the rows from `bottom` to
// `top` of the screen, centred across it.
void fit(Object& o, float bottom, float top, float scale) {
    auto& r = o.rect();
    const float bands = bottom + top;
    r.pivot = {0.5f, bands > 0 ? bottom / bands : 0.5f};
    r.localScale = {scale, scale, 1};
}

}  // namespace

void ScreenBands::onCreate() {
    instance = this;
}

void ScreenBands::onDestroy() {
    engine::releaseInstance(instance, this);
}

void ScreenBands::onEnable() {
    if (hook_) return;
    engine::Handle<ScreenBands> self(this);
    // After the update hooks, which show and hide the banner and the promotion, and before
    // layout and drawing, so no frame draws the game under either.
    hook_ = world().addPhaseHook(engine::FramePhase::Tweens, [self] {
        if (ScreenBands* b = self.get()) b->apply();
    });
    fitted_ = false;
    apply();
}

void ScreenBands::onDisable() {
    if (hook_) world().removePhaseHook(hook_);
    hook_ = 0;
}

ScreenBands::Bands ScreenBands::measure() const {
    Bands b;
    if (AdsControl* ads = AdsControl::Instance())
        if (ads->bannerView && ads->bannerView->visible()) b.adTop = kAdBannerBand;
    if (TKUtilities* hub = TKUtilities::Instance.get()) {
        if (Object* canvas = hub->bannerCanvas.get(); canvas && canvas->activeInHierarchy())
            for (size_t i = 0; i < canvas->childCount(); ++i) reach(*canvas->child(i), b);
        if (Object* holder = hub->crossPromoVideoHolder.get()) reach(*holder, b);
    }
    return b;
}

engine::Rect ScreenBands::gameArea() const {
    const engine::Vec2 screen = engine::canvasSize();
    const Object* o = object();
    return o ? engine::worldRect(*o) : Rect{0, 0, screen.x, screen.y};
}

void ScreenBands::apply() {
    const Bands b = measure();
    if (fitted_ && b == applied_) return;
    // Nothing moves under a finger that is down: the press would be released somewhere else.
    if (fitted_ && world().service<engine::PointerInput>().isPressed()) return;
    fitted_ = true;
    applied_ = b;
    const engine::Vec2 screen = engine::canvasSize();
    const float top = b.adTop + b.promoTop, bottom = b.promoBottom;
    // Bands that leave almost nothing (a place far taller than designed) still leave the game
    // a quarter of the screen.
    const float scale =
        screen.y > 0 ? std::clamp((screen.y - top - bottom) / screen.y, 0.25f, 1.0f) : 1.0f;
    fit(*object(), bottom, top, scale);
    TKUtilities* hub = TKUtilities::Instance.get();
    Object* hubObject = hub ? hub->object() : nullptr;
    if (!hubObject) return;
    for (size_t i = 0; i < hubObject->childCount(); ++i) {
        Object* c = hubObject->child(i);
        if (!c->getComponent<engine::Canvas>()) continue;
        if (isPromoCanvas(*c)) {
            // The promotion's canvases cover the screen below the ad banner's band.
            auto& r = c->rect();
            r.anchoredPosition = {0, -b.adTop / 2};
            r.sizeOffset = {0, -b.adTop};
        } else {
            fit(*c, bottom, top, scale);
        }
    }
}

void buildScreenBands(Object* canvas) {
    if (canvas) canvas->addComponent<ScreenBands>();
}

}  // namespace Corvantis
