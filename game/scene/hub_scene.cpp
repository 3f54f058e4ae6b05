/*
 * Hangs a configured TKUtilities on the object that carries the ad adapters, with the canvases and
 * consent pop-ups it works with. buildStudioHub chooses the object and the settings, then hands
 * both to buildServicesHub, which fills the component first and builds its children after. The
 * pop-ups must be stored on the component before buildHubServices runs, because that call reads
 * them back from it.
 */
#include "game/scene/hub_scene.h"

#include <string>

#include "engine/platform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/TKUtilities.h"
#include "game/scene/ads_scene.h"
#include "game/scene/game_scene.h"
#include "game/scene/hub_services_scene.h"
#include "game/scene/promo_scene.h"
#include "game/scene/scene_kit.h"

namespace Corvantis {
namespace {

using engine::Object;
using engine::Vec2;

Object* hubCanvas(Object* parent, const std::string& name, int order) {
    Object* o = kit::stretchedChild(parent, name);
    o->addComponent<engine::Canvas>()->sortingOrder = order;
    return o;
}

// A consent pop-up: a backdrop that takes every tap, the question and two answers.
Object* buildConsentPopUp(Object* hub, TKUtilities* hubComponent, const std::string& name,
                          Vec2 windowSize) {
    Object* popUp = hubCanvas(hub, name, kConsentCanvasOrder);
    kit::addImage(kit::stretchedChild(popUp, "Image_Backdrop"), kit::kBackdrop);
    Object* window = kit::addWindow(popUp, windowSize, "YOUR PRIVACY");
    // Widths scale with the window, so one layout serves both shapes. At 480 wide the answers sit
    // 211.2 apart and are 182.4 wide each, which leaves 28.8 between them; at 520 it leaves 31.2.
    const float w = windowSize.x, h = windowSize.y;
    kit::addText(window, "Text_Message",
                 "We and our ad partners use your\n"
                 "device's advertising identifier to\n"
                 "show ads and to measure them.\n"
                 "You can play either way.",
                 kit::kCenter, {0, h * 0.08f}, {w - 40, h * 0.45f}, kit::Type::Body,
                 kit::kDarkText);
    auto* accept = kit::addButton(window, "Button_Accept", "ACCEPT", kit::kBottom, {w * 0.22f, 70},
                                  {w * 0.38f, 70}, kit::kConfirm);
    auto* refuse = kit::addButton(window, "Button_Refuse", "REFUSE", kit::kBottom, {-w * 0.22f, 70},
                                  {w * 0.38f, 70}, kit::kClose);
    // One handler takes both answers, and the bound flag tells them apart.
    accept->onClick.addListener(hubComponent, &TKUtilities::ConsentReceived, true);
    refuse->onClick.addListener(hubComponent, &TKUtilities::ConsentReceived, false);
    popUp->setActive(false);
    return popUp;
}

}  // namespace

TKUtilities* buildServicesHub(Object* hub, const StudioSettings& settings) {
    kit::stretch(hub);
    auto* t = hub->addComponent<TKUtilities>();
    t->gameBundle_Android = hub->world().service<engine::Platform>().applicationId();
    t->domain = settings.domain;
    t->baseUrl = settings.baseUrl;
    t->orientation = UtilitiesOrientation::portrait;
    t->platform = "Android";
    t->requestOptions.totalTimeout = settings.requestTimeout;
    t->requestOptions.connectTimeout = settings.connectTimeout;
    t->requestOptions.maxBytes = settings.replyLimit;
    t->builtInAdmobTestIds = settings.admobTestDevices;

    hubCanvas(hub, "TKCrossPromoBannerCanvas", kPromoCanvasOrder);
    Object* video = hubCanvas(hub, "TKCrossPromoVideoCanvas", kPromoCanvasOrder);
    kit::stretchedChild(video, "CrossPromoVideoHolder");
    kit::stretchedChild(video, "CrossPromoVideoPlayer");
    hubCanvas(hub, "TKBannerAdCanvas", kHubCanvasOrder);
    buildCrossPromo(hub, t);

    t->consentPopUpPortrait = buildConsentPopUp(hub, t, "ConsentPopUpPortrait", {480, 460});
    t->consentPopUpLandscape = buildConsentPopUp(hub, t, "ConsentPopUpLandscape", {520, 400});
    // A pop-up still missing from the two fields above would be passed over without an error, with
    // no privacy link or entrance.
    buildHubServices(hub, t, settings);
    return t;
}

void buildStudioHub(engine::Scene& scene, const GameOptions& options) {
    Object* hub = nullptr;
    // No early exit, so the last live match wins, and a match among the kept roots below replaces
    // one found here. A kept object that already has a TKUtilities is skipped there rather than
    // given a second one.
    for (const auto& root : scene.roots())
        if (root->name() == kAdNetworksObject && !root->destroyed()) hub = root.get();
    for (const auto& kept : scene.keptRoots())
        if (kept->name() == kAdNetworksObject && !kept->destroyed() &&
            !kept->getComponent<TKUtilities>())
            hub = kept.get();  // made by this load and already marked to stay
    if (!hub) return;
    StudioSettings settings = loadStudioSettings();
    // Only the base URL is replaced; the domain and the limits still come from the settings. The
    // change is made on a local copy.
    if (!options.studioServer.empty()) settings.baseUrl = options.studioServer;
    buildServicesHub(hub, settings);
}

}  // namespace Corvantis
