#include "game/scene/promo_scene.h"

#include "engine/platform.h"
#include "engine/video.h"
#include "engine/world.h"
#include "game/ads/AdsContent.h"
#include "game/ads/SDKTestUI.h"
#include "game/ads/TKCrossPromoBannerCanvasScript.h"
#include "game/ads/TKUtilities.h"
#include "game/scene/game_scene.h"
#include "game/scene/scene_kit.h"

namespace Corvantis {

namespace {

// The test screen's label sits under its button, in the same column.
void buildSdkTestUI(engine::Object* canvas) {
    engine::Object* root = kit::stretchedChild(canvas, kSdkTestUIName);
    auto* ui = root->addComponent<SDKTestUI>();
    const float top = SDKTestUI::kY + SDKTestUI::kHeight + 20;
    engine::Text* label = kit::addText(root, "Text_Channel", "", kit::kTopLeft,
                                       {SDKTestUI::kX + SDKTestUI::kWidth / 2, -(top + 30)},
                                       {SDKTestUI::kWidth, 60}, 28, kit::kDarkText);
    ui->mText = label;
}

}  // namespace

void buildPromo(engine::Scene&, engine::Object* canvas, const GameOptions& options) {
    if (options.sdkTestUI && canvas) buildSdkTestUI(canvas);
}

// The promotion's places on the hub: nine banner places, the video holder with the game's name
// and the screen the video shows on, and the video player. A tap on any of them opens the
// promoted game's store page, which a desktop shows as the store's web page.
void buildCrossPromo(engine::Object* hub, TKUtilities* t) {
    static const char* const kPlaces[] = {"BannerTopLeft",    "BannerTop",    "BannerTopRight",
                                          "BannerLeft",       "BannerCenter", "BannerRight",
                                          "BannerBottomLeft", "BannerBottom", "BannerBottomRight"};
    hub->world().service<engine::Platform>().setStoreWebHost(
        loadAdsContent().facade.storeDetailsHost);
    const engine::Vec2 bannerSize{480, 80};
    if (engine::Object* canvas = hub->findChild("TKCrossPromoBannerCanvas")) {
        canvas->addComponent<TKCrossPromoBannerCanvasScript>();
        for (int i = 0; i < 9; ++i) {
            const engine::Vec2 anchor{static_cast<float>(i % 3) * 0.5f,
                                      1 - static_cast<float>(i / 3) * 0.5f};
            engine::Object* place = canvas->createChild(kPlaces[i]);
            kit::place(place, anchor, anchor, {0, 0}, bannerSize);
            place->addComponent<engine::TextureImage>();
            place->addComponent<engine::Button>()->onClick.addListener(t,
                                                                       &TKUtilities::ItemClicked);
            place->setActive(false);
        }
    }
    engine::Object* video = hub->findChild("TKCrossPromoVideoCanvas");
    if (!video) return;
    engine::Object* screen = nullptr;
    if (engine::Object* holder = video->findChild("CrossPromoVideoHolder")) {
        // A card over the board's lower half, clear of the crate button: a consistent one
        // stays on screen.
        kit::place(holder, kit::kBottom, {0, 400}, {420, 290});
        kit::addImage(holder, kit::kWindow);
        holder->addComponent<engine::Button>()->onClick.addListener(t, &TKUtilities::ItemClicked);
        kit::addText(holder, "Text_Label_Name", "", kit::kTop, {0, -30}, {390, 44}, 30,
                     kit::kDarkText)
            ->bold = true;
        screen = kit::placedChild(holder, "Image_Video", kit::kBottom, {0, 115}, {380, 190});
        kit::addImage(screen, kit::Tone::Info, false);
        holder->setActive(false);
    }
    if (engine::Object* player = video->findChild("CrossPromoVideoPlayer")) {
        auto* p = player->addComponent<engine::VideoPlayer>();
        if (screen) p->screen = screen;
    }
}

}  // namespace Corvantis
