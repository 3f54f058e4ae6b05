#include "game/scene/game_scene.h"

#include "engine/ui.h"
#include "game/board/Content.h"
#include "game/scene/board_scene.h"
#include "game/scene/log_window_scene.h"

namespace Corvantis {

void buildSceneRoot(engine::Scene& scene, const GameOptions&) {
    engine::Object* canvas = scene.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    auto& r = canvas->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
}

void registerGameScene(engine::World& world, const GameOptions& options) {
    world.registerScene(kGameSceneName, [options](engine::Scene& scene) {
        buildSceneRoot(scene, options);
        engine::Object* canvas = scene.find("Canvas");
        buildBoard(scene, canvas, loadBoardContent());
        buildLogWindow(canvas, options.logWindow);
    });
}

}  // namespace Corvantis
