#include "game/scene/look_scene.h"

#include "engine/assets.h"
#include "engine/pictures.h"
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

// Every button of the main screen and the bottom bar gets its picture: canvas paths to picture
// names in content/, each path naming a button and each name a picture of the table.
void dressButtonIcons(Object* canvas) {
    static const nlohmann::json doc = engine::loadContentJson(kButtonIconsFile);
    const engine::AssetReader root(std::string("content/") + kButtonIconsFile, doc);
    const engine::AssetReader buttons = root.child("buttons");
    if (!buttons.node().is_object()) root.fail("buttons", "expected paths to picture names");
    for (const auto& [path, icon] : buttons.node().items()) {
        if (!icon.is_string() || !engine::PictureTable::content().find(icon.get<std::string>()))
            buttons.fail(path, "names no picture of content/pictures.json");
        Object* o = canvas->find(path);
        auto* button = o ? o->getComponent<engine::Button>() : nullptr;
        if (!button) buttons.fail(path, "names no button of the game scene");
        setIcon(button, icon.get<std::string>());
    }
}

}  // namespace

void buildLook(engine::Scene&, Object* canvas) {
    if (!canvas) return;
    buildTopBar(canvas);
    dressButtonIcons(canvas);
}

}  // namespace Corvantis
