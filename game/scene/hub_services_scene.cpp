/*
 * Builds the hub's remaining canvases and finishes the consent pop-ups that were made before.
 * buildHubServices is the way in: it gives the hub its pages, adds the share, pre-loader and
 * message canvases, and then decorates the pop-ups it finds on the hub. The three canvases start
 * inactive. The message panel and the consent pop-ups share one entrance, made by addEntrance, and
 * the taps on their buttons go to methods of the hub.
 */
#include "game/scene/hub_services_scene.h"

#include <string>

#include "engine/tween.h"
#include "engine/ui.h"
#include "game/ads/TKResetAndPlayComponents.h"
#include "game/ads/TKUtilities.h"
#include "game/scene/hub_scene.h"
#include "game/scene/scene_kit.h"
#include "game/screens/TKMessagePanel.h"

namespace Corvantis {
namespace {

using engine::Object;
using engine::Vec2;

constexpr kit::Tone kLinkText = kit::Tone::Menu;

// The order decides which canvas covers which: a message at 57 draws over the pre-loader at 55,
// and both draw over the share canvas at 50.
Object* canvasChild(Object* parent, const std::string& name, int order) {
    Object* o = kit::stretchedChild(parent, name);
    o->addComponent<engine::Canvas>()->sortingOrder = order;
    return o;
}

// A pop-up fades in while its window grows into place, every time it shows. Both run on real
// time: the consent pop-up shows while game time stands still.
void addEntrance(Object* popUp, Object* window) {
    popUp->addComponent<engine::FadeGroup>();
    auto* replay = popUp->addComponent<TKResetAndPlayComponents>();
    auto* grow = kit::addTween<engine::ScaleTween>(window, 0.3f, engine::Ease::OutBack);
    // Starts at 85 percent: a window 480 wide opens at 408. OutBack runs a little past the end
    // value before it settles, so the window is briefly larger than its final size.
    grow->from = {0.85f, 0.85f, 1};
    grow->to = {1, 1, 1};
    grow->ignoreTimeScale = true;
    auto* fade = kit::addTween<engine::AlphaTween>(popUp, 0.2f, engine::Ease::OutQuad);
    fade->from = 0;
    fade->to = 1;
    fade->ignoreTimeScale = true;
    // The replay component sits on the pop-up but the scale tween on the window, so both tweens
    // are handed over explicitly; another tween added here needs its own entry.
    replay->tweenScaleComponents.emplace_back(grow);
    replay->tweenAlphaComponents.emplace_back(fade);
}

// A text link between the consent message and its answers.
void addPrivacyLink(Object* popUp, TKUtilities* hub) {
    Object* window = popUp->findChild("Window");
    // Without a window the pop-up gets neither the link nor the entrance.
    if (!window) return;
    // The link sits 80 above the answers, which are 70 high, so the two do not overlap in either
    // window size.
    Object* link =
        kit::placedChild(window, "Button_PrivacyPolicy", kit::kBottom, {0, 150}, {260, 44});
    kit::addImage(link, {1, 1, 1, 0});  // takes the tap, draws nothing
    link->addComponent<engine::Button>()->onClick.addListener(
        hub, &TKUtilities::Button_PrivacyPolicyLinkClicked);
    kit::addFillText(link, "Text_Label", "Privacy Policy", kit::Type::Body, kLinkText);
    addEntrance(popUp, window);
}

void buildShareCanvas(Object* hubObject) {
    Object* canvas = canvasChild(hubObject, "TKSocialShareCanvas", kHubCanvasOrder);
    Object* panel = kit::placedChild(canvas, "SocialSharePanel", kit::kCenter, {0, 0}, {440, 300});
    kit::addImage(panel, kit::kWindow);
    // The picture leaves a margin of 20 at the sides and 25 above and below, since the panel is
    // 440 by 300.
    kit::addImage(
        kit::placedChild(panel, "Image_SocialShareTexture", kit::kCenter, {0, 0}, {400, 250}),
        {1, 1, 1, 1});
    canvas->setActive(false);
}

void buildPreLoader(Object* hubObject) {
    Object* canvas = canvasChild(hubObject, "TKPreLoaderCanvas", kPreLoaderCanvasOrder);
    kit::addImage(kit::stretchedChild(canvas, "Image_Backdrop"), kit::kBackdrop);
    engine::Text* label = kit::addText(canvas, "Text_Loading", "LOADING...", kit::kCenter, {0, 0},
                                       {400, 60}, 34, kit::kLightText);
    label->bold = true;
    kit::addPingPong(label->object(), 1.08f, 0.6f)->ignoreTimeScale = true;
    canvas->setActive(false);
}

Object* buildMessagePanel(Object* hubObject, TKUtilities* hub) {
    Object* panel = canvasChild(hubObject, "TKMessagePanel", kMessageCanvasOrder);
    kit::addImage(kit::stretchedChild(panel, "Image_Backdrop"), kit::kBackdrop);
    const Vec2 size{460, 320};
    Object* window = kit::placedChild(panel, "Window", kit::kCenter, {0, 0}, size);
    kit::addImage(window, kit::kWindow);
    auto* message = panel->addComponent<Talvesk::UI::TKMessagePanel>();
    // Both texts are built empty and handed to the panel component; at 420 wide they leave 20 free
    // on each side of the window.
    engine::Text* title = kit::addText(window, "Text_Title", "", kit::kTop, {0, -50},
                                       {size.x - 40, 50}, 32, kit::kDarkText);
    title->bold = true;
    message->text_title = title;
    message->text_message = kit::addText(window, "Text_Message", "", kit::kCenter, {0, 20},
                                         {size.x - 40, 130}, 24, kit::kDarkText);
    kit::addButton(window, "Button_OK", "OK", kit::kBottom, {0, 60}, {200, 64}, kit::kConfirm)
        ->onClick.addListener(hub, &TKUtilities::HideMessagePopUp);
    addEntrance(panel, window);
    panel->setActive(false);
    return panel;
}

}  // namespace

void buildHubServices(Object* hubObject, TKUtilities* hub, const StudioSettings& settings) {
    hub->privacyPageDurvo = settings.privacyPageDurvo;
    hub->privacyPageTalvesk = settings.privacyPageTalvesk;
    hub->privacyPageKelmora = settings.privacyPageKelmora;
    hub->downloadGamePage = settings.downloadPage;
    buildShareCanvas(hubObject);
    buildPreLoader(hubObject);
    hub->tkMessagePanel = buildMessagePanel(hubObject, hub);
    // Either pop-up may be null, and the other is still finished.
    for (Object* popUp : {hub->consentPopUpPortrait.get(), hub->consentPopUpLandscape.get()})
        if (popUp) addPrivacyLink(popUp, hub);
}

}  // namespace Corvantis
