#include "game/scene/look_scene.h"

#include "engine/ui.h"
#include "game/scene/levels_scene.h"
#include "game/scene/scene_kit.h"

namespace Corvantis {

using namespace kit;

namespace {

void buildTopBar(Object* canvas) {
    Object* bar = canvas->createChild(kTopBarName);
    band(bar, 1, kTopBarHeight);
    auto* image = addImage(bar, Tone::TopBar, false);
    image->shadow = style().shadow;
    // Behind the level display, which lies under every screen panel.
    putUnderPanels(canvas, bar);
    if (Object* display = canvas->findChild(kLevelDisplayName))
        for (size_t i = 0; i < canvas->childCount(); ++i)
            if (canvas->child(i) == display) {
                bar->setSiblingIndex(static_cast<int>(i));
                break;
            }
}

}  // namespace

void buildLook(engine::Scene&, Object* canvas) {
    if (!canvas) return;
    buildTopBar(canvas);
}

}  // namespace Corvantis
