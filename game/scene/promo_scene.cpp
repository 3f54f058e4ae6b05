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
#include "game/scene/screen_bands.h"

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
// promoted game's store page, which a desktop shows as the store's web page. The top row sits
// along the top edge and every other place along the bottom edge, left, centre or right as
// named: the screen's bands make room there, so a place never lies over the game.
void buildCrossPromo(engine::Object* hub, TKUtilities* t) {
    static const char* const kPlaces[] = {"BannerTopLeft",    "BannerTop",    "BannerTopRight",
                                          "BannerLeft",       "BannerCenter", "BannerRight",
                                          "BannerBottomLeft", "BannerBottom", "BannerBottomRight"};
    hub->world().service<engine::Platform>().setStoreWebHost(
        loadAdsContent().facade.storeDetailsHost);
    const engine::Vec2 bannerSize{480, 80};
    const float pad = kPromoBandPadding;
    if (engine::Object* canvas = hub->findChild("TKCrossPromoBannerCanvas")) {
        canvas->addComponent<TKCrossPromoBannerCanvasScript>();
        for (int i = 0; i < 9; ++i) {
            const float column = static_cast<float>(i % 3) * 0.5f;
            const float edge = i < 3 ? 1.0f : 0.0f;
            const engine::Vec2 at{column, edge};
            engine::Object* place = canvas->createChild(kPlaces[i]);
            kit::place(place, at, at, {(1 - 2 * column) * pad, (1 - 2 * edge) * pad}, bannerSize);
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
        // A strip along the bottom edge: the video at the left, the game's name beside it.
        const engine::Vec2 size{540 - 2 * pad, 120};
        kit::place(holder, kit::kBottom, kit::kBottom, {0, pad}, size);
        kit::addRoundedImage(holder, kit::kWindow);
        holder->addComponent<engine::Button>()->onClick.addListener(t, &TKUtilities::ItemClicked);
        const engine::Vec2 screenSize{192, 108};
        screen = kit::placedChild(holder, "Image_Video", kit::kLeft, {pad + screenSize.x / 2, 0},
                                  screenSize);
        kit::addImage(screen, kit::Tone::Info, false);
        const float nameLeft = 2 * pad + screenSize.x;
        const float nameWidth = size.x - nameLeft - 2 * pad;
        kit::addText(holder, "Text_Label_Name", "", kit::kLeft, {nameLeft + nameWidth / 2, 0},
                     {nameWidth, size.y - 2 * pad}, 30, kit::kDarkText)
            ->bold = true;
        holder->setActive(false);
    }
    if (engine::Object* player = video->findChild("CrossPromoVideoPlayer")) {
        auto* p = player->addComponent<engine::VideoPlayer>();
        if (screen) p->screen = screen;
    }
}

}  // namespace Corvantis
