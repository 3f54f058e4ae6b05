#include "game/scene/screen_bands.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

bool near(float a, float b) {
    return std::abs(a - b) < 0.5f;
}

// A shown pop-up's backdrop among the holder's children: a see-through picture over the whole
// game area. Its colour as drawn, or none.
std::optional<engine::Color> backdropIn(const Object& holder, const Rect& area) {
    for (size_t i = 0; i < holder.childCount(); ++i) {
        const Object* c = holder.child(i);
        if (!c->activeInHierarchy()) continue;
        const auto* image = c->getComponent<engine::Image>();
        if (!image || !image->enabled() || !(image->color.a > 0 && image->color.a < 1)) continue;
        const Rect r = engine::worldRect(*c);
        if (!near(r.x, area.x) || !near(r.y, area.y) || !near(r.width, area.width) ||
            !near(r.height, area.height))
            continue;
        engine::Color color = image->color;
        color.a *= engine::groupAlpha(*c);
        return color;
    }
    return std::nullopt;
}

void placeAt(Object* o, const Rect& r) {
    auto& p = o->rect();
    p.anchorMin = p.anchorMax = p.pivot = {0, 0};
    p.anchoredPosition = {r.x, r.y};
    p.sizeOffset = {std::max(0.0f, r.width), std::max(0.0f, r.height)};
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

void ScreenBands::shade(const Bands& b) {
    Object* root = shadeRoot.get();
    if (!root) return;
    const Rect area = gameArea();
    std::optional<engine::Color> dim;
    const bool fitted = area.width < engine::canvasSize().x - 0.5f;
    if (fitted) {
        for (size_t i = 0; !dim && i < object()->childCount(); ++i)
            if (object()->child(i)->activeInHierarchy())
                dim = backdropIn(*object()->child(i), area);
        TKUtilities* hub = TKUtilities::Instance.get();
        Object* hubObject = hub ? hub->object() : nullptr;
        for (size_t i = 0; !dim && hubObject && i < hubObject->childCount(); ++i) {
            Object* c = hubObject->child(i);
            if (c->activeInHierarchy() && !isPromoCanvas(*c) && c->getComponent<engine::Canvas>())
                dim = backdropIn(*c, area);
        }
    }
    if (root->activeSelf() != dim.has_value()) root->setActive(dim.has_value());
    if (!dim) return;
    // Around the game area, up to the ad banner's band; a unit over its edges, so no pixel
    // between the shade and the backdrop is left undimmed.
    const engine::Vec2 screen = engine::canvasSize();
    const float top = screen.y - b.adTop, right = area.x + area.width, o = 1;
    const Rect parts[] = {
        {0, 0, area.x + o, top},
        {right - o, 0, screen.x - right + o, top},
        {area.x, 0, area.width, area.y + o},
        {area.x, area.y + area.height - o, area.width, top - area.y - area.height + o}};
    for (size_t i = 0; i < root->childCount() && i < 4; ++i) {
        Object* part = root->child(i);
        placeAt(part, parts[i]);
        if (auto* image = part->getComponent<engine::Image>()) image->color = *dim;
    }
}

void ScreenBands::apply() {
    const Bands b = measure();
    // Nothing moves under a finger that is down: the press would be released somewhere else.
    if (!fitted_ || (!(b == applied_) && !world().service<engine::PointerInput>().isPressed()))
        fitTo(b);
    shade(applied_);
}

void ScreenBands::fitTo(const Bands& b) {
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
    if (!canvas) return;
    auto* bands = canvas->addComponent<ScreenBands>();
    Object* root = canvas->scene()->createObject(kShadeName);
    root->addComponent<engine::Canvas>()->sortingOrder = kShadeCanvasOrder;
    for (const char* name : {"Shade_Left", "Shade_Right", "Shade_Bottom", "Shade_Top"})
        root->createChild(name)->addComponent<engine::Image>();  // takes the taps, as a backdrop
    root->setActive(false);
    bands->shadeRoot = root;
}

}  // namespace Corvantis
