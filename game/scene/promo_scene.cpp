#include "game/scene/promo_scene.h"

#include "game/ads/SDKTestUI.h"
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

}  // namespace Corvantis
